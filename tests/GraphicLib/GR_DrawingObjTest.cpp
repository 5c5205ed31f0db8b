#include "GR_DrawingObj.h"

#include "GR_BitmapDrawingObj.h"
#include "GR_VectorDrawingObj.h"

#include <gtest/gtest.h>

namespace gr_drawing_obj_test
{

TEST(GR_DrawingObjTest, EveryChangeTakesTheNextStampOfOneCounter)
{
    GR_VectorDrawingObj vector;
    GR_BitmapDrawingObj bitmap;
    EXPECT_NE(vector.GetModificationStamp(), bitmap.GetModificationStamp());
    EXPECT_FALSE(vector.IsDrawingModified());

    std::uint64_t const before = bitmap.GetModificationStamp();
    vector.UpdateModificationFlags();
    EXPECT_TRUE(vector.IsDrawingModified());
    EXPECT_GT(vector.GetModificationStamp(), before);
    EXPECT_EQ(vector.GetModificationStamp(), GR_DrawingObjModif::m_globalVal);
    vector.ClearModifiedFlag();
    EXPECT_FALSE(vector.IsDrawingModified());

    // The low word carries into the high one.
    std::uint64_t const saved = GR_DrawingObjModif::m_globalVal;
    GR_DrawingObjModif::m_globalVal = 0xFFFFFFFFull;
    bitmap.UpdateModificationFlags();
    EXPECT_EQ(bitmap.GetModificationStamp(), 0x100000000ull);
    GR_DrawingObjModif::m_globalVal = std::max(saved, GR_DrawingObjModif::m_globalVal);

    bitmap.SetQueued(true);
    bitmap.SetBuildNow(true);
    EXPECT_TRUE(bitmap.IsQueued());
    EXPECT_TRUE(bitmap.IsBuildNow());
}

} // namespace gr_drawing_obj_test
