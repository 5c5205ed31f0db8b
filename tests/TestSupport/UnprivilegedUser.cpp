#include "UnprivilegedUser.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include <grp.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace test_support
{

namespace
{

static_assert(std::is_same_v<gid_t, unsigned> && std::is_same_v<uid_t, unsigned>);

// The C library's own calls change the identity of every thread of the process; the system calls change the
// calling thread's alone.
int ThreadSetGroups(std::vector<gid_t> const& groups)
{
    return static_cast<int>(::syscall(SYS_setgroups, groups.size(), groups.data()));
}

int ThreadSetResGid(gid_t real, gid_t effective, gid_t saved)
{
    return static_cast<int>(::syscall(SYS_setresgid, real, effective, saved));
}

int ThreadSetResUid(uid_t real, uid_t effective, uid_t saved)
{
    return static_cast<int>(::syscall(SYS_setresuid, real, effective, saved));
}

QString Why(char const* what)
{
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromUtf8(std::strerror(errno));
}

// The thread's identity while the operations run; given back however they end (an ASSERT_ returns from
// them, a C++ exception leaves them).
class ThreadIdentity
{
public:
    ThreadIdentity(uid_t user, gid_t group, QString& error)
    {
        ::getresgid(&m_real, &m_effective, &m_saved);
        int const count = ::getgroups(0, nullptr);
        m_groups.assign(static_cast<std::size_t>(count > 0 ? count : 0), 0);
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
        {
            error = Why("cannot read the thread's groups");
            return;
        }
        // The groups first, while the thread may still change them. The saved user id stays the
        // super-user's, so that the thread keeps the right to take its identity back; its effective
        // capabilities go with the effective user id.
        if (ThreadSetGroups({group}) != 0 || ThreadSetResGid(group, group, m_saved) != 0)
        {
            error = Why("cannot take the unprivileged user's groups");
            GiveBack(false);
            return;
        }
        if (ThreadSetResUid(user, user, 0) != 0)
        {
            error = Why("cannot take the unprivileged user's identity");
            GiveBack(false);
            return;
        }
        m_taken = true;
    }
    ~ThreadIdentity() { GiveBack(m_taken); }
    ThreadIdentity(ThreadIdentity const&) = delete;
    ThreadIdentity& operator=(ThreadIdentity const&) = delete;

    bool Taken() const { return m_taken; }

private:
    void GiveBack(bool user)
    {
        // The user id first: only the super-user may set the groups again. A thread left with another
        // identity would make every later case of the process wrong, so that ends the process.
        if ((user && ThreadSetResUid(0, 0, 0) != 0) || ThreadSetGroups(m_groups) != 0 ||
            ThreadSetResGid(m_real, m_effective, m_saved) != 0)
            std::abort();
    }

    gid_t m_real = 0;
    gid_t m_effective = 0;
    gid_t m_saved = 0;
    std::vector<gid_t> m_groups;
    bool m_taken = false;
};

} // namespace

UnprivilegedUser::UnprivilegedUser() : m_superUser(::geteuid() == 0)
{
    // The super-user's temporary folder may lie in folders only the super-user may enter.
    QByteArray path = (m_superUser ? QByteArray("/tmp") : QFile::encodeName(QDir::tempPath())) +
                      QByteArray("/zvs-unprivileged-XXXXXX");
    if (!::mkdtemp(path.data()))
    {
        m_error = Why("cannot make a folder");
        return;
    }
    if (m_superUser)
    {
        // "nobody" of the user database, or its customary ids.
        m_user = 65534;
        m_group = 65534;
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwnam_r("nobody", &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        {
            m_user = found->pw_uid;
            m_group = found->pw_gid;
        }
        if (::chown(path.constData(), m_user, m_group) != 0)
        {
            m_error = Why("cannot give the folder to the unprivileged user");
            ::rmdir(path.constData());
            return;
        }
    }
    m_folder = QFile::decodeName(path);
}

UnprivilegedUser::~UnprivilegedUser()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

bool UnprivilegedUser::Run(std::function<void()> const& operations)
{
    if (!m_superUser)
    {
        operations();
        return true;
    }
    ThreadIdentity const identity(m_user, m_group, m_error);
    if (!identity.Taken())
        return false;
    operations();
    return true;
}

} // namespace test_support
