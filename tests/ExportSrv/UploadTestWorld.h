#pragma once
// What the uploader tests share: a resource folder of their own (the program's forms, and the video-site
// settings pointing at the test's server), the messages the uploaders show, a script that answers their
// modal dialogs as a user would, and bounded waits on the event loop.
#include "UT_MessageHandler.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>

class QTimer;

namespace upload_test
{

class MessageRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override;
    QStringList texts;
    // How many messages hold the text.
    int Count(QString const& part) const;
};

class World
{
public:
    // `hosts` fills every host of the settings file; the keys are the test's own.
    explicit World(QString const& hosts);
    ~World();
    World(World const&) = delete;
    World& operator=(World const&) = delete;

    // Writes the settings file again (after a change of the hosts).
    void WriteSettings(QString const& youTubeDataHost, QString const& otherHosts);
    // A movie file of the test's own.
    QString WriteMovie(QString const& name, QByteArray const& bytes);
    QString Folder() const { return m_dir.path(); }

    MessageRecorder messages;

    static constexpr char const* DeveloperKey =
        "TestDeveloperKey-0123456789_abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789_abcdef";
    static constexpr char const* ApiKey = "0123456789abcdef0123456789abcdef";
    static constexpr char const* Secret = "fedcba9876543210fedcba9876543210";

private:
    QTemporaryDir m_dir;
    UT_MsgHandlerSetter m_setter;
};

// Answers the modal dialog of one object name each time it comes up, with the next step of its script; once
// the script is used up it rejects, so that no test waits on a dialog no one answers.
class DialogScript
{
public:
    using Step = std::function<bool(QDialog&)>; // true accepts, false rejects

    explicit DialogScript(QString objectName);
    ~DialogScript();
    void Then(Step step) { m_steps.push_back(std::move(step)); }
    void Clear() { m_steps.clear(); }
    int Shown() const { return m_shown; }

private:
    void Poll();

    QString m_objectName;
    std::deque<Step> m_steps;
    int m_shown = 0;
    QTimer* m_timer;
};

// Compares a window's picture with the reference of that name in data/ (a few pixels may differ by a little,
// for font rounding); on a difference the picture is written beside the test's build output. Regenerate
// the references after an intended change with ZVS_WRITE_SCREENSHOT_REFERENCES=1.
void ExpectLooksLike(QImage const& shot, char const* name);
// No focus frame or blinking cursor in a picture: which widget has the focus depends on what ran before.
void ClearFocus(QWidget& window);

// Runs the event loop until `done` holds or the time is up; whether it held.
bool WaitUntil(std::function<bool()> const& done, int timeoutMs = 15000);
// Runs the event loop for a while, for what must not happen.
void Settle(int ms);

} // namespace upload_test

// Readable failures for the Qt texts the tests compare.
void PrintTo(QString const& text, std::ostream* out);
void PrintTo(QByteArray const& bytes, std::ostream* out);
