// A closed outline whose only fill is the colour on one of its sides, whichever way the outline turns and
// whichever side holds it (as other programs' files and tools written from the guide's recipe make it):
// the region it encloses is filled once the drawing has been through an import or an edit, and stays so
// through a redraw, a save and a read back.
#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_Merge.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorDrawingObjFriend.h"
#include "GR_VectorStroke.h"
#include "TestShapes.h"
#include "VectorEditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace gr_one_sided_fill_test
{
using namespace drawing_test;

namespace
{
CM_ColorId_t const kFill(41);

// The fills of the layer's inside regions, by colour id (0 for an unpainted region).
std::vector<long long> InsideFills(GR_Layer& layer)
{
    layer.UpdateTopology();
    std::vector<long long> fills;
    for (GR_Contour* contour = layer.GetContourBegin(); contour;
         contour = layer.GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            fills.push_back(contour->GetInsideColor() ? contour->GetInsideColor()->GetColorID().AsInt64()
                                                      : 0);
    return fills;
}

// Those of every layer of the drawing, in layer order.
std::vector<long long> InsideFills(GR_VectorDrawingObj& drawing)
{
    std::vector<long long> fills;
    for (int i = 0; i < drawing.GetLayerCount(); ++i)
        for (long long const fill : InsideFills(*drawing.GetLayerAt(i)))
            fills.push_back(fill);
    return fills;
}

Points Reversed(Points points)
{
    // The control points of a cubic stay between its ends when the order is turned round.
    std::reverse(points.begin(), points.end());
    return points;
}

// A drawing of one layer holding the ring, put in as a reader of a file puts strokes in: straight into the
// layer, the regions to be found from the sides.
std::unique_ptr<GR_VectorDrawingObj> Ring(Points const& outline, GR_StrokeData::StrokeSide side)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    GR_Layer* const layer = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eSwfImportLayer);
    drawing->AppendLayer(layer);
    GR_StrokeData data =
        Stroke(PathOf(outline), GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(5), 1.0f, true));
    data.SetColor(side, GR_Color::CreateWith(kFill));
    GR_LayerFriend::InsertInLayer(layer, data);
    return drawing;
}

std::unique_ptr<GR_VectorDrawingObj> ReadBack(GR_VectorDrawingObj const& drawing)
{
    std::vector<unsigned char> const bytes = BytesOfDrawing(drawing);
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    auto read = std::make_unique<GR_VectorDrawingObj>();
    read->Load(store);
    return read;
}
} // namespace

TEST(OneSidedFillTest, TheRegionAClosedOutlineEnclosesKeepsItsOnlyFillByEveryRoute)
{
    ScopedEngine const engine;
    Points const ccw = Circle(GR_Point2d(0, 0), 100);
    struct Route
    {
        char const* name;
        std::function<std::vector<long long>(std::unique_ptr<GR_VectorDrawingObj>&)> run;
    };
    std::vector<Route> const routes = {
        {"the check and merge of an import, a redraw and a read back",
         [](std::unique_ptr<GR_VectorDrawingObj>& d)
         {
             // As the import leaves a drawing: merged at once when its colours are not coherent.
             GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(d.get());
             if (!GR_VectorDrawingObjFriend::IsDrawingColorCoherent(d.get()))
             {
                 GR_DrawingAccess access(nullptr);
                 access.SetCurrentDrawing(d.get());
             }
             std::vector<long long> const merged = InsideFills(*d);
             d = ReadBack(*d);
             EXPECT_EQ(InsideFills(*d), merged);
             // Taken up by an editor later (the merge of a coherent drawing comes then).
             GR_DrawingAccess access(nullptr);
             access.SetCurrentDrawing(d.get());
             EXPECT_EQ(InsideFills(*d), merged);
             return merged;
         }},
        {"an edit beside it",
         [](std::unique_ptr<GR_VectorDrawingObj>& d)
         {
             GR_DrawingAccess access(nullptr);
             access.SetCurrentDrawing(d.get());
             access.BeginOperations(GR_DrawingAccess::eNormalFill);
             access.Insert(Stroke(PathOf(Line({{300, 300}, {400, 320}}))), d->GetLayerAt(0));
             access.EndOperations(true);
             std::vector<long long> const edited = InsideFills(*d);
             d = ReadBack(*d);
             EXPECT_EQ(InsideFills(*d), edited);
             return edited;
         }},
    };
    for (bool const clockwise : {false, true})
        for (GR_StrokeData::StrokeSide const side : {GR_StrokeData::FirstSide, GR_StrokeData::SecondSide})
            for (Route const& route : routes)
            {
                std::unique_ptr<GR_VectorDrawingObj> drawing = Ring(clockwise ? Reversed(ccw) : ccw, side);
                EXPECT_EQ(route.run(drawing), std::vector<long long>{kFill.AsInt64()})
                    << route.name << ", " << (clockwise ? "clockwise" : "counter-clockwise") << ", side "
                    << static_cast<int>(side);
            }
}

// A region painted in a layer of its own under the layer of its outline (as the paint tool paints inside a
// shape, and as a movie brings the two back as two shape layers): the fill's boundary and the outline lie on
// one path, so once the import's merge joins the layers one of the two goes, and the region keeps its fill
// whichever of them stays, through a read back and a later merge.
TEST(OneSidedFillTest, AFillUnderItsOutlineOnTheSamePathStaysWhenTheMergeJoinsTheirLayers)
{
    ScopedEngine const engine;
    Points const ccw = Circle(GR_Point2d(0, 0), 100);
    for (bool const clockwise : {false, true})
        for (GR_StrokeData::StrokeSide const side : {GR_StrokeData::FirstSide, GR_StrokeData::SecondSide})
        {
            SCOPED_TRACE(std::string(clockwise ? "clockwise" : "counter-clockwise") + ", side " +
                         std::to_string(static_cast<int>(side)));
            GR_BezierPath2d const path = PathOf(clockwise ? Reversed(ccw) : ccw);
            auto drawing = std::make_unique<GR_VectorDrawingObj>();
            GR_Layer* const paint = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eSwfImportLayer);
            drawing->AppendLayer(paint);
            GR_StrokeData fill =
                Stroke(path, GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
            fill.SetColor(side, GR_Color::CreateWith(kFill));
            GR_LayerFriend::InsertInLayer(paint, fill);
            GR_Layer* const outline = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eSwfImportLayer);
            drawing->AppendLayer(outline);
            GR_StrokeData line =
                Stroke(path, GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(5), 10.0f, true));
            GR_LayerFriend::InsertInLayer(outline, line);

            GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(drawing.get());
            {
                GR_DrawingAccess access(nullptr);
                access.SetCurrentDrawing(drawing.get());
            }
            ASSERT_EQ(drawing->GetLayerCount(), 1);
            EXPECT_EQ(InsideFills(*drawing), std::vector<long long>{kFill.AsInt64()});
            drawing = ReadBack(*drawing);
            EXPECT_EQ(InsideFills(*drawing), std::vector<long long>{kFill.AsInt64()});
        }
}

} // namespace gr_one_sided_fill_test
