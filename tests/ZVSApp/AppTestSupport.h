#pragma once
// Running the whole program in a test: private settings files, a resource folder, and a script that acts on
// the running application once start-up has finished.
#include "ZVSApplication.h"

#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QElapsedTimer;
class QImage;
class QWidget;

namespace test_support
{
class ZvsXInput;
}
class QObject;
class QPoint;

namespace app_test
{

// Settings files and a resource folder for one run; the source tree's resources unless a test gives its own.
class AppSandbox
{
public:
    AppSandbox();
    ~AppSandbox();

    QString UserSettingsFile() const;
    QString Folder() const { return m_dir.path(); }
    // Makes `folder` the program's resource folder for this sandbox.
    void UseResources(QString const& folder);
    // Stores one preference before the program starts.
    void SetPreference(QString const& section, QString const& key, int value);
    void SetPreference(QString const& section, QString const& key, QString const& value);
    // The program's per-user data folder (the web-message cache and the like), emptied when the sandbox is
    // made; under the test binary's own home folder.
    QString DataFolder() const;
    // A stored file path, read back as the program reads it; empty when none is stored.
    QString ReadPathPreference(QString const& section, QString const& key) const;
    // The text of the user settings file, as the program left it.
    QString ReadUserSettings() const;

private:
    QTemporaryDir m_dir;
};

struct RunResult
{
    int exitCode = 0;
    std::string out;
    std::string err;
};

// The lines the program wrote to its standard output and error during the run, in that order, less Qt's own
// notices about the platform the test runs on (each listed in AppTestSupport.cpp with why it is not the
// program's). A normal run has none.
std::vector<std::string> ProgramLines(RunResult const& run);

// For the runs of this process: no sound server, whatever the machine has. JACK starts none and PulseAudio's
// is not there, so that on a machine without a sound card (as the tests' machines are) PortAudio finds no
// device, and its back ends say so on the standard error stream as they do for a user without one.
void WithoutSoundDevice(AppSandbox const& sandbox);

// Runs the program with these arguments (the program name is added); `script` runs once start-up has
// finished, before the event loop; it posts what the test does.
RunResult RunProgram(std::vector<std::string> const& arguments,
                     std::function<void(ZVSApplication&)> const& script);

// The ids of the messages the quit dialog showed during the last run, in order. RunProgram closes that
// dialog as soon as it is up, so that quitting never waits for a user.
std::vector<int> const& QuitMessagesShown();
// For the next run only: the quit dialog stays up until the test (as a user) closes it.
void LeaveQuitMessageOpen();

// Holds once `ready` has held for `ms` without a break: a window laid out in several passes has settled.
std::function<bool()> Held(std::function<bool()> ready, int ms = 300);

// Runs `step` on the event loop as soon as `ready` holds, checking again after every pass of the loop; a
// test that waits for a state never relies on a fixed delay. A wait begun before the run gave up (GiveUp)
// is dropped then, unchecked.
void When(std::function<bool()> ready, std::function<void()> step);

// The run gives up: every wait begun so far is dropped without looking at its state again, so that none
// reads the project or a window while the program closes them; waits begun afterwards (the answer to a
// question on the way out, say) run as usual.
void GiveUp();

// A time-out for a whole run, which waits for its states with no bound of its own: after `ms` the run
// gives up (`report` first writes where it was), closes a popup, answers a question to save with
// "Don't Save", closes any other dialog and presses the quit shortcut. Should the program still run 20 s
// later, its loop is ended with exit code 98, so that a run never hangs.
void GiveUpAfter(ZVSApplication& application, int ms, std::function<void()> report = {});

// The bound of a whole-window run's own time-out: it holds on a loaded two-core machine and under the
// sanitizers, and ends well inside the parent's wait for the child (ZvsXvfb::RunChild).
constexpr int kRunGiveUpMs = 150000;

// The longest a step waits for a state it then checks, where the run goes on either way (so that the check,
// not a time-out, reports the fault): the state comes far sooner on any machine, loaded or under the
// sanitizers, unless the program is wrong.
constexpr int kStateWaitMs = 60000;

// A journey of steps, each run once the state it waits for holds; the stage names the step waited for.
class Journey
{
public:
    void Then(std::string name, std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({std::move(name), std::move(ready), std::move(act)});
    }
    // The same, with the step's name written out at once as it begins (LiveMark): a child run that hangs
    // shows the step it hung in.
    void ThenMarked(std::string const& name, std::function<bool()> ready, std::function<void()> act);
    void Start() { Next(0); }
    // No step is looked at or run any more: a run that gives up quits with the journey stopped, so that no
    // wait looks into a window being torn down.
    void Stop() { m_stopped = true; }
    std::string const& Stage() const { return m_stage; }
    bool Done() const { return m_done; }

private:
    struct Step
    {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Next(std::size_t index)
    {
        if (index == m_steps.size())
        {
            m_done = true;
            return;
        }
        m_stage = m_steps[index].name;
        When([this, index] { return !m_stopped && m_steps[index].ready(); },
             [this, index]
             {
                 m_steps[index].act();
                 Next(index + 1);
             });
    }
    std::vector<Step> m_steps;
    std::string m_stage = "not started";
    bool m_done = false;
    bool m_stopped = false;
};

// For a wait on a floated panel (`panel`, a window of its own) being on top where the pointer goes: called
// on each pass while it is not (`looked` starts at the first). A busy window manager may leave a window that
// floating unmapped and mapped again in quick succession unmapped, while the program believes it shown, or
// under the main window. Once a second (since `looked`), not on every pass, as a stream of raises keeps the
// manager restacking: an unmapped panel is shown again, as the user would from the Window menu, and the panel
// is brought to the front, as from the task bar. Returns what was done, for the test's marks.
std::string BringPanelBack(QWidget* panel, test_support::ZvsXInput& input, QElapsedTimer& looked);

// Writes a line at once to the test program's own standard error, past the capture RunProgram holds: a
// child that hangs or dies still shows where it got to.
void LiveMark(std::string const& what);

// For a wait on `window` being the active window: asks for it (`asked` starts invalid), and again once a
// second while it is not, then also as the task bar does. A loaded window manager may leave the program's
// own request untaken, as after a project was opened through its file dialog.
bool ActiveAsked(QWidget* window, QElapsedTimer& asked);

// The shortcut the user presses for quitting, pressed once the main window is active.
void PressQuit(ZVSApplication& application);

// What decides where a key goes now: the active window, the focus, what holds the keys, the quit's state.
std::string WhatHoldsKeys(ZVSApplication& application);

// Once a file dialog is up, types `name` as the user would and accepts it.
void AnswerFileDialog(QString const& name);

// Answers a question to save changes, should one come, with "Don't Save", and records that it came in
// `asked`, which must outlive the question.
void AnswerSaveQuestion(bool& asked);
// The same, where nothing needs to know.
void AnswerSaveQuestion();

// Pixels whose colour moved by more than `channelFuzz` in a channel; -1 when the sizes differ.
long DifferingPixels(QImage const& a, QImage const& b, int channelFuzz);

// A port on 127.0.0.1 that nobody listens on, for a test server the program is told of before it starts.
// The port stays bound (not listening, address reusable) until Release, so that no other process running
// meanwhile is given it; the test's server, which also binds with the address reusable, may listen on it
// before that.
class HeldPort
{
public:
    HeldPort();
    ~HeldPort() { Release(); }
    HeldPort(HeldPort const&) = delete;
    HeldPort& operator=(HeldPort const&) = delete;

    // 0 when no port could be had.
    quint16 Port() const { return m_port; }
    void Release();

private:
    int m_socket = -1;
    quint16 m_port = 0;
};

// The window's picture once two grabs in a row agree: a loaded machine can show a window, or run the deferred
// updates of a change, later than the step that takes the picture. After a second of disagreeing grabs the
// last one is returned, and the comparison tells.
QImage SettledGrab(QWidget* window);

// What the window system shows of a widget now, with whatever lies over it (RGB32); null without a screen.
QImage OnScreen(QWidget* widget);

// A drag as a hand makes it: the button pressed, then the pointer moved one step per turn of the event loop,
// held over the target until the drag is seen to have begun (the drag cursor shows), moved once more there
// and let go. A list starts its drag on the second motion it sees after the press, and the X connection
// folds motions that arrive together into one: a drag sent in one burst is a press, one motion and a
// release, and nothing is dragged. A release before the drag has begun (a slow start, under the sanitizers
// say) would leave the drag waiting for a button already up.
void PacedDrag(test_support::ZvsXInput& input, QObject* context, QPoint from, QPoint to, int steps);

} // namespace app_test
