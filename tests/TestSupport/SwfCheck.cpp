#include "SwfCheck.h"

#include <QByteArray>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace test_support
{
std::vector<QJsonObject> SwfCheck(QStringList const& files, QString& why)
{
    QString const root = QString(ZVS_SOURCE_DIR) + "/tools/swf-check";
    QString const node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
    {
        why = "node is not installed";
        return {};
    }
    if (!QFileInfo::exists(root + "/node_modules/swf-parser/package.json"))
    {
        why = "tools/swf-check is not installed (npm ci)";
        return {};
    }
    QProcess process;
    process.start(node, QStringList{root + "/check.mjs"} + files);
    if (!process.waitForFinished(60000))
    {
        why = "the reader did not finish";
        return {};
    }
    std::vector<QJsonObject> answers;
    for (QByteArray const& line : process.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            answers.push_back(QJsonDocument::fromJson(line).object());
    return answers;
}
} // namespace test_support
