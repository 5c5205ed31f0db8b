#include "GR_DeformedDrawingInfoCache.h"

#include "GR_DrawingObj.h"

#include <gtest/gtest.h>

namespace gr_deformed_drawing_info_cache_test
{

namespace
{
// The smallest drawing: the cache only reads a drawing's identity and stamp.
struct PlainDrawing : GR_DrawingObj
{
    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
};

struct CountedData : GR_DeformedDrawingInfoCache::Data
{
    explicit CountedData(int& alive) : m_alive(alive) { ++m_alive; }
    ~CountedData() override { --m_alive; }
    int& m_alive;
};

GR_Deform::ReferenceFrameRestingNetwork OneBone(double length)
{
    GR_Deform::Deformation d;
    GR_Deform::Bone const bone(GR_Point2d(0, 0), GR_Vector2d(length, 0));
    d.addBone(bone, bone, GR_Deform::InfluenceInfo(), true);
    return d.getRestingNetwork();
}
} // namespace

TEST(GR_DeformedDrawingInfoCache, DataIsKeptForTheSameDrawingSettingsAndSkeleton)
{
    int alive = 0;
    PlainDrawing drawing;
    GR_Deform::Settings const settings(4);
    GR_DeformedDrawingInfoCache cache;
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.data(&drawing, settings, OneBone(10)), nullptr);

    auto* data = new CountedData(alive);
    cache.setData(data, settings, OneBone(10), &drawing);
    EXPECT_EQ(cache.data(&drawing, settings, OneBone(10)), data);
    EXPECT_EQ(cache.data(&drawing, settings, OneBone(10)), data);
    // Storing the same data again keeps it.
    cache.setData(data, settings, OneBone(10), &drawing);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(cache.data(&drawing, settings, OneBone(10)), data);
}

TEST(GR_DeformedDrawingInfoCache, AnyChangeDropsTheData)
{
    struct Case
    {
        char const* what;
        bool changeDrawing;
        bool otherDrawing;
        int quality;
        double length;
    };
    Case const cases[] = {
        {"the drawing was edited", true, false, 4, 10},
        {"another drawing", false, true, 4, 10},
        {"other settings", false, false, 5, 10},
        {"another skeleton", false, false, 4, 11},
    };
    for (Case const& c : cases)
    {
        int alive = 0;
        PlainDrawing drawing;
        PlainDrawing other;
        GR_DeformedDrawingInfoCache cache;
        cache.setData(new CountedData(alive), GR_Deform::Settings(4), OneBone(10), &drawing);
        if (c.changeDrawing)
            drawing.UpdateModificationFlags();
        EXPECT_EQ(
            cache.data(c.otherDrawing ? &other : &drawing, GR_Deform::Settings(c.quality), OneBone(c.length)),
            nullptr)
            << c.what;
        EXPECT_EQ(alive, 0) << c.what;
        EXPECT_TRUE(cache.empty());
        // Once dropped, the original key no longer finds anything either.
        EXPECT_EQ(cache.data(&drawing, GR_Deform::Settings(4), OneBone(10)), nullptr);
    }
}

TEST(GR_DeformedDrawingInfoCache, EachCacheOwnsItsData)
{
    int alive = 0;
    PlainDrawing drawing;
    {
        GR_DeformedDrawingInfoCache cache;
        cache.setData(new CountedData(alive), GR_Deform::Settings(), OneBone(1), &drawing);
        // New data replaces and deletes the old.
        auto* newer = new CountedData(alive);
        cache.setData(newer, GR_Deform::Settings(), OneBone(1), &drawing);
        EXPECT_EQ(alive, 1);

        // Copies start empty instead of sharing what one of them would delete.
        GR_DeformedDrawingInfoCache copy(cache);
        EXPECT_TRUE(copy.empty());
        GR_DeformedDrawingInfoCache assigned;
        assigned.setData(new CountedData(alive), GR_Deform::Settings(), OneBone(1), &drawing);
        assigned = cache;
        EXPECT_TRUE(assigned.empty());
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(cache.data(&drawing, GR_Deform::Settings(), OneBone(1)), newer);

        // A null drawing matches nothing.
        cache.setData(new CountedData(alive), GR_Deform::Settings(), OneBone(1), nullptr);
        EXPECT_EQ(cache.data(nullptr, GR_Deform::Settings(), OneBone(1)), nullptr);
        cache.setData(new CountedData(alive), GR_Deform::Settings(), OneBone(1), &drawing);
    }
    EXPECT_EQ(alive, 0);
}

} // namespace gr_deformed_drawing_info_cache_test
