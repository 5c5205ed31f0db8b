#include "DB_ErrorLog.h"

#include "DB_Exception.h"
#include "SaveTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace db_error_log_test
{

using namespace save_test;

namespace
{

UT_String Numbered(int n)
{
    return UT_String(("message " + std::to_string(n)).c_str());
}

} // namespace

TEST(DB_ErrorLog, CollectsMessagesInOrderAndClearsOnlyThem)
{
    DB_ErrorLog log;
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_TRUE(log.GetTitle().empty());
    EXPECT_FALSE(log.IsShownOnRelease());
    log.AddErrorMessage(DB_Exception("from an exception"));
    log.AddErrorMessage(UT_String("a text"));
    EXPECT_FALSE(log.IsEmpty());
    EXPECT_EQ(log.GetMessageList(),
              (std::list<UT_String>{UT_String("from an exception"), UT_String("a text")}));
    log.SetTitle(UT_String("title"));
    log.SetShowOnRelease(true);
    log.Clear();
    EXPECT_TRUE(log.IsEmpty());
    EXPECT_EQ(log.GetTitle(), UT_String("title"));
    EXPECT_TRUE(log.IsShownOnRelease());
    log.SetShowOnRelease(false);
}

TEST(DB_ErrorLog, ShowsElevenMessagesAndThenOnlySaysThereAreMore)
{
    struct Case
    {
        int count;
        char const* title;
        std::string expected;
    };
    std::string eleven;
    for (int n = 1; n <= 11; ++n)
        eleven += "message " + std::to_string(n) + "\n";
    std::vector<Case> const cases = {
        {1, "", "message 1\n"},
        {2, "Title", "Title\n\nmessage 1\nmessage 2\n"},
        {11, "", eleven},
        {12, "", eleven + "More errors...\n[E1016]\n"},
        {30, "T", "T\n\n" + eleven + "More errors...\n[E1016]\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.count);
        RecordingHandler handler;
        DB_ErrorLog log;
        for (int n = 1; n <= c.count; ++n)
            log.AddErrorMessage(Numbered(n));
        log.DisplayErrorMessages(UT_String(c.title));
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0].type, UT_MessageHandler::eError);
        EXPECT_TRUE(handler.messages[0].title.empty());
        EXPECT_TRUE(handler.messages[0].defaultButtons);
        EXPECT_EQ(handler.messages[0].text.utf8(), c.expected);
    }

    RecordingHandler handler;
    DB_ErrorLog().DisplayErrorMessages(UT_String("nothing to say"));
    EXPECT_TRUE(handler.messages.empty());
}

TEST(DB_ErrorLog, ReleasingShowsTheMessagesOnlyWhenAskedTo)
{
    struct Case
    {
        bool show;
        bool withMessage;
        bool shown;
    };
    for (Case const c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}})
    {
        RecordingHandler handler;
        {
            DB_ErrorLog log;
            log.SetTitle(UT_String("Saving failed"));
            log.SetShowOnRelease(c.show);
            if (c.withMessage)
                log.AddErrorMessage(UT_String("disk full"));
        }
        ASSERT_EQ(handler.messages.size(), c.shown ? 1u : 0u);
        if (c.shown)
        {
            EXPECT_EQ(handler.messages[0].text.utf8(), "Saving failed\n\ndisk full\n");
        }
    }
}

} // namespace db_error_log_test
