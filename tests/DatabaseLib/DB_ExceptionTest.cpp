#include "DB_Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace db_exception_test
{

TEST(DB_Exception, KeepsAsciiMessage)
{
    DB_Exception e("End of file on mem file");
    EXPECT_EQ(e.GetMessage(), UT_String("End of file on mem file"));
    EXPECT_STREQ(e.what(), "End of file on mem file");
}

TEST(DB_Exception, CopiesAndConvertsTheMessage)
{
    DB_Exception const original(UT_String("Fichier \xC3\xA9tranger.\n[E1017]"));
    DB_Exception const copy(original);
    EXPECT_EQ(copy.GetMessage(), original.GetMessage());
    // what() gives the message in the system's 8-bit encoding.
    EXPECT_EQ(std::string(copy.what()), UT_W2S(original.GetMessage()));
    // The C-text form widens each byte to one unit.
    DB_Exception const widened("\xE9");
    ASSERT_EQ(widened.GetMessage().size(), 1u);
    EXPECT_EQ(widened.GetMessage()[0], 0xE9);
    // Thrown and caught as a standard exception.
    try
    {
        throw DB_Exception("Unable to write to mem file");
    }
    catch (std::exception const& e)
    {
        EXPECT_STREQ(e.what(), "Unable to write to mem file");
    }
}

} // namespace db_exception_test
