#include "GR_PickingColorTransform.h"

#include "GR_PickableObj.h"
#include "GR_Point2d.h"

#include <gtest/gtest.h>

#include <utility>

namespace gr_picking_color_transform_test
{

namespace
{
// Counts the pickables alive, so that the transform's ownership shows.
struct Counted : GR_ManipulableObj
{
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }
    int& m_alive;
};
} // namespace

TEST(GR_PickingColorTransform, NumbersAndColoursConvertBothWays)
{
    struct Case
    {
        std::size_t number;
        VS_RGBA colour;
    };
    Case const cases[] = {
        {1, VS_RGBA(1, 0, 0, 255)},
        {255, VS_RGBA(255, 0, 0, 255)},
        {256, VS_RGBA(0, 1, 0, 255)},
        {65535, VS_RGBA(255, 255, 0, 255)},
        {65536, VS_RGBA(0, 0, 1, 255)},
        {0xABCDEF, VS_RGBA(0xEF, 0xCD, 0xAB, 255)},
        {0xFFFFFF, VS_RGBA(255, 255, 255, 255)},
        // Codes have 24 bits: a larger number would wrap onto another object, so it draws as nothing.
        {0x1000000, VS_RGBA(0, 0, 0, 255)},
        {0x1000001, VS_RGBA(0, 0, 0, 255)},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(GR_PickingColorTransform::ColorOfNumber(c.number), c.colour) << c.number;
        if (c.number <= GR_PickingColorTransform::kMaxPickableCount)
        {
            EXPECT_EQ(GR_PickingColorTransform::NumberOfColor(c.colour), c.number);
        }
    }
    // Alpha does not take part in the number.
    EXPECT_EQ(GR_PickingColorTransform::NumberOfColor(VS_RGBA(3, 0, 0, 0)), 3u);
}

TEST(GR_PickingColorTransform, EachObjectIsDrawnInTheColourOfItsPlaceInTheList)
{
    GR_PickingColorTransform picking;
    EXPECT_EQ(picking.GetColor(), VS_RGBA());
    auto* first = new GR_TextLayerData(nullptr);
    auto* second = new GR_PageElementData(nullptr);
    auto* third = new GR_AnchorData<GR_Point2d>(GR_Point2d(1, 2));

    GR_PickingColorTransform::Context const outer = picking.BeginPickableObj(first);
    EXPECT_EQ(outer.m_previous, VS_RGBA());
    EXPECT_EQ(picking.GetColor(), VS_RGBA(1, 0, 0, 255));
    // Whatever is drawn takes the pick colour, untouched by factors.
    picking.m_factors[0] = 0.0f;
    EXPECT_EQ(picking.ApplyColorTransform(VS_RGBA(9, 9, 9, 9)), VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(picking.ApplyColorTransform(VS_RGBA(9, 9, 9, 9), CM_ColorId_t(4)), VS_RGBA(1, 0, 0, 255));

    // Nested objects restore the enclosing colour when they end.
    GR_PickingColorTransform::Context const inner = picking.BeginPickableObj(second);
    EXPECT_EQ(picking.GetColor(), VS_RGBA(2, 0, 0, 255));
    picking.EndPickableObj(inner);
    EXPECT_EQ(picking.GetColor(), VS_RGBA(1, 0, 0, 255));
    picking.EndPickableObj(outer);
    EXPECT_EQ(picking.GetColor(), VS_RGBA());
    picking.BeginPickableObj(third);
    EXPECT_EQ(picking.GetColor(), VS_RGBA(3, 0, 0, 255));

    // Reading back: 1-based, the background and numbers past the list give nothing.
    EXPECT_EQ(picking.At(VS_RGBA(1, 0, 0, 255)), first);
    EXPECT_EQ(picking.At(VS_RGBA(2, 0, 0, 0)), second);
    EXPECT_EQ(picking.At(std::size_t(3)), third);
    EXPECT_EQ(picking.At(VS_RGBA(0, 0, 0, 255)), nullptr);
    EXPECT_EQ(picking.At(VS_RGBA(4, 0, 0, 255)), nullptr);
    EXPECT_EQ(picking.At(VS_RGBA(1, 1, 0, 255)), nullptr);
    EXPECT_EQ(picking.GetPickableCount(), 3u);

    // A picked object tells its kind by its type.
    auto* anchor = dynamic_cast<GR_AnchorData<GR_Point2d>*>(picking.At(std::size_t(3)));
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->GetData(), GR_Point2d(1, 2));
    EXPECT_EQ(dynamic_cast<GR_TextLayerData*>(picking.At(std::size_t(2))), nullptr);
    EXPECT_NE(dynamic_cast<GR_ManipulableObj*>(picking.At(std::size_t(2))), nullptr);
}

TEST(GR_PickingColorTransform, TheListOwnsItsObjects)
{
    int alive = 0;
    {
        GR_PickingColorTransform picking;
        picking.BeginPickableObj(new Counted(alive));
        picking.BeginPickableObj(nullptr);
        picking.BeginPickableObj(new Counted(alive));
        EXPECT_EQ(alive, 2);
        // A null object keeps its number and picks as nothing.
        EXPECT_EQ(picking.At(std::size_t(2)), nullptr);
        EXPECT_NE(picking.At(std::size_t(3)), nullptr);

        picking.ClearPickingObjCol();
        EXPECT_EQ(alive, 0);
        EXPECT_EQ(picking.GetPickableCount(), 0u);
        EXPECT_EQ(picking.GetColor(), VS_RGBA());
        EXPECT_EQ(picking.At(std::size_t(1)), nullptr);

        // Numbering starts again.
        picking.BeginPickableObj(new Counted(alive));
        EXPECT_EQ(picking.GetColor(), VS_RGBA(1, 0, 0, 255));
    }
    EXPECT_EQ(alive, 0);
}

TEST(GR_PickableObj, PickedDrawingObjectsCompareByWhatTheyName)
{
    auto* contour = reinterpret_cast<GR_Contour*>(0x10);
    auto* layer = reinterpret_cast<GR_Layer*>(0x20);
    auto* otherLayer = reinterpret_cast<GR_Layer*>(0x30);
    EXPECT_EQ(GR_SolidContourData(contour, layer), GR_SolidContourData(contour, layer));
    EXPECT_FALSE(GR_SolidContourData(contour, layer) == GR_SolidContourData(contour, otherLayer));
    auto* stroke = reinterpret_cast<GR_VectorStroke*>(0x40);
    GR_StyledStrokeData const line(stroke, layer);
    EXPECT_EQ(line.GetStroke(), stroke);
    EXPECT_EQ(line.GetLayer(), layer);
    EXPECT_FALSE(line == GR_StyledStrokeData(nullptr, layer));

    GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>> handle({GR_Point2d(1, 1), GR_Point2d(2, 3)});
    GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>> copy(handle);
    EXPECT_EQ(copy.GetData().second, GR_Point2d(2, 3));
}

} // namespace gr_picking_color_transform_test
