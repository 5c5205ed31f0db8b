#include "DB_Exception.h"

#include <gtest/gtest.h>

TEST(DB_Exception, KeepsAsciiMessage)
{
    DB_Exception e("End of file on mem file");
    EXPECT_EQ(e.GetMessage(), UT_String("End of file on mem file"));
    EXPECT_STREQ(e.what(), "End of file on mem file");
}
