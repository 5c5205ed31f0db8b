#include "EX_WorkFolder.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cstdlib>

EX_WorkFolder::EX_WorkFolder(QString name) : m_name(std::move(name))
{
    // The application's temporary folder ends with a slash.
    m_root = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder).ToQString();
}

EX_WorkFolder::~EX_WorkFolder()
{
    if (!m_own.isEmpty())
        QDir(m_own).removeRecursively();
}

QString EX_WorkFolder::Path() const
{
    if (m_root.isEmpty())
        return QString();
    if (!m_own.isEmpty())
        return m_own;
    QString const usual = m_root + m_name;
    if (m_lock)
        return usual;
    auto lock = std::make_unique<QLockFile>(usual + QStringLiteral(".lock"));
    // Held as long as its holder lives, however long a print takes: only a holder gone frees it.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
    {
        m_lock = std::move(lock);
        return usual;
    }
    QByteArray pattern = QFile::encodeName(usual + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(pattern.data()) == nullptr)
        return usual;
    m_own = QFile::decodeName(pattern);
    return m_own;
}
