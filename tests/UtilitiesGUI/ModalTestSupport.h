#pragma once
// Helpers for tests of modal dialogs and messages: act on the next modal widget once its loop runs, and a
// message handler that records what would have been shown.
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace modal_test
{

// Runs `act` once on the next modal widget to show, once its own event loop runs. A modal widget already
// showing when this is called is not the one meant (it is on its way out). The widget must be seen on two
// polls in a row, so that `act` never runs inside `show()` before the dialog's loop has started (a dialog
// closed then would leave that loop waiting for ever). If no modal widget comes, or the one acted on is
// still open long after, the test fails and the widget is closed instead of the test hanging.
inline void WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 20000)
{
    auto* const timer = new QTimer;
    timer->setInterval(10);
    struct State
    {
        std::function<void(QWidget*)> act;
        QPointer<QWidget> stale;
        QPointer<QWidget> seen;
        QElapsedTimer clock;
    };
    auto state = std::make_shared<State>();
    state->act = std::move(act);
    state->stale = QApplication::activeModalWidget();
    state->clock.start();
    QObject::connect(timer, &QTimer::timeout,
                     [timer, state, timeoutMs]
                     {
                         QWidget* const modal = QApplication::activeModalWidget();
                         bool const fresh = modal && modal->isVisible() && modal != state->stale;
                         if (!fresh || modal != state->seen)
                         {
                             state->seen = fresh ? modal : nullptr;
                             if (state->clock.elapsed() > timeoutMs)
                             {
                                 timer->stop();
                                 timer->deleteLater();
                                 ADD_FAILURE() << "no modal widget showed within " << timeoutMs << " ms";
                             }
                             return;
                         }
                         timer->stop();
                         timer->deleteLater();
                         QPointer<QWidget> const acted = modal;
                         state->act(modal);
                         QTimer::singleShot(timeoutMs,
                                            [acted]
                                            {
                                                if (!acted || !acted->isVisible())
                                                    return;
                                                ADD_FAILURE() << "the modal widget stayed open: "
                                                              << acted->metaObject()->className();
                                                if (auto* const dialog = qobject_cast<QDialog*>(acted.data()))
                                                    dialog->reject();
                                                else
                                                    acted->close();
                                            });
                     });
    timer->start();
}

// Records every message and answers with a fixed button.
class RecordingHandler : public UT_MessageHandler
{
public:
    struct Message
    {
        MessageType type;
        UT_String title;
        UT_String text;
    };

    explicit RecordingHandler(int answer = 1) : m_answer(answer), m_setter(this) {}

    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back({type, title, text});
        if (onMessage)
            onMessage();
        return m_answer;
    }

    std::vector<Message> messages;
    std::function<void()> onMessage;

private:
    int m_answer;
    UT_MsgHandlerSetter m_setter;
};

} // namespace modal_test
