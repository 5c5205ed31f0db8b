#pragma once
// The error messages of one save or load, collected from every participant and shown together in one box.
// Shared through SmPtr (see CDatabaseManager); when the last owner releases a titled log, it shows what it
// collected. GUI thread only.

#include "UT_String.h"

#include <list>

class DB_Exception;

class DB_ErrorLog
{
public:
    // At most this many messages are shown; a line says that there are more.
    static constexpr unsigned int kShownMessages = 11;

    DB_ErrorLog();
    DB_ErrorLog(DB_ErrorLog const&) = delete;
    DB_ErrorLog& operator=(DB_ErrorLog const&) = delete;
    // Shows the messages under the title when the show-on-release flag is set.
    ~DB_ErrorLog();

    void AddErrorMessage(DB_Exception const& exception);
    void AddErrorMessage(UT_String const& message);
    bool IsEmpty() const { return m_messages.empty(); }
    std::list<UT_String> GetMessageList() const { return m_messages; }
    // Removes the messages; the title and the flag stay.
    void Clear() { m_messages.clear(); }

    UT_String const& GetTitle() const { return m_title; }
    void SetTitle(UT_String const& title) { m_title = title; }
    bool IsShownOnRelease() const { return m_showOnRelease; }
    void SetShowOnRelease(bool show) { m_showOnRelease = show; }

    // The text shown: the title and a blank line (when there is a title), then each message on its own line.
    UT_String BuildDisplayText(UT_String const& title) const;
    // Shows the text in one error box with an empty caption; nothing when there is no message.
    void DisplayErrorMessages(UT_String const& title) const;

private:
    std::list<UT_String> m_messages;
    UT_String m_title;
    bool m_showOnRelease = false;
};
