#pragma once
// Helpers for tests of modal dialogs and messages: act on the next modal widget once its loop runs, and a
// message handler that records what would have been shown.
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace modal_test
{

// Runs `act` on the active modal widget as soon as one shows (polling the event loop), once.
inline void WhenModal(std::function<void(QWidget*)> act)
{
    auto* const timer = new QTimer;
    timer->setInterval(10);
    auto shared = std::make_shared<std::function<void(QWidget*)>>(std::move(act));
    QObject::connect(timer, &QTimer::timeout,
                     [timer, shared]
                     {
                         QWidget* const modal = QApplication::activeModalWidget();
                         if (!modal || !modal->isVisible())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         (*shared)(modal);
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
