#include "UT_MultipleInstancesUtil.h"

#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The serialisation every copy writes and reads, fixed so that copies built
// against different Qt versions still understand each other.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// A heartbeat is a few dozen bytes; anything longer is not one of ours.
constexpr qint64 kMaxHeartbeatBytes = 256;

char const* const kInstanceExtension = ".ins";
char const* const kLockFileName = "instances.lock";
// Written first and renamed into place, so that a reader never sees a missing
// or half-written heartbeat. Its name does not end in ".ins".
char const* const kPendingExtension = ".ins.new";

UT_MultipleInstancesUtil*& MultipleInstancesSingleton()
{
    static UT_MultipleInstancesUtil* instance = nullptr;
    return instance;
}

// The process-wide state of the folder lock: the held lock file and how many
// FolderLock objects share it.
struct LockState
{
    std::unique_ptr<QLockFile> file;
    int depth = 0;
    bool locked = false;
};

LockState& Lock()
{
    static LockState state;
    return state;
}

bool IsRealFolder(std::string const& path)
{
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads one heartbeat without following a link and without blocking on
// anything that is not a regular file. False when it is not a readable
// heartbeat.
bool ReadHeartbeat(QString const& path, QDateTime& time)
{
    QByteArray const name = QFile::encodeName(path);
    int const fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    QByteArray bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
        info.st_size <= kMaxHeartbeatBytes)
    {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        ssize_t const got = ::read(fd, bytes.data(), static_cast<size_t>(bytes.size()));
        bytes.resize(got > 0 ? static_cast<qsizetype>(got) : 0);
    }
    ::close(fd);
    if (bytes.isEmpty())
        return false;
    QDataStream stream(bytes);
    stream.setVersion(kStreamVersion);
    stream >> time;
    return stream.status() == QDataStream::Ok && time.isValid();
}

// Removes a file or link; a folder that happens to carry the name is left.
void RemoveEntry(QString const& path)
{
    QByteArray const name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(name.constData());
}

} // namespace

UT_MultipleInstancesUtil* UT_MultipleInstancesUtil::Instance()
{
    UT_MultipleInstancesUtil*& instance = MultipleInstancesSingleton();
    if (!instance)
        instance = new UT_MultipleInstancesUtil();
    return instance;
}

UT_MultipleInstancesUtil* UT_MultipleInstancesUtil::Existing()
{
    return MultipleInstancesSingleton();
}

UT_String UT_MultipleInstancesUtil::GetInstanceFolder()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder);
}

UT_MultipleInstancesUtil::UT_MultipleInstancesUtil()
    : m_timer(new QTimer(this)), m_id(QUuid::createUuid().toString())
{
    m_timer->setInterval(kHeartbeatIntervalMs);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &UT_MultipleInstancesUtil::LogMyInstance);
    // Without an application there is no event loop to beat in, nor an end
    // to wait for; the caller ends the log itself then.
    if (QCoreApplication* application = QCoreApplication::instance())
    {
        connect(application, &QObject::destroyed, this, &UT_MultipleInstancesUtil::OnAppClosing);
        m_timer->start();
    }
    LogMyInstance();
}

UT_MultipleInstancesUtil::~UT_MultipleInstancesUtil()
{
    m_timer->stop();
    std::string const path = PL_FileSpec(GetInstanceFilePath()).GetUTF8Path();
    if (!path.empty())
        RemoveEntry(QFile::decodeName(QByteArray(path.c_str())));
}

UT_String UT_MultipleInstancesUtil::GetInstanceFilePath() const
{
    UT_String const folder = GetInstanceFolder();
    if (folder.empty())
        return UT_String();
    return folder + m_id + UT_String(kInstanceExtension);
}

void UT_MultipleInstancesUtil::LogMyInstance()
{
    FolderLock const lock;
    // Written even when the lock could not be had: being visible to the
    // others only makes them more careful.
    WriteHeartbeat();
}

void UT_MultipleInstancesUtil::WriteHeartbeat()
{
    UT_String const folder = GetInstanceFolder();
    if (folder.empty() || !IsRealFolder(PL_FileSpec(folder).GetUTF8Path()))
        return;
    std::string const target = PL_FileSpec(GetInstanceFilePath()).GetUTF8Path();
    std::string const pending = PL_FileSpec(folder + m_id + UT_String(kPendingExtension)).GetUTF8Path();
    if (target.empty() || pending.empty())
        return;

    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(kStreamVersion);
        stream << QDateTime::currentDateTime();
    }
    // A leftover of an interrupted write goes first; the new file is then
    // created exclusively, so nothing planted under the name is followed.
    ::unlink(pending.c_str());
    int const fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    bool const complete = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    bool const closed = ::close(fd) == 0;
    if (!complete || !closed || ::rename(pending.c_str(), target.c_str()) != 0)
        ::unlink(pending.c_str());
}

bool UT_MultipleInstancesUtil::IsThereOtherInstance()
{
    UT_String const folderPath = GetInstanceFolder();
    if (folderPath.empty())
        return false;
    QDir const folder(folderPath.ToQString());
    QString const myId = m_id.ToQString();
    QDateTime const now = QDateTime::currentDateTime();
    QStringList const entries = folder.entryList(QStringList{QStringLiteral("*.ins")});
    for (QString const& name : entries)
    {
        if (!name.endsWith(QLatin1String(kInstanceExtension)))
            continue;
        // The base name runs up to the first ".".
        if (name.section(QLatin1Char('.'), 0, 0) == myId)
            continue;
        QString const path = folder.filePath(name);
        QDateTime beat;
        if (!ReadHeartbeat(path, beat) || beat.addSecs(kStaleSeconds) < now)
        {
            // Its copy ended without cleaning up (or it is not a heartbeat).
            RemoveEntry(path);
            continue;
        }
        return true;
    }
    return false;
}

void UT_MultipleInstancesUtil::OnAppClosing()
{
    if (MultipleInstancesSingleton() == this)
        MultipleInstancesSingleton() = nullptr;
    delete this;
}

// ---------------------------------------------------------------- folder lock

UT_String UT_MultipleInstancesUtil::FolderLock::GetLockFilePath()
{
    UT_String const folder = GetInstanceFolder();
    return folder.empty() ? UT_String() : folder + UT_String(kLockFileName);
}

UT_MultipleInstancesUtil::FolderLock::FolderLock(int waitMs)
{
    LockState& state = Lock();
    if (state.depth++ > 0)
    {
        m_locked = state.locked;
        return;
    }
    state.locked = false;
    UT_String const path = GetLockFilePath();
    if (!path.empty() && IsRealFolder(PL_FileSpec(GetInstanceFolder()).GetUTF8Path()))
    {
        state.file = std::make_unique<QLockFile>(path.ToQString());
        // A lock is taken from its holder only when that process is gone,
        // never for its age: clearing a large cache may take a while.
        state.file->setStaleLockTime(0);
        state.locked = state.file->tryLock(waitMs);
        if (!state.locked)
            state.file.reset();
    }
    m_locked = state.locked;
}

UT_MultipleInstancesUtil::FolderLock::~FolderLock()
{
    LockState& state = Lock();
    if (--state.depth > 0)
        return;
    if (state.file)
        state.file->unlock();
    state.file.reset();
    state.locked = false;
}

bool UT_MultipleInstancesUtil::IsAloneUnder(FolderLock const& lock)
{
    UT_MultipleInstancesUtil* const log = Instance();
    return lock.IsLocked() && !log->IsThereOtherInstance();
}
