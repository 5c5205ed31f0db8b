#pragma once
// A private X server for the tests that need a real display (OpenGL through Mesa): Xvfb on a display number
// it picks itself, listening on its local socket only. While it runs, the test process draws on it through
// Qt's xcb platform. Started once per test binary; the server is stopped when the binary ends.

#include <string>

class QProcessEnvironment;

namespace test_support
{

class ZvsXvfb
{
public:
    // The binary's server, started on first call. Call before any Qt application object is made.
    static ZvsXvfb& Instance();
    // The screen the server is started with ("1280x1024x24" unless told), as Xvfb's -screen takes it: a
    // program whose window is larger than that says so before the first Instance().
    static void UseScreen(std::string screen);

    ZvsXvfb(ZvsXvfb const&) = delete;
    ZvsXvfb& operator=(ZvsXvfb const&) = delete;
    ~ZvsXvfb();

    // Starts openbox on the server, once, as a user's desktop has a window manager beside the X server:
    // stacking of tool windows, focus on click, maximising and window placement then behave as they do
    // for users. False (with Error()) when the server does not run or there is no openbox binary.
    bool StartWindowManager();
    bool WindowManagerRunning() const { return m_wmPid > 0; }

    // False when there is no Xvfb binary: GL tests skip then.
    bool Installed() const { return m_installed; }
    bool Running() const { return m_pid > 0; }
    // ":N" while running.
    std::string const& Display() const { return m_display; }
    // Why the server is not running.
    std::string const& Error() const { return m_error; }
    // Sets up a child process to draw on this server: Qt's xcb platform and Mesa's software rasteriser, the
    // same picture on every machine whatever graphics card there is. It also sets ZVS_TEST_ON_XVFB, which
    // tells a test main that forces the offscreen platform to leave the child on this server.
    void PrepareChild(QProcessEnvironment& environment) const;

    struct ChildRun
    {
        bool finished = false;
        int exitCode = -1;
        std::string output; // standard output and error together
    };
    // Runs this test program again on the server, with `childVariable` set to "1" and only the tests that
    // `filter` (a --gtest_filter pattern) selects; waits at most `timeoutMs`. Name the child's suite
    // "...OnTheDisplay": such a suite skips when run alone, so CTest gives it no entry of its own.
    ChildRun RunChild(char const* childVariable, char const* filter, int timeoutMs = 180000) const;

private:
    ZvsXvfb();
    void Start();

    bool m_installed = false;
    int m_pid = -1;
    int m_wmPid = -1;
    std::string m_wmHome;
    std::string m_display;
    std::string m_error;
};

} // namespace test_support
