#include "UT_AnnoyingMessage.h"

#include "PR_Preferences.h"
#include "UT_MessageHandler.h"

namespace
{

UT_String const& Section()
{
    static UT_String const section("AnnoyingMessage");
    return section;
}

} // namespace

bool UT_ShouldShowThisAnnoyingMessage(UT_String const& text)
{
    return PR_Preferences::LoadUserPref(Section(), text, 0) == 0;
}

void UT_DontShowThisAnnoyingMessageAgain(UT_String const& text)
{
    // An empty key addresses the section itself: storing under it would
    // replace every remembered choice.
    if (text.empty())
        return;
    PR_Preferences::StoreUserPref(Section(), text, 1);
}

void ShowMeAllAnnoyingMessageAgain()
{
    PR_Preferences::DeleteUserPref(Section());
}

void UT_AnnoyingInfoMessage(UT_String const& text)
{
    if (!UT_ShouldShowThisAnnoyingMessage(text))
        return;
    bool dontShowAgain = false;
    if (UT_MessageHandler* handler = g_MessageHandler)
        handler->HandleAnnoyingMessage(UT_MessageHandler::eInfo, text, dontShowAgain, UT_String(),
                                       UT_String());
    if (dontShowAgain)
        UT_DontShowThisAnnoyingMessageAgain(text);
}

bool UT_AnnoyingQuestionMessage(UT_String const& text, UT_String const& button1, UT_String const& button2)
{
    if (!UT_ShouldShowThisAnnoyingMessage(text))
        return true;
    bool dontShowAgain = false;
    int result = 1;
    if (UT_MessageHandler* handler = g_MessageHandler)
        result =
            handler->HandleAnnoyingMessage(UT_MessageHandler::eInfo, text, dontShowAgain, button1, button2);
    if (result != 1)
        return false;
    if (dontShowAgain)
        UT_DontShowThisAnnoyingMessageAgain(text);
    return true;
}
