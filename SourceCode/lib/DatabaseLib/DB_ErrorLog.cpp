#include "DB_ErrorLog.h"

#include "DB_Exception.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

DB_ErrorLog::DB_ErrorLog() = default;

DB_ErrorLog::~DB_ErrorLog()
{
    if (m_showOnRelease && !m_messages.empty())
        DisplayErrorMessages(m_title);
}

void DB_ErrorLog::AddErrorMessage(DB_Exception const& exception)
{
    m_messages.push_back(exception.GetMessage());
}

void DB_ErrorLog::AddErrorMessage(UT_String const& message)
{
    m_messages.push_back(message);
}

UT_String DB_ErrorLog::BuildDisplayText(UT_String const& title) const
{
    UT_String const lineFeed("\n");
    UT_String text;
    if (!title.empty())
        text = title + lineFeed + lineFeed;
    unsigned int shown = 0;
    for (UT_String const& message : m_messages)
    {
        if (shown == kShownMessages)
        {
            text += UT_String(QCoreApplication::translate("QObject", "More errors...\n[E1016]")) + lineFeed;
            break;
        }
        text += message + lineFeed;
        ++shown;
    }
    return text;
}

void DB_ErrorLog::DisplayErrorMessages(UT_String const& title) const
{
    if (m_messages.empty())
        return;
    UT_MessageBox(UT_MessageHandler::eError, UT_String(), BuildDisplayText(title));
}
