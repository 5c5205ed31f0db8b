// The sound back end's own console output (what ALSA and JACK write while PortAudio looks for a device) never
// reaches the console: it is kept, and traced once a run in the library's category.

#include "MMX_SoundProbe.h"

#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace MMX_SoundProbeTest
{
namespace
{
void WriteToTheConsole(char const* text)
{
    // As the back end does: straight to the descriptor, past the C library's buffer.
    ASSERT_EQ(::write(STDERR_FILENO, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
}
// What the descriptor names, as /proc tells.
std::string Target(int descriptor)
{
    std::vector<char> link(4096);
    std::string const path = "/proc/self/fd/" + std::to_string(descriptor);
    ssize_t const n = ::readlink(path.c_str(), link.data(), link.size());
    return n > 0 ? std::string(link.data(), static_cast<std::size_t>(n)) : std::string("(closed)");
}

// The resident size of the process in bytes.
long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * ::sysconf(_SC_PAGESIZE);
}

std::string ReadAll(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shell that tells on its standard output what its descriptor 2 is, then writes a line to it.
char const* const kChildScript = "readlink /proc/$$/fd/2 || echo '(closed)'; echo \"$0\" >&2";

int WaitFor(pid_t child)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return status;
}

// Descriptor 2 sent to a file of the test's for the duration.
class ErrorToFile
{
public:
    explicit ErrorToFile(std::string const& path)
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        int const file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(file, STDERR_FILENO);
        ::close(file);
    }
    ~ErrorToFile()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    ErrorToFile(ErrorToFile const&) = delete;
    ErrorToFile& operator=(ErrorToFile const&) = delete;

private:
    int m_saved = -1;
};
} // namespace

TEST(MMX_SoundProbe, TheBackEndsConsoleOutputIsKeptAndTracedOnceNeverPrinted)
{
    test_support::TraceCapture const traces(QStringLiteral("zvs.MultimediaExSrv.debug=true"));
    testing::internal::CaptureStderr();
    {
        MMX_SoundProbe const probe;
        WriteToTheConsole("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        {
            MMX_SoundProbe const inner;
            std::fputs("ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
        }
    }
    {
        MMX_SoundProbe const again;
        WriteToTheConsole("Cannot connect to server socket err = No such file or directory\n");
    }
    std::fputs("the program's own line\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "the program's own line\n");

    std::string const written = MMX_SoundProbe::WrittenForTesting();
    for (char const* line :
         {"cannot find card '0'", "Unknown PCM default", "Cannot connect to server socket"})
        EXPECT_NE(written.find(line), std::string::npos) << line;
    int told = 0;
    for (QString const& line : traces.Lines())
        told += line.contains(QStringLiteral("The sound system's probe wrote:")) ? 1 : 0;
    EXPECT_LE(told, 1);
}

// A program started while a probe stands (a sound server the back end starts, or anything another thread
// starts meanwhile) never gets the probe's memory file as its standard error: a forked child writes to the
// real one, and no child keeps the memory file open past exec.
TEST(MMX_SoundProbe, AChildStartedDuringAProbeWritesToTheRealStandardError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string const errors = dir.filePath(QStringLiteral("errors")).toStdString();
    std::string const forkedSaw = dir.filePath(QStringLiteral("forked")).toStdString();
    std::string const spawnedSaw = dir.filePath(QStringLiteral("spawned")).toStdString();
    std::string realTarget;
    {
        ErrorToFile const redirect(errors);
        realTarget = Target(STDERR_FILENO);
        MMX_SoundProbe const probe;
        ASSERT_NE(Target(STDERR_FILENO), realTarget) << "the probe collects the back end's words";

        // Forked and executed, as the sound servers start their daemons.
        pid_t const forked = ::fork();
        if (forked == 0)
        {
            int const out = ::open(forkedSaw.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::execl("/bin/sh", "sh", "-c", kChildScript, "the forked child's error",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(forked, 0);
        EXPECT_EQ(WaitFor(forked), 0);

        // Spawned, as the C library's system() and posix_spawn do, past any fork handler.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, spawnedSaw.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char arg0[] = "sh";
        char arg1[] = "-c";
        std::string script = kChildScript;
        char arg3[] = "the spawned child's error";
        char* argv[] = {arg0, arg1, script.data(), arg3, nullptr};
        pid_t spawned = 0;
        ASSERT_EQ(posix_spawn(&spawned, "/bin/sh", &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        WaitFor(spawned);
    }
    std::string const forkedTarget = ReadAll(forkedSaw);
    EXPECT_EQ(forkedTarget, realTarget + "\n");
    EXPECT_NE(ReadAll(errors).find("the forked child's error"), std::string::npos) << ReadAll(errors);
    EXPECT_EQ(MMX_SoundProbe::WrittenForTesting().find("child's error"), std::string::npos);
    std::string const spawnedTarget = ReadAll(spawnedSaw);
    EXPECT_EQ(spawnedTarget.find("zvs-sound-probe"), std::string::npos) << spawnedTarget;
    EXPECT_EQ(forkedTarget.find("zvs-sound-probe"), std::string::npos) << forkedTarget;
}

// A back end that writes without end during its probes costs the process nothing it keeps.
TEST(MMX_SoundProbe, ProbesKeepOnlyTheFirstKilobytesOfWhatTheBackEndWrites)
{
    std::string const megabyte(1 << 20, 'x');
    auto probeOnce = [&megabyte]()
    {
        MMX_SoundProbe const probe;
        for (std::size_t at = 0; at < megabyte.size();)
        {
            ssize_t const n = ::write(STDERR_FILENO, megabyte.data() + at, megabyte.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
    };
    // The first probe's own allocations (the trace, the fork handler) belong to any run.
    probeOnce();
    long const before = ResidentBytes();
    for (int i = 0; i < 100; ++i)
        probeOnce();
    long const after = ResidentBytes();
    EXPECT_LT(after - before, 4L << 20) << "from " << before << " to " << after;
    EXPECT_LE(MMX_SoundProbe::WrittenForTesting().size(), 16u << 10);
    // The standard error works as before for the program's own words.
    testing::internal::CaptureStderr();
    std::fputs("after the probes\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after the probes\n");
}

} // namespace MMX_SoundProbeTest
