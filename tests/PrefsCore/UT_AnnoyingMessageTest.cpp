#include "UT_AnnoyingMessage.h"

#include "PR_Preferences.h"
#include "PrefsTestStore.h"
#include "UT_MessageHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace ut_annoying_message_test
{

namespace
{

UT_String U(char const* text)
{
    return UT_String(text);
}

// Answers with a chosen button and box state, and records what it was shown.
class ScriptedHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        plain.push_back(text);
        return 1;
    }
    int HandleAnnoyingMessage(MessageType type, UT_String const& text, bool& dontShowAgain,
                              UT_String const& button1, UT_String const& button2) override
    {
        shown.push_back(text);
        types.push_back(type);
        buttons.push_back(button1 + U("|") + button2);
        dontShowAgain = tick;
        return answer;
    }

    int answer = 1;
    bool tick = false;
    std::vector<UT_String> shown;
    std::vector<UT_String> plain;
    std::vector<MessageType> types;
    std::vector<UT_String> buttons;
};

// A handler that keeps the base behaviour: no box to tick.
class PlainHandler : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const&, UT_String const&, UT_String const&,
                      UT_String const&) override
    {
        ++count;
        return 1;
    }
    int count = 0;
};

class UT_AnnoyingMessageTest : public ::testing::Test
{
protected:
    PrefsTestStore m_store;
    ScriptedHandler m_handler;
};

TEST_F(UT_AnnoyingMessageTest, InformationIsSilencedWhenTheBoxIsTicked)
{
    UT_MsgHandlerSetter setter(&m_handler);
    UT_String const text = U("Tip: drag with Alt to copy.\n[E1100]");
    UT_AnnoyingInfoMessage(text);
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));
    // Whatever button closed it, a ticked box silences it.
    m_handler.tick = true;
    m_handler.answer = 0;
    UT_AnnoyingInfoMessage(text);
    EXPECT_FALSE(UT_ShouldShowThisAnnoyingMessage(text));
    UT_AnnoyingInfoMessage(text);
    ASSERT_EQ(m_handler.shown.size(), 2u);
    EXPECT_EQ(m_handler.types[0], UT_MessageHandler::eInfo);
    EXPECT_EQ(m_handler.buttons[0], U("|"));
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("AnnoyingMessage"), text, 0), 1);
}

TEST_F(UT_AnnoyingMessageTest, QuestionsAnsweredAndSilenced)
{
    UT_MsgHandlerSetter setter(&m_handler);
    UT_String const text = U("Delete the level \"A/B\"?");
    // Declining never silences, even with the box ticked.
    m_handler.tick = true;
    m_handler.answer = 0;
    EXPECT_FALSE(UT_AnnoyingQuestionMessage(text, U("Delete"), U("Cancel")));
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));
    EXPECT_EQ(m_handler.buttons.back(), U("Delete|Cancel"));
    // Accepting without the box: asked again next time.
    m_handler.tick = false;
    m_handler.answer = 1;
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, U("Delete"), U("Cancel")));
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));
    // Accepting with the box silences it; a silenced question counts as the
    // first button without asking.
    m_handler.tick = true;
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, U("Delete"), U("Cancel")));
    m_handler.answer = 0;
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, U("Delete"), U("Cancel")));
    EXPECT_EQ(m_handler.shown.size(), 3u);
}

TEST_F(UT_AnnoyingMessageTest, WithoutHandlerOrWithoutBox)
{
    UT_String const text = U("No handler here");
    UT_AnnoyingInfoMessage(text);
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, U("Yes"), U("No")));
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));

    PlainHandler plain;
    UT_MsgHandlerSetter setter(&plain);
    UT_AnnoyingInfoMessage(text);
    EXPECT_TRUE(UT_AnnoyingQuestionMessage(text, U("Yes"), U("No")));
    EXPECT_EQ(plain.count, 2);
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text));
}

// The key is the final text: any characters, each text on its own.
TEST_F(UT_AnnoyingMessageTest, EveryTextIsItsOwnKeyUntilAllAreShownAgain)
{
    UT_String const texts[] = {U("3 files/folders were skipped."), U("4 files/folders were skipped."),
                               U("Line one\nLine two\r\n"), U("/"), U("50% of\tframes")};
    for (UT_String const& text : texts)
        UT_DontShowThisAnnoyingMessageAgain(text);
    // An empty text is no key: it silences nothing and keeps the others.
    UT_DontShowThisAnnoyingMessageAgain(U(""));
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(U("")));
    for (UT_String const& text : texts)
        EXPECT_FALSE(UT_ShouldShowThisAnnoyingMessage(text)) << text.utf8();
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(U("5 files/folders were skipped.")));
    EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(U("3 files")));

    PR_Preferences::StoreUserPref(U("General"), U("kept"), 1);
    ShowMeAllAnnoyingMessageAgain();
    for (UT_String const& text : texts)
        EXPECT_TRUE(UT_ShouldShowThisAnnoyingMessage(text)) << text.utf8();
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("General"), U("kept"), 0), 1);
}

} // namespace

} // namespace ut_annoying_message_test
