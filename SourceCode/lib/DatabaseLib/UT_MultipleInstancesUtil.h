#pragma once
// Tells whether another copy of the program is running for this user. The
// copies share the program's temporary folder (the object cache and the unzip
// cache keep their files there), so before a cache wipes that shared folder it
// asks here. Each copy proves it is alive with a heartbeat file of its own,
// "<instance id>.ins" in the temporary folder, rewritten every five minutes; a
// heartbeat older than ten minutes belongs to a copy that ended without
// cleaning up.
//
// Deciding "I am alone" and wiping the shared folders must not interleave with
// another copy writing its first heartbeat, or that copy's fresh files could
// be wiped. Both therefore run under FolderLock, a lock file taken atomically
// (QLockFile), never by testing whether a file exists.

#include "UT_String.h"

#include <QObject>

#include <memory>

class QLockFile;
class QTimer;

class UT_MultipleInstancesUtil : public QObject
{
public:
    // A copy rewrites its heartbeat this often ...
    static constexpr int kHeartbeatIntervalMs = 300000;
    // ... and a heartbeat older than this belongs to a copy that is gone; one
    // missed beat is tolerated.
    static constexpr long long kStaleSeconds = 600;
    // How long a cache waits for another copy to finish its own clearing.
    // Giving up is safe: the caller then behaves as if another copy ran.
    static constexpr int kLockWaitMs = 2000;

    // The singleton, made on first use: it writes the first heartbeat at once.
    static UT_MultipleInstancesUtil* Instance();
    // The singleton when it exists, else null; never makes one.
    static UT_MultipleInstancesUtil* Existing();

    // The program's temporary folder (configuration string 2), ending in "/".
    static UT_String GetInstanceFolder();

    // The text form of a random UUID, with braces.
    UT_String const& GetInstanceId() const { return m_id; }
    // The folder, the instance id and ".ins".
    UT_String GetInstanceFilePath() const;

    // Rewrites this copy's heartbeat with the current local time. Nothing is
    // written when the folder is missing or is not a real folder.
    void LogMyInstance();
    // True when another copy's heartbeat is younger than ten minutes; stale or
    // unreadable heartbeats of other copies are deleted on the way.
    bool IsThereOtherInstance();
    // Ends the log: deletes the singleton, whose destructor removes this copy's
    // heartbeat. Connected to the destruction of the application object.
    void OnAppClosing();

    // Holds the lock of the shared temporary folder while it lives. Nested
    // locks in this process share the outer one (QLockFile is not
    // re-entrant). GUI thread only.
    class FolderLock
    {
    public:
        explicit FolderLock(int waitMs = kLockWaitMs);
        FolderLock(FolderLock const&) = delete;
        FolderLock& operator=(FolderLock const&) = delete;
        ~FolderLock();

        bool IsLocked() const { return m_locked; }

        // The lock file: the temporary folder and "instances.lock".
        static UT_String GetLockFilePath();

    private:
        bool m_locked = false;
    };

    // True when a cache may wipe the whole shared folder: the lock is held
    // (by `lock`) and no other copy is alive. Makes the singleton when needed.
    static bool IsAloneUnder(FolderLock const& lock);

private:
    UT_MultipleInstancesUtil();
    ~UT_MultipleInstancesUtil() override;

    void WriteHeartbeat();

    QTimer* m_timer = nullptr;
    UT_String m_id;
};
