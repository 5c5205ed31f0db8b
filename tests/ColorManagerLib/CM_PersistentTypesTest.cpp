#include "DB_PersistentTypeTable.h"

#include <gtest/gtest.h>

namespace cm_persistent_types_test
{

// The colour classes' type ids are part of every file format: each must be registered under the id, class and
// name the program's type table gives it.
TEST(CM_PersistentTypes, ColourClassesAreRegisteredUnderTheirIds)
{
    for (unsigned short id : {120, 121, 122, 124, 125, 126})
        EXPECT_EQ(DB_CheckRegisteredType(id), std::string()) << id;
}

} // namespace cm_persistent_types_test
