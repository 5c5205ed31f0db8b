#include "DB_PersistentTypeTable.h"

#include <gtest/gtest.h>

namespace dd_persistent_types_test
{

// Every drag-and-drop class registers itself under its fixed id, with the table's class and name, even in a
// statically linked binary.
TEST(DD_PersistentTypesTest, EveryDragTypeIdResolves)
{
    for (unsigned short id = 50; id <= 80; ++id)
        EXPECT_EQ(DB_CheckRegisteredType(id), std::string()) << id;
}

} // namespace dd_persistent_types_test
