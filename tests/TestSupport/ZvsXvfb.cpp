#include "ZvsXvfb.h"

#include "ZvsXInput.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <chrono>
#include <thread>
#include <utility>

namespace test_support
{
namespace
{
constexpr char const* kCandidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb", "/bin/Xvfb"};
// A busy machine may take long to start the server; a test without it is skipped, not run.
constexpr int kStartTimeoutMs = 60000;

std::string& Screen()
{
    static std::string screen = "1280x1024x24";
    return screen;
}

std::string FindXvfb()
{
    for (char const* path : kCandidates)
    {
        if (::access(path, X_OK) == 0)
            return path;
    }
    return {};
}
} // namespace

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace
{
// A whole-window child that dies on a signal would otherwise end with nothing said after its test's start:
// what it wrote during the test went to the test's captured streams, which only a test that ends reads. Its
// last words, the signal and a backtrace, go to the standard error it was started with, which the parent
// reports with the rest of the child's output. Only what is safe in a signal handler is called. The
// sanitizers report such a death themselves, so their builds keep their own handlers.
int g_startStandardError = -1;

void SayWhereTheChildDied(int signal)
{
    char text[] = "\nthe whole-window child got signal 00; backtrace:\n";
    char* const digits = std::strstr(text, "00");
    digits[0] = static_cast<char>('0' + signal / 10 % 10);
    digits[1] = static_cast<char>('0' + signal % 10);
    ssize_t const written = ::write(g_startStandardError, text, sizeof text - 1);
    (void)written;
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), g_startStandardError);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

[[maybe_unused]] bool const kChildSaysWhereItDied = []
{
    if (std::getenv("ZVS_TEST_ON_XVFB") == nullptr)
        return false;
    g_startStandardError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 100);
    if (g_startStandardError < 0)
        return false;
    // The first backtrace loads the unwinder, which may allocate: done here, not in the handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(signal, SayWhereTheChildDied);
    return true;
}();
} // namespace
#endif

#if defined(__SANITIZE_ADDRESS__)
namespace
{
// The leak check of a program that drew on the server, made once its tests have run, while the server, the
// display connection and the driver's threads are all still there. At the process's exit they are being torn
// down as the leak checker walks every thread's memory, and the walk can trip over a thread's half-released
// state.
class LeakCheckWhileTheDisplayIsUp : public ::testing::Environment
{
public:
    void TearDown() override { __lsan_do_leak_check(); }
};
} // namespace
#endif

ZvsXvfb& ZvsXvfb::Instance()
{
    static ZvsXvfb server;
#if defined(__SANITIZE_ADDRESS__)
    static bool const kChecked =
        (::testing::AddGlobalTestEnvironment(new LeakCheckWhileTheDisplayIsUp), true);
    (void)kChecked;
#endif
    return server;
}

void ZvsXvfb::UseScreen(std::string screen)
{
    Screen() = std::move(screen);
}

ZvsXvfb::ZvsXvfb()
{
    Start();
}

void ZvsXvfb::Start()
{
    std::string const binary = FindXvfb();
    m_installed = !binary.empty();
    if (!m_installed)
    {
        m_error = "no Xvfb binary";
        return;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
    {
        m_error = std::strerror(errno);
        return;
    }
    std::string const screen = Screen();
    pid_t const pid = ::fork();
    if (pid < 0)
    {
        m_error = std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0)
    {
        // The child: the server writes the display number it chose to the pipe. It ends with the test binary,
        // also when that is killed before it could stop the server.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        int const flags = ::fcntl(fds[1], F_GETFD);
        ::fcntl(fds[1], F_SETFD, flags & ~FD_CLOEXEC);
        int const devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0)
        {
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        std::string const fd = std::to_string(fds[1]);
        ::execl(binary.c_str(), binary.c_str(), "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                screen.c_str(), "-nocursor", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    m_pid = pid;
    std::string number;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd in{fds[0], POLLIN, 0};
        if (::poll(&in, 1, 100) <= 0)
            continue;
        char c = 0;
        ssize_t const got = ::read(fds[0], &c, 1);
        if (got <= 0 || c == '\n')
            break;
        number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty())
    {
        m_error = "Xvfb did not report a display";
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        return;
    }
    // The number is reported once the server listens; its socket is there too, but wait for it anyway.
    std::string const socket = "/tmp/.X11-unix/X" + number;
    struct stat info;
    while (::stat(socket.c_str(), &info) != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    m_display = ":" + number;
    ::setenv("DISPLAY", m_display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

bool ZvsXvfb::StartWindowManager()
{
    if (m_wmPid > 0)
        return true;
    if (m_pid <= 0)
        return false;
    std::string binary;
    for (char const* path : {"/usr/bin/openbox", "/usr/local/bin/openbox"})
    {
        if (::access(path, X_OK) == 0)
        {
            binary = path;
            break;
        }
    }
    if (binary.empty())
    {
        m_error = "no openbox binary";
        return false;
    }
    // Its own folders for what openbox keeps between runs, so that the many servers of a parallel test run
    // never share (and race on) the user's.
    if (m_wmHome.empty())
    {
        char folder[] = "/tmp/zvs-openbox-XXXXXX";
        if (::mkdtemp(folder) != nullptr)
            m_wmHome = folder;
    }
    // A window manager that ends at once (seen now and then when many start together) is started again.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        pid_t const pid = ::fork();
        if (pid < 0)
        {
            m_error = std::strerror(errno);
            return false;
        }
        if (pid == 0)
        {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int const devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0)
            {
                ::dup2(devNull, STDOUT_FILENO);
                ::dup2(devNull, STDERR_FILENO);
            }
            ::setenv("DISPLAY", m_display.c_str(), 1);
            if (!m_wmHome.empty())
            {
                ::setenv("XDG_CACHE_HOME", m_wmHome.c_str(), 1);
                ::setenv("XDG_CONFIG_HOME", m_wmHome.c_str(), 1);
            }
            ::execl(binary.c_str(), binary.c_str(), "--sm-disable", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        m_wmPid = pid;
        bool ended = false;
        // openbox has no ready signal; the window manager selection of screen 0 shows it manages the display.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            QProcess probe;
            probe.start(QStringLiteral("xprop"),
                        {QStringLiteral("-display"), QString::fromStdString(m_display),
                         QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (!probe.waitForFinished(5000))
            {
                probe.kill();
                break;
            }
            if (probe.exitCode() == 0 && probe.readAllStandardOutput().contains("window id"))
                return true;
            int status = 0;
            if (::waitpid(m_wmPid, &status, WNOHANG) == m_wmPid)
            {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ended)
            break;
        m_wmPid = -1;
        m_error = "openbox ended at start";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (m_wmPid <= 0)
        return false;
    // Without xprop there is no way to ask; give openbox a moment and go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

ZvsXvfb::~ZvsXvfb()
{
    if (m_wmPid > 0)
    {
        ::kill(m_wmPid, SIGTERM);
        ::waitpid(m_wmPid, nullptr, 0);
    }
    if (!m_wmHome.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_wmHome, ignored);
    }
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

} // namespace test_support

void test_support::ZvsXvfb::PrepareChild(QProcessEnvironment& environment) const
{
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Test mains that pick the offscreen platform by default keep this one.
    environment.insert(QStringLiteral("ZVS_TEST_ON_XVFB"), QStringLiteral("1"));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(m_display));
    environment.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GALLIUM_DRIVER"), QStringLiteral("llvmpipe"));
    // Under the leak checker: when the child ends, Qt closes the display and Mesa's driver is unloaded, so
    // what the driver still held is reported from a module that no longer has a name and that no suppression
    // can match. Our OpenGL code is leak-checked in-process by the canvas tests, where the driver stays
    // loaded.
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        environment.insert(QStringLiteral("ASAN_OPTIONS"), environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                                               QStringLiteral(":detect_leaks=0"));
}

test_support::ZvsXvfb::ChildRun test_support::ZvsXvfb::RunChild(char const* childVariable, char const* filter,
                                                                int timeoutMs) const
{
    // Each run starts at a desk where nothing is held down, whatever the run before left.
    std::string held;
    {
        ZvsXInput desk(m_display);
        held = desk.ReleaseEverything();
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    PrepareChild(environment);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Some test programs hold no application object between tests, so the path comes from the system.
    child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
                {QStringLiteral("--gtest_filter=") + QString::fromLatin1(filter)});
    ChildRun run;
    run.finished = child.waitForFinished(timeoutMs);
    if (!run.finished)
        child.kill();
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromLocal8Bit(child.readAll()).toStdString();
    // Qt keeps a crashed child's signal where the exit code would be.
    if (run.finished && child.exitStatus() == QProcess::CrashExit)
        run.output += "\n(the child ended on signal " + std::to_string(child.exitCode()) + ")\n";
    if (!held.empty())
        run.output = "(held down when the run began, let go: " + held + ")\n" + run.output;
    // A window manager gone in the middle of the run leaves the windows nothing to activate them.
    if (m_wmPid > 0)
    {
        std::ifstream stat("/proc/" + std::to_string(m_wmPid) + "/stat");
        std::string pid;
        std::string name;
        std::string state;
        if (!(stat >> pid >> name >> state) || state == "Z")
            run.output += "\n(the window manager had ended)\n";
    }
    return run;
}
