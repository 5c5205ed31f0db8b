#include "SaveTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace save_test
{

PL_FileSpec Spec(QString const& path)
{
    return PL_FileSpec(UT_String(path));
}

void WriteBytes(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("(missing)");
    return file.readAll();
}

Fingerprint FingerprintTree(QString const& root)
{
    Fingerprint tree;
    QDir const base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QString const path = it.next();
        QFileInfo const info(path);
        std::string const name = base.relativeFilePath(path).toStdString();
        if (info.isSymLink())
            tree[name] = "link:" + info.symLinkTarget().toStdString();
        else if (info.isDir())
            tree[name] = "dir";
        else
            tree[name] =
                QCryptographicHash::hash(ReadBytes(path), QCryptographicHash::Sha256).toHex().toStdString();
    }
    return tree;
}

std::vector<std::string> TransactionLeftovers(Fingerprint const& tree)
{
    static QRegularExpression const pattern(QStringLiteral("\\.(\\d+\\.)?(new|deleted)$"));
    std::vector<std::string> found;
    for (auto const& [name, value] : tree)
        if (pattern.match(QString::fromStdString(name)).hasMatch())
            found.push_back(name);
    return found;
}

int RecordingHandler::HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                                    UT_String const& button1, UT_String const& button2,
                                    UT_String const& button3)
{
    messages.push_back({type, title, text, button1.empty() && button2.empty() && button3.empty()});
    return 1;
}

} // namespace save_test
