#include <gtest/gtest.h>

#include "VS_CanvasObjId.h"
#include "VS_UniqueID.h"

namespace vs_unique_id_test
{

TEST(VS_UniqueIDTest, IdsCountUpFromOne)
{
    VS_UniqueID::newValue = 0;
    VS_UniqueID const first;
    VS_UniqueID const second;
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    EXPECT_LT(first, second);

    VS_CanvasObjIdFriend::_iGlobalId = 0;
    VS_CanvasObjId const a = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjId const b = VS_CanvasObjIdFriend::GetUniqueId();
    EXPECT_EQ(VS_CanvasObjIdFriend::GetId(a), 1);
    EXPECT_EQ(VS_CanvasObjIdFriend::GetId(b), 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(VS_CanvasObjIdFriend::CreateCanvasObjId(2), b);
    EXPECT_EQ(VS_CanvasObjIdFriend::GetId(VS_CanvasObjId()), 0);
}

} // namespace vs_unique_id_test
