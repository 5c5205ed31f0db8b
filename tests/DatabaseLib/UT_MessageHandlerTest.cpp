#include "UT_MessageHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace ut_message_handler_test
{

namespace
{

// Records every message and answers with a fixed result.
class RecordingHandler : public UT_MessageHandler
{
public:
    struct Message
    {
        MessageType type;
        UT_String title, text, button1, button2, button3;
    };

    explicit RecordingHandler(int answer = 1) : m_answer(answer) {}

    int HandleMessage(MessageType type, UT_String const& title, UT_String const& text,
                      UT_String const& button1, UT_String const& button2, UT_String const& button3) override
    {
        messages.push_back({type, title, text, button1, button2, button3});
        return m_answer;
    }

    std::vector<Message> messages;

private:
    int m_answer;
};

class SavingHandler : public RecordingHandler
{
public:
    int AskSaveChange(bool quitting, UT_String const& documentName, UT_String const&) override
    {
        lastQuitting = quitting;
        lastName = documentName;
        return 1;
    }
    bool lastQuitting = false;
    UT_String lastName;
};

} // namespace

TEST(UT_MessageHandler, WithoutHandlerEverythingIsDroppedAndAnswersZero)
{
    ASSERT_EQ(g_MessageHandler, nullptr);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eError, "t", "text", "Yes", "No", "Retry"), 0);
    EXPECT_EQ(UT_AskSaveChange(true, "doc", "text"), 0);
    UT_ErrorMessage("dropped");
    UT_WarningMessage("dropped");
    UT_InfoMessage("dropped");
}

TEST(UT_MessageHandler, FunctionsForwardToTheCurrentHandler)
{
    RecordingHandler handler(2);
    UT_MsgHandlerSetter setter(&handler);
    EXPECT_EQ(UT_MessageBox(UT_MessageHandler::eWarning, "Save As", "bad name", "OK", "Cancel", ""), 2);
    EXPECT_EQ(UT_MessageBox(0, "", "by number"), 2);
    UT_ErrorMessage("e");
    UT_WarningMessage("w");
    UT_InfoMessage("i");
    ASSERT_EQ(handler.messages.size(), 5u);
    auto const& first = handler.messages[0];
    EXPECT_EQ(first.type, UT_MessageHandler::eWarning);
    EXPECT_EQ(first.title, UT_String("Save As"));
    EXPECT_EQ(first.button1, UT_String("OK"));
    EXPECT_EQ(first.button2, UT_String("Cancel"));
    EXPECT_TRUE(first.button3.empty());
    EXPECT_EQ(handler.messages[1].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.messages[2].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.messages[3].type, UT_MessageHandler::eWarning);
    EXPECT_EQ(handler.messages[4].type, UT_MessageHandler::eInfo);
    for (std::size_t k = 2; k < 5; ++k)
    {
        EXPECT_TRUE(handler.messages[k].title.empty());
        EXPECT_TRUE(handler.messages[k].button1.empty());
    }
    // The default save question answers "do not save".
    EXPECT_EQ(UT_AskSaveChange(false, "doc", "changed"), 2);
}

TEST(UT_MessageHandler, DefaultAnnoyingMessageShowsThePlainText)
{
    RecordingHandler handler(1);
    bool dontShow = true;
    EXPECT_EQ(handler.HandleAnnoyingMessage(UT_MessageHandler::eInfo, "tip", dontShow, "Go", "Stop"), 1);
    EXPECT_FALSE(dontShow);
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].text, UT_String("tip"));
    EXPECT_TRUE(handler.messages[0].button1.empty()) << "the button texts are dropped";
    EXPECT_TRUE(handler.messages[0].button2.empty());
}

TEST(UT_MessageHandler, SettersNestLikeAStack)
{
    RecordingHandler outer;
    SavingHandler inner;
    {
        UT_MsgHandlerSetter outerSetter(&outer);
        {
            UT_MsgHandlerSetter innerSetter(&inner);
            EXPECT_EQ(g_MessageHandler, &inner);
            EXPECT_EQ(UT_AskSaveChange(true, "Untitled", "q"), 1);
            EXPECT_TRUE(inner.lastQuitting);
            EXPECT_EQ(inner.lastName, UT_String("Untitled"));
        }
        EXPECT_EQ(g_MessageHandler, &outer);
        UT_ErrorMessage("to outer");
        EXPECT_EQ(outer.messages.size(), 1u);
        EXPECT_TRUE(inner.messages.empty());
    }
    EXPECT_EQ(g_MessageHandler, nullptr);
    // A null setter silences messages for its lifetime.
    UT_MsgHandlerSetter outerSetter(&outer);
    {
        UT_MsgHandlerSetter silence(nullptr);
        EXPECT_EQ(UT_MessageBox(0, "", "x"), 0);
    }
    EXPECT_EQ(outer.messages.size(), 1u);
}

} // namespace ut_message_handler_test
