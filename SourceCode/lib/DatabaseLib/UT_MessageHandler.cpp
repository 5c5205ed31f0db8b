#include "UT_MessageHandler.h"

UT_MessageHandler* g_MessageHandler = nullptr;

UT_MessageHandler::~UT_MessageHandler() = default;

int UT_MessageHandler::AskSaveChange(bool, UT_String const&, UT_String const&)
{
    return 2; // do not save
}

int UT_MessageHandler::HandleAnnoyingMessage(MessageType type, UT_String const& text, bool& dontShowAgain,
                                             UT_String const&, UT_String const&)
{
    // A handler without the check box shows the text with its default buttons.
    dontShowAgain = false;
    return HandleMessage(type, UT_String(), text, UT_String(), UT_String(), UT_String());
}

UT_MsgHandlerSetter::UT_MsgHandlerSetter(UT_MessageHandler* handler) : m_previous(g_MessageHandler)
{
    g_MessageHandler = handler;
}

UT_MsgHandlerSetter::~UT_MsgHandlerSetter()
{
    g_MessageHandler = m_previous;
}

int UT_MessageBox(UT_MessageHandler::MessageType type, UT_String const& title, UT_String const& text,
                  UT_String const& button1, UT_String const& button2, UT_String const& button3)
{
    UT_MessageHandler* const handler = g_MessageHandler;
    if (!handler)
        return 0;
    // Copies: a handler may run an event loop during which the callers' texts change.
    UT_String const b1(button1), b2(button2), b3(button3);
    return handler->HandleMessage(type, title, text, b1, b2, b3);
}

int UT_MessageBox(int type, UT_String const& title, UT_String const& text, UT_String const& button1,
                  UT_String const& button2, UT_String const& button3)
{
    return UT_MessageBox(static_cast<UT_MessageHandler::MessageType>(type), title, text, button1, button2,
                         button3);
}

void UT_ErrorMessage(UT_String const& text)
{
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), text);
}

void UT_WarningMessage(UT_String const& text)
{
    UT_MessageBox(UT_MessageHandler::eWarning, UT_String(), text);
}

void UT_InfoMessage(UT_String const& text)
{
    UT_MessageBox(UT_MessageHandler::eInfo, UT_String(), text);
}

int UT_AskSaveChange(bool quitting, UT_String const& documentName, UT_String const& text)
{
    UT_MessageHandler* const handler = g_MessageHandler;
    return handler ? handler->AskSaveChange(quitting, documentName, text) : 0;
}
