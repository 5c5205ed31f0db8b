#pragma once
// User messages. Every layer reports through the free functions below, which
// forward to the one process-wide handler; without a handler messages are
// dropped and the functions return 0.
//
// Message-box results: 1 first (default) button, 0 second (cancel) button,
// 2 third button. Save question: 1 save, 2 do not save, 0 cancel.

#include "UT_FormatMessage.h"
#include "UT_String.h"

class UT_MessageHandler
{
public:
    enum MessageType
    {
        eError = 0,
        eWarning = 1,
        eInfo = 2
    };

    virtual ~UT_MessageHandler();

    // An empty title means the text is the main message; an empty button text
    // means the handler's default for that button.
    virtual int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                              UT_String const& button1, UT_String const& button2,
                              UT_String const& button3) = 0;
    // Asked before closing (quitting false) or quitting a changed document.
    virtual int AskSaveChange(bool quitting, UT_String const& documentName, UT_String const& text);
    // A message with a "don't show again" box; dontShowAgain receives the box's state.
    virtual int HandleAnnoyingMessage(MessageType type, UT_String const& text, bool& dontShowAgain,
                                      UT_String const& button1, UT_String const& button2);
};

// The current handler; null until a setter installs one. GUI thread only.
extern UT_MessageHandler* g_MessageHandler;

// Makes a handler current for its own lifetime; setters nest like a stack.
class UT_MsgHandlerSetter
{
public:
    explicit UT_MsgHandlerSetter(UT_MessageHandler* handler);
    ~UT_MsgHandlerSetter();
    UT_MsgHandlerSetter(UT_MsgHandlerSetter const&) = delete;
    UT_MsgHandlerSetter& operator=(UT_MsgHandlerSetter const&) = delete;

private:
    UT_MessageHandler* m_previous;
};

int UT_MessageBox(UT_MessageHandler::MessageType type, UT_String const& title, UT_String const& text,
                  UT_String const& button1 = UT_String(), UT_String const& button2 = UT_String(),
                  UT_String const& button3 = UT_String());
// The same with the type as its number (0 error, 1 warning, 2 information).
int UT_MessageBox(int type, UT_String const& title, UT_String const& text,
                  UT_String const& button1 = UT_String(), UT_String const& button2 = UT_String(),
                  UT_String const& button3 = UT_String());
void UT_ErrorMessage(UT_String const& text);
void UT_WarningMessage(UT_String const& text);
void UT_InfoMessage(UT_String const& text);
int UT_AskSaveChange(bool quitting, UT_String const& documentName, UT_String const& text);
