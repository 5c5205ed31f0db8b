// The drawing selection on real drawings of the tool manager's current cell: what a pick, a whole layer, a
// node or a rubber band selects, groups kept whole, the counts and widths menus ask for, the stored record
// written and read back (also around an edit, through the change listener) and the manager's selection
// object with its backup.

#include "DT_DrawingSelection.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_Segment2d.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "VS_Matrix.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace dt_drawing_selection_test
{

using namespace draw_tool_fixture;
using Selection = DT_DrawingSelection;

namespace
{
GR_LineStyle const kHairline(GR_LineStyle::Hairline, CM_ColorId_t(3), 1.0f, true);
GR_LineStyle const kOtherHairline(GR_LineStyle::Hairline, CM_ColorId_t(4), 1.0f, true);
GR_LineStyle const kNoLine(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);

GR_BezierPath2d Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    GR_Point2d const* previous = nullptr;
    for (GR_Point2d const& point : points)
    {
        if (previous)
            path.Append(GR_Segment2d(*previous, point));
        previous = &point;
    }
    return path;
}

// Counter-clockwise, so that its inside is side 1, left of the path.
GR_BezierPath2d Square(double x, double y, double side)
{
    return Polyline({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

GR_StrokeData Data(GR_BezierPath2d const& path, GR_LineStyle const& style, int fill = -1)
{
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    if (fill >= 0)
        data.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(CM_ColorId_t(fill)));
    return data;
}

UT_NodePosition Position(std::initializer_list<unsigned int> indices)
{
    UT_NodePosition position;
    for (unsigned int index : indices)
        position.Append(index);
    return position;
}

std::vector<GR_Contour*> FilledContours(GR_Layer const& layer)
{
    std::vector<GR_Contour*> contours;
    for (GR_Contour* c = layer.GetContourBegin(); c != layer.GetContourEnd();
         c = layer.GetNextContour(c, false))
        if (c->GetInsideColor() && !c->IsOutlineContour())
            contours.push_back(c);
    return contours;
}

GR_VectorStroke* StrokeAt(GR_Layer const& layer, std::size_t index)
{
    auto it = layer.GetStrokes().begin();
    std::advance(it, static_cast<long>(index));
    return *it;
}

std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

// The fuzz harness's seeds, written when ZVS_DRAWTOOL_SEEDS names a folder.
void WriteSeed(char const* name, DB_MemFile const& memory)
{
    QByteArray const folder = qgetenv("ZVS_DRAWTOOL_SEEDS");
    if (folder.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(folder) + QLatin1String("/../../SelectionRecord/corpus/") +
               QString::fromLatin1(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<char const*>(memory.GetBuffer()), memory.GetLength());
}
} // namespace

class DrawingSelectionTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
    }

    DT_VectorToolContext& Context() { return *tools->GetVectorToolContext(); }
    GR_DrawingAccess& Access() { return *Context().GetCurrentDrawingAccess(); }

    // A top-level layer holding the strokes given.
    GR_Layer* AddLayer(std::vector<GR_StrokeData> const& strokes)
    {
        GR_DrawingAccess& access = Access();
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
        for (GR_StrokeData const& data : strokes)
            access.Insert(data, layer);
        access.EndOperations(true);
        return layer;
    }

    // A layer at a position under groups made first, holding one filled square.
    GR_Layer* AddLayerAt(UT_NodePosition const& position, double x)
    {
        GR_DrawingAccess& access = Access();
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_LayerNode* const node = access.CreateLayerNodeAt(GR_Layer::eGenericLayer, position);
        GR_Layer* const layer = node ? node->GetLayer() : nullptr;
        if (layer)
            access.Insert(Data(Square(x, 0, 10), kHairline, 5), layer);
        access.EndOperations(true);
        return layer;
    }

    void AddGroupAt(UT_NodePosition const& position)
    {
        GR_DrawingAccess& access = Access();
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.CreateGroupNodeAt(position);
        access.EndOperations(true);
    }

    GR_TextLayer* AddText(double x)
    {
        UT_Node* const root = drawing->GetTextRootnode();
        unsigned int const index = root ? root->CountImmediateChildren() : 0;
        auto* const textLayer = new GR_TextLayer();
        textLayer->SetText(UT_String("Hi"));
        textLayer->translate(GR_Vector2d(x, 0));
        auto* const node = new GR_TextNode(textLayer);
        if (!drawing->InsertTextNodeAt(Position({0, index}), *node))
        {
            delete node;
            return nullptr;
        }
        return textLayer;
    }

    std::vector<unsigned char> Stored(Selection const& selection)
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            selection.Store(Context(), store);
        }
        return Bytes(memory);
    }

    // Writes the selection, lets the edit change the drawing and reads the record back into a new selection.
    template <class Edit>
    Selection RoundTrip(Selection const& selection, Edit edit, bool withListener = false)
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            selection.Store(Context(), store);
        }
        Selection::ChangeListener listener;
        Access().AddListener(&listener);
        edit();
        Access().RemoveListener(&listener);
        memory.Reset();
        Selection restored;
        CPersistentStore store(&memory, true);
        EXPECT_TRUE(restored.Restore(Context(), store, withListener ? &listener : nullptr));
        return restored;
    }

    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(DrawingSelectionTest, AWholeLayerSelectsItsDrawnLinesAndPaintedRegionsOnly)
{
    // Two filled squares with hairlines, a hairline and an invisible stroke: five objects.
    GR_Layer* const layer = AddLayer(
        {Data(Square(0, 0, 10), kHairline, 5), Data(Square(50, 0, 10), kHairline, 6),
         Data(Polyline({{0, 100}, {40, 100}}), kHairline), Data(Polyline({{0, 200}, {40, 200}}), kNoLine)});
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(FilledContours(*layer).size(), 2u);
    Selection selection;
    EXPECT_TRUE(selection.AddToSelection(*layer));
    EXPECT_EQ(selection.CountPrimaryObjects(), 5u);
    EXPECT_TRUE(selection.HasContour());
    EXPECT_TRUE(selection.HasLineStyle());
    EXPECT_FALSE(selection.DetermineIfHasGroups());
    EXPECT_FALSE(selection.IsInSelection(StrokeAt(*layer, 3)));
    EXPECT_TRUE(selection.IsInSelection(StrokeAt(*layer, 2)));

    // Keeping only the regions: their boundaries still count as selected strokes.
    selection.RemoveStyledStrokeFromSelection();
    EXPECT_EQ(selection.CountPrimaryObjects(), 2u);
    EXPECT_FALSE(selection.HasLineStyle());
    EXPECT_TRUE(selection.IsInSelection(StrokeAt(*layer, 0)));
    EXPECT_FALSE(selection.IsInSelection(StrokeAt(*layer, 2)));

    // A layer of invisible strokes without a painted region (which a batch of edits would drop, but a file
    // may hold) leaves no entry.
    auto* const invisible = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(invisible);
    invisible->InsertStroke(Data(Polyline({{0, 300}, {40, 300}}), kNoLine));
    Selection none;
    EXPECT_TRUE(none.AddToSelection(*invisible));
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_TRUE(none.GetBoundingBox().IsEmpty());
}

TEST_F(DrawingSelectionTest, PickingAPieceOfALineTakesTheJoinedPiecesOfItsStyle)
{
    // Three pieces meeting end to end; the third has another colour.
    GR_Layer* const layer =
        AddLayer({Data(Polyline({{0, 0}, {20, 0}}), kHairline), Data(Polyline({{20, 0}, {40, 5}}), kHairline),
                  Data(Polyline({{40, 5}, {60, 0}}), kOtherHairline)});
    ASSERT_EQ(layer->GetStrokeCount(), 3u);
    GR_StyledStrokeData first(StrokeAt(*layer, 0), layer);
    GR_StyledStrokeData second(StrokeAt(*layer, 1), layer);
    GR_StyledStrokeData third(StrokeAt(*layer, 2), layer);
    Selection selection;
    ASSERT_TRUE(selection.AddToSelection(Access(), &first));
    EXPECT_TRUE(selection.IsInSelection(&second));
    EXPECT_FALSE(selection.IsInSelection(&third));
    EXPECT_EQ(selection.CountPrimaryObjects(), 2u);
    EXPECT_TRUE(selection.RemoveFromSelection(Access(), &second));
    EXPECT_TRUE(selection.IsEmpty());
    EXPECT_FALSE(selection.RemoveFromSelection(Access(), &second)) << "nothing left to remove";
}

TEST_F(DrawingSelectionTest, GroupsAreSelectedAndRemovedWhole)
{
    // Top level: a layer, then a group holding two layers and a nested group with one more, then a layer.
    GR_Layer* const below = AddLayerAt(Position({0, 0}), 0);
    AddGroupAt(Position({0, 1}));
    GR_Layer* const a = AddLayerAt(Position({0, 1, 0}), 20);
    GR_Layer* const b = AddLayerAt(Position({0, 1, 1}), 40);
    AddGroupAt(Position({0, 1, 2}));
    GR_Layer* const c = AddLayerAt(Position({0, 1, 2, 0}), 60);
    GR_Layer* const above = AddLayerAt(Position({0, 2}), 80);
    ASSERT_TRUE(below && a && b && c && above);
    ASSERT_EQ(FilledContours(*b).size(), 1u);

    Selection selection;
    GR_SolidContourData pick(FilledContours(*b).front(), b);
    ASSERT_TRUE(selection.AddToSelection(Access(), &pick));
    EXPECT_EQ(selection.m_layerMap.size(), 3u) << "every leaf of the top-level group";
    EXPECT_NE(selection.FindLayer(*c), selection.m_layerMap.end());
    EXPECT_EQ(selection.FindLayer(*above), selection.m_layerMap.end());
    EXPECT_EQ(selection.CountPrimaryObjects(), 1u);
    EXPECT_TRUE(selection.DetermineIfHasGroups());
    std::set<UT_Node const*> nodes;
    selection.GetSelectedPrimaryNodes(nodes);
    EXPECT_EQ(nodes, std::set<UT_Node const*>{drawing->GetNodeAt(Position({0, 1}))});

    GR_SolidContourData other(FilledContours(*below).front(), below);
    ASSERT_TRUE(selection.AddToSelection(Access(), &other));
    EXPECT_EQ(selection.CountPrimaryObjects(), 2u);

    GR_SolidContourData nested(FilledContours(*c).front(), c);
    EXPECT_TRUE(selection.RemoveFromSelection(Access(), &nested));
    EXPECT_EQ(selection.m_layerMap.size(), 1u) << "the group leaves whole";
    EXPECT_EQ(selection.m_layerMap.begin()->first, below);

    // A node that is the last child of its group: only its own leaves, not the layer after the group.
    Selection last;
    EXPECT_TRUE(last.AddToSelection(*drawing->GetNodeAt(Position({0, 1, 2}))));
    EXPECT_EQ(last.m_layerMap.size(), 1u);
    EXPECT_NE(last.FindLayer(*c), last.m_layerMap.end());
    // An empty group has no layer leaf.
    AddGroupAt(Position({0, 3}));
    EXPECT_FALSE(last.AddToSelection(*drawing->GetNodeAt(Position({0, 3}))));
}

TEST_F(DrawingSelectionTest, PageElementsAndDrawingObjectsAreNeverMixed)
{
    GR_Layer* const layer = AddLayer({Data(Polyline({{0, 0}, {20, 0}}), kHairline)});
    GR_PageObj page;
    GR_PageElementObj* const panel = page.CreatePageElement(nullptr);
    GR_PageElementData panelPick(panel);
    GR_StyledStrokeData strokePick(StrokeAt(*layer, 0), layer);

    Selection panels;
    ASSERT_TRUE(panels.AddToSelection(Access(), &panelPick));
    EXPECT_FALSE(panels.AddToSelection(Access(), &strokePick));
    EXPECT_FALSE(panels.HasObjects());
    EXPECT_TRUE(panels.IsInSelection(&panelPick));

    Selection strokes;
    ASSERT_TRUE(strokes.AddToSelection(Access(), &strokePick));
    EXPECT_FALSE(strokes.AddToSelection(Access(), &panelPick));
    EXPECT_FALSE(strokes.HasPageElements());
    EXPECT_FALSE(Selection::IsSelectable(nullptr));
    EXPECT_TRUE(Selection::IsSelectable(&panelPick));
}

TEST_F(DrawingSelectionTest, PageElementContainerKeepsOneZOrderPerElement)
{
    GR_PageObj page;
    GR_PageElementObj* const back = page.CreatePageElement(nullptr);
    GR_PageElementObj* const front = page.CreatePageElement(nullptr);
    GR_PageElementObj loose;

    Selection::PageElementContainer container;
    container.insert(&page, front);
    container.insert(nullptr, &loose);
    container.insert(nullptr, &loose);
    EXPECT_EQ(container.m_byElement.at(front), 1u) << "the page's z-order";
    EXPECT_EQ(container.m_byElement.at(&loose), 2u) << "above the highest held";
    EXPECT_EQ(container.size(), 2u);

    // The other container puts the loose element on the back element's z-order: the map by z-order names
    // each element once, and a shared z-order goes to one of them.
    Selection::PageElementContainer other;
    other.insert(&page, back);
    other.m_byElement[&loose] = 0;
    other.m_byZOrder[0] = &loose;
    container.add(other);
    EXPECT_EQ(container.m_byElement.size(), 3u);
    EXPECT_EQ(container.m_byZOrder.size(), 2u);
    EXPECT_EQ(container.m_byZOrder.count(2u), 0u) << "the loose element's old z-order is gone";

    // Stored, the count and the ids agree: three of each.
    Selection selection;
    selection.AddToSelection(container);
    std::vector<unsigned char> const bytes = Stored(selection);
    DB_MemFile memory;
    memory.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, true);
    int version = 0;
    AS_DrawingKey key;
    unsigned int layers = 0;
    unsigned int texts = 0;
    unsigned int elements = 0;
    store >> version >> key >> layers >> texts >> elements;
    EXPECT_EQ(elements, 3u);
    EXPECT_EQ(memory.GetLength() - memory.GetPos(), 3u * 8u);

    EXPECT_TRUE(container.remove(front));
    EXPECT_FALSE(container.remove(front));
    EXPECT_FALSE(container.containsElement(front));
}

TEST_F(DrawingSelectionTest, LineWidthIsTheLastLayersFirstDrawnLine)
{
    struct Case
    {
        float thickness;
        unsigned int width;
    };
    Case const cases[] = {{7.9f, 7u}, {-3.0f, 0u}, {5e9f, std::numeric_limits<unsigned int>::max()}};
    for (Case const& c : cases)
    {
        GR_Layer* const layer =
            AddLayer({Data(Polyline({{0, 0}, {20, 0}}),
                           GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), c.thickness, true))});
        Selection selection;
        selection.AddToSelection(*layer);
        unsigned int width = 99;
        EXPECT_TRUE(selection.GetLineWidth(width));
        EXPECT_EQ(width, c.width) << c.thickness;
    }
    GR_Layer* const hairline = AddLayer({Data(Polyline({{0, 50}, {20, 50}}), kHairline)});
    Selection thin;
    thin.AddToSelection(*hairline);
    unsigned int width = 99;
    EXPECT_TRUE(thin.GetLineWidth(width));
    EXPECT_EQ(width, 0u);

    // Only invisible strokes selected (through their painted region's boundary): no width.
    GR_Layer* const painted = AddLayer({Data(Square(0, 100, 10), kNoLine, 5)});
    Selection regions;
    regions.AddToSelection(*painted);
    ASSERT_TRUE(regions.HasContour());
    width = 99;
    EXPECT_FALSE(regions.GetLineWidth(width));
    EXPECT_EQ(width, 99u);
}

TEST_F(DrawingSelectionTest, ARubberBandTakesTheLinesItTouchesAndTheRegionsBesideThem)
{
    // An invisible square painted inside, and a visible line elsewhere.
    GR_Layer* const layer =
        AddLayer({Data(Square(0, 0, 10), kNoLine, 5), Data(Polyline({{0, 100}, {40, 100}}), kHairline)});
    Selection selection;
    selection.AddStrokesToSelection(Access(), {StrokeAt(*layer, 0)});
    ASSERT_EQ(selection.m_layerMap.size(), 1u);
    EXPECT_EQ(selection.m_layerMap.begin()->second.first.size(), 1u) << "the painted region";
    EXPECT_TRUE(selection.m_layerMap.begin()->second.second.empty()) << "an invisible stroke is not selected";
    selection.AddStrokesToSelection(Access(), {StrokeAt(*layer, 1)});
    EXPECT_EQ(selection.CountPrimaryObjects(), 2u);
    GR_Box2d const box = selection.GetBoundingBox();
    EXPECT_DOUBLE_EQ(box.GetMin().x, 0.0);
    EXPECT_DOUBLE_EQ(box.GetMax().y, 100.0);
}

TEST_F(DrawingSelectionTest, TheOutlineAndBoxFollowTheSelectionItsLayersAndTheZoom)
{
    // A drag asks for the box and the outline at every move; whatever changed in between, they are what a
    // copy of the selection made afresh gives.
    auto arc = [](double x)
    {
        GR_BezierPath2d path;
        path.Append(GR_Point2d(x, 0), true);
        path.Append(GR_Point2d(x + 20, 30), false);
        path.Append(GR_Point2d(x + 40, 0), true);
        return path;
    };
    GR_Layer* const layer = AddLayer({Data(arc(0), kHairline), Data(arc(100), kHairline)});
    GR_Layer* const other = AddLayer({Data(arc(300), kHairline)});
    Selection selection;
    selection.AddStrokesToSelection(Access(), {StrokeAt(*layer, 0)});
    TracingCanvas canvas(400, 400);
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 400, 400));
    // Zoomed out: ten model units to a pixel, where the curves are flattened coarsely.
    VS_Matrix projection;
    projection.OrthoMatrix(-2000.0f, 2000.0f, -2000.0f, 2000.0f, -1.0f, 1.0f);
    ops.SetProjectionMatrix(projection);
    GR_GraphicOpsCanvas const binding(ops, &canvas);
    auto outline = [&](Selection& drawn)
    {
        canvas.Clear();
        drawn.Draw(ops);
        std::vector<VS_Vector> vertices;
        for (TracingCanvas::Draw const& draw : canvas.m_draws)
            vertices.insert(vertices.end(), draw.vertices.begin(), draw.vertices.end());
        return vertices;
    };
    auto expectFresh = [&](char const* step) -> std::size_t
    {
        SCOPED_TRACE(step);
        Selection fresh = selection;
        std::vector<VS_Vector> const shown = outline(selection);
        std::vector<VS_Vector> const expected = outline(fresh);
        EXPECT_EQ(shown.size(), expected.size());
        EXPECT_FALSE(shown.empty());
        for (std::size_t i = 0; i < std::min(shown.size(), expected.size()); ++i)
            EXPECT_TRUE(shown[i].x == expected[i].x && shown[i].y == expected[i].y) << i;
        GR_Box2d const box = selection.GetBoundingBox();
        GR_Box2d const freshBox = fresh.GetBoundingBox();
        EXPECT_EQ(box.GetMin().x, freshBox.GetMin().x);
        EXPECT_EQ(box.GetMin().y, freshBox.GetMin().y);
        EXPECT_EQ(box.GetMax().x, freshBox.GetMax().x);
        EXPECT_EQ(box.GetMax().y, freshBox.GetMax().y);
        return shown.size();
    };
    expectFresh("first");
    std::size_t const plain = expectFresh("asked again");
    // The operations' own map alone changes what a move's preview is drawn through.
    selection.m_layerMap[layer].second.insert(StrokeAt(*layer, 1));
    EXPECT_GT(expectFresh("a stroke added through the map"), plain);
    EXPECT_EQ(selection.GetBoundingBox().GetMax().x, 140.0);
    selection.AddStrokesToSelection(Access(), {StrokeAt(*other, 0)});
    expectFresh("a stroke of another layer");
    EXPECT_EQ(selection.GetBoundingBox().GetMax().x, 340.0);
    // A path set anew in place, on a selected stroke.
    StrokeAt(*layer, 0)->SetPath(arc(-60));
    expectFresh("a selected path set anew");
    EXPECT_EQ(selection.GetBoundingBox().GetMin().x, -60.0);
    std::size_t const unzoomed = expectFresh("unchanged");
    ops.TransformModel(GR_Matrix2x3::CreateScale(GR_Vector2d(6.0, 6.0)));
    EXPECT_GT(expectFresh("zoomed in"), unzoomed) << "the curves are flattened finer";
    selection.m_layerMap.erase(other);
    expectFresh("a layer dropped");
}

TEST_F(DrawingSelectionTest, AnEmptySelectionStoresItsKeyAndThreeZeroCounts)
{
    Selection selection;
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        EXPECT_FALSE(selection.Store(Context(), store));
    }
    DB_MemFile expected;
    {
        CPersistentStore store(&expected, true);
        store << int(0) << Context().GetCurrentDrawingId() << 0u << 0u << 0u;
    }
    EXPECT_EQ(Bytes(memory), Bytes(expected));
    WriteSeed("empty", memory);

    // A stream older than 64 has no leading version (nor the key's reserved word).
    AS_DrawingKey const key = Context().GetCurrentDrawingId();
    DB_MemFile old;
    {
        CPersistentStore store(&old, true);
        store << key.m_scene << key.m_level << key.m_drawing << key.m_id << 0u << 0u << 0u;
    }
    CPersistentStore store(&old, true);
    store.SetFileVersion(63);
    Selection restored;
    EXPECT_TRUE(restored.Restore(Context(), store, nullptr));
    EXPECT_EQ(old.GetPos(), old.GetLength());
}

TEST_F(DrawingSelectionTest, StoreAndRestoreOnAnUnchangedDrawingGiveTheSameSelection)
{
    GR_Layer* const layer =
        AddLayer({Data(Square(0, 0, 10), kHairline, 5), Data(Square(50, 0, 10), kNoLine, 6),
                  Data(Polyline({{0, 100}, {40, 100}}), kHairline)});
    AddGroupAt(Position({0, 1}));
    GR_Layer* const grouped = AddLayerAt(Position({0, 1, 0}), 200);
    GR_TextLayer* const text = AddText(300);
    ASSERT_TRUE(layer && grouped && text);
    Selection selection;
    selection.AddToSelection(*layer);
    selection.AddToSelection(*grouped);
    selection.AddToSelection(*text);
    ASSERT_EQ(selection.CountPrimaryObjects(), 5u);

    Selection const restored = RoundTrip(selection, [] {});
    EXPECT_EQ(restored.m_layerMap, selection.m_layerMap);
    EXPECT_EQ(restored.m_textLayers, selection.m_textLayers);
    EXPECT_EQ(Stored(restored), Stored(selection));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        EXPECT_TRUE(selection.Store(Context(), store));
    }
    WriteSeed("layers-group-text", memory);

    // Written for another drawing: nothing of the strokes or texts comes back.
    GR_VectorDrawingObj* const other = MakeDrawing(1);
    ASSERT_NE(other, drawing);
    memory.Reset();
    CPersistentStore store(&memory, true);
    Selection elsewhere;
    EXPECT_TRUE(elsewhere.Restore(Context(), store, nullptr));
    EXPECT_TRUE(elsewhere.IsEmpty());
}

// The record's stroke block is what StoreStrokes writes of the containers GetSelection makes, whatever the
// selection mixes: filled regions whose boundary strokes are selected too, strokes picked one by one in any
// order, layers in groups and layers whose map order is not their order in the drawing.
TEST_F(DrawingSelectionTest, TheRecordsStrokeBlockIsThatOfTheSelectionsContainers)
{
    auto const throughContainers = [this](Selection const& selection)
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            if (store.GetFileVersion() >= 64)
                store << int(0);
            Selection::ConstStrokeDataMap map;
            if (!selection.m_layerMap.empty())
                selection.GetSelection(map);
            Selection::StoreStrokes(Context(), store, map);
            store << 0u << 0u;
        }
        return Bytes(memory);
    };
    GR_Layer* const squares = AddLayer(
        {Data(Square(0, 0, 10), kHairline, 5), Data(Square(5, 5, 10), kHairline, 6),
         Data(Polyline({{-5, 3}, {30, 3}}), kHairline), Data(Polyline({{0, 100}, {40, 100}}), kNoLine)});
    std::vector<GR_Layer*> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(
            AddLayer({Data(Polyline({{0.0, 200.0 + 10 * i}, {40.0, 200.0 + 10 * i}}), kHairline),
                      Data(Polyline({{20.0, 190.0 + 10 * i}, {20.0, 215.0 + 10 * i}}), kHairline)}));
    AddGroupAt(Position({0, 1}));
    GR_Layer* const grouped = AddLayerAt(Position({0, 1, 0}), 400);
    ASSERT_TRUE(squares && grouped);
    for (GR_Layer* const layer : lines)
        ASSERT_NE(layer, nullptr);

    std::vector<Selection> cases(5);
    cases[1].AddToSelection(*squares);
    // The squares' regions with some of their boundary strokes, picked last first.
    cases[2].AddToSelection(*squares);
    cases[2].RemoveStyledStrokeFromSelection();
    std::set<GR_VectorStroke*> picked;
    for (std::size_t i = squares->GetStrokeCount(); i-- > 0;)
        if (i % 2 == 0)
            picked.insert(StrokeAt(*squares, i));
    cases[2].AddStrokesToSelection(Access(), picked);
    // Every layer, the grouped one among them, and the crossing lines' pieces one by one.
    for (GR_Layer* const layer : lines)
        cases[3].AddToSelection(*layer);
    cases[3].AddToSelection(*grouped);
    cases[3].AddToSelection(*squares);
    std::set<GR_VectorStroke*> pieces;
    for (GR_Layer* const layer : lines)
        for (GR_VectorStroke* const stroke : layer->GetStrokes())
            pieces.insert(stroke);
    cases[4].AddStrokesToSelection(Access(), pieces);
    ASSERT_TRUE(cases[0].IsEmpty());
    for (std::size_t i = 1; i < cases.size(); ++i)
        ASSERT_FALSE(cases[i].IsEmpty()) << i;
    ASSERT_GT(cases[3].m_layerMap.size(), 6u);

    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(Stored(cases[i]), throughContainers(cases[i])) << "selection " << i;
}

// A move's records of the selected strokes, by matrix: each stroke's own data with its path taken by the
// matrix and neither side painted, one stroke region each, in the order the selection holds the strokes.
TEST_F(DrawingSelectionTest, TheMovedRecordsAreTheStrokesDataUnderTheMatrix)
{
    GR_Layer* const layer =
        AddLayer({Data(Square(0, 0, 10), kHairline), Data(Polyline({{0, 100}, {40, 130}}), kHairline),
                  Data(Polyline({{0, 200}, {40, 200}}), kOtherHairline)});
    ASSERT_NE(layer, nullptr);
    Selection selection;
    std::set<GR_VectorStroke*> strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
    selection.AddStrokesToSelection(Access(), strokes);
    ASSERT_EQ(selection.m_layerMap.size(), 1u);
    Selection::StrokeSet const& held = selection.m_layerMap.begin()->second.second;
    ASSERT_TRUE(selection.m_layerMap.begin()->second.first.empty());
    ASSERT_EQ(held.size(), layer->GetStrokeCount());

    GR_Matrix2x3 const none;
    GR_Matrix2x3 const moved = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-40.5, 17.25));
    GR_Matrix2x3 const scaled = GR_Matrix2x3::CreateScale(GR_Vector2d(2.0, 0.5));
    for (GR_Matrix2x3 const* const matrix : {&none, &moved, &scaled})
    {
        DT_SelectionManipulator manipulator;
        DT_SelectionManipulator::StrokeMap records;
        if (matrix == &none)
            manipulator.GetOriginalStrokes(selection, records);
        else
            manipulator.GetTransformedStrokes(selection, records, *matrix);
        ASSERT_EQ(records.size(), 1u);
        Selection::StrokeDataContainer const& container = records.begin()->second;
        EXPECT_EQ(records.begin()->first, UT_NodePosition(layer->GetNode()));
        ASSERT_EQ(container.strokes.size(), held.size());
        ASSERT_EQ(container.regions.size(), held.size());
        std::size_t i = 0;
        for (GR_VectorStroke const* const stroke : held)
        {
            GR_StrokeData expected;
            stroke->GetStrokeData(expected);
            expected.SetColor(GR_StrokeData::FirstSide, UT_SharedPtr<GR_Color>());
            expected.SetColor(GR_StrokeData::SecondSide, UT_SharedPtr<GR_Color>());
            expected.GetPath() *= *matrix;
            ASSERT_NE(container.strokes[i], nullptr);
            EXPECT_TRUE(*container.strokes[i] == expected) << "stroke " << i;
            ++i;
        }
        std::uint32_t index = 0;
        for (Selection::Region const& region : container.regions)
        {
            EXPECT_TRUE(region.stroke);
            EXPECT_EQ(region.indices, std::set<std::uint32_t>{index++});
        }
        DT_SelectionManipulator::ClearContainer(records);
    }
}

TEST_F(DrawingSelectionTest, WithoutADrawingTheRecordIsReadThroughAndNothingChanges)
{
    // The record sits inside the tool manager's snapshot: on an empty cell it must still be read whole, so
    // that what follows it is read where it is.
    GR_Layer* const layer = AddLayer({Data(Square(0, 0, 10), kHairline, 5)});
    GR_TextLayer* const text = AddText(300);
    Selection selection;
    selection.AddToSelection(*layer);
    selection.AddToSelection(*text);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        selection.Store(Context(), store);
        store << 777;
    }
    Select(vectorLevel, 5);
    ASSERT_EQ(Context().GetDrawingObj(), nullptr);
    memory.Reset();
    CPersistentStore store(&memory, true);
    Selection kept = selection;
    EXPECT_FALSE(kept.Restore(Context(), store, nullptr));
    EXPECT_EQ(kept.m_layerMap, selection.m_layerMap);
    int after = 0;
    store >> after;
    EXPECT_EQ(after, 777);
}

TEST_F(DrawingSelectionTest, StrokesAreFoundByPathAndRegionsByTheStrokesAroundThem)
{
    // Two strokes on one path (a batch of edits merges them, a file may hold them): a selected second
    // one restores to the first of them in the layer.
    GR_BezierPath2d const line = Polyline({{0, 100}, {40, 100}});
    auto* const raw = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(raw);
    raw->InsertStroke(Data(line, kHairline));
    GR_VectorStroke* const twin = raw->InsertStroke(Data(line, kOtherHairline));
    Selection twins;
    GR_StyledStrokeData pick(twin, raw);
    ASSERT_TRUE(twins.AddToSelection(Access(), &pick));
    Selection const found = RoundTrip(twins, [] {});
    ASSERT_EQ(found.m_layerMap.size(), 1u);
    EXPECT_EQ(found.m_layerMap.begin()->second.second, std::set<GR_VectorStroke*>{StrokeAt(*raw, 0)});

    // Two squares side by side sharing no stroke, and a line.
    GR_Layer* const layer = AddLayer(
        {Data(Square(0, 0, 10), kHairline, 5), Data(Square(50, 0, 10), kHairline, 6), Data(line, kHairline)});
    ASSERT_EQ(layer->GetStrokeCount(), 3u);

    // The edit erases the first square's stroke: its region is not restored, the rest is.
    Selection selection;
    selection.AddToSelection(*layer);
    ASSERT_EQ(selection.CountPrimaryObjects(), 2u + 3u);
    GR_VectorStroke* const erased = StrokeAt(*layer, 0);
    Selection const after = RoundTrip(selection,
                                      [&]
                                      {
                                          Access().BeginOperations(GR_DrawingAccess::eNormalFill);
                                          Access().Erase(erased);
                                          Access().EndOperations(true);
                                      });
    ASSERT_EQ(after.m_layerMap.size(), 1u);
    auto const& entry = after.m_layerMap.begin()->second;
    EXPECT_EQ(entry.first.size(), 1u);
    EXPECT_EQ(entry.second.size(), 2u) << "the second square's line and the line";
}

TEST_F(DrawingSelectionTest, TheChangeListenerFollowsLayersThroughAnEdit)
{
    GR_Layer* const first = AddLayer({Data(Polyline({{0, 0}, {20, 0}}), kHairline)});
    GR_Layer* const second = AddLayer({Data(Polyline({{0, 50}, {20, 50}}), kHairline)});
    GR_TextLayer* const text = AddText(300);
    Selection selection;
    selection.AddToSelection(*first);
    selection.AddToSelection(*second);
    selection.AddToSelection(*text);

    // A layer goes in under both, then the first is erased: the second is found one place up, and the
    // text layer, whose tree no layer event touches, where it was.
    Selection const restored = RoundTrip(
        selection,
        [&]
        {
            Access().BeginOperations(GR_DrawingAccess::eNormalFill);
            GR_Layer* const bottom = Access().CreateLayerUnder(GR_Layer::eGenericLayer, nullptr);
            Access().Insert(Data(Polyline({{0, 90}, {20, 90}}), kHairline), bottom);
            Access().Erase(first);
            Access().EndOperations(true);
        },
        true);
    ASSERT_EQ(restored.m_layerMap.size(), 1u);
    EXPECT_EQ(restored.m_layerMap.begin()->first, second);
    EXPECT_EQ(UT_NodePosition(second->GetNode()), Position({0, 1}));
    EXPECT_EQ(restored.m_textLayers, std::vector<GR_TextLayer*>{text});

    // Without the listener the old positions name other layers, whose strokes do not match.
    Selection const lost =
        RoundTrip(restored,
                  [&]
                  {
                      Access().BeginOperations(GR_DrawingAccess::eNormalFill);
                      GR_Layer* const bottom = Access().CreateLayerUnder(GR_Layer::eGenericLayer, nullptr);
                      Access().Insert(Data(Polyline({{0, 95}, {20, 95}}), kHairline), bottom);
                      Access().EndOperations(true);
                  });
    EXPECT_TRUE(lost.m_layerMap.empty());
}

TEST_F(DrawingSelectionTest, PageElementsComeBackOnAPageAndAreReadPastElsewhere)
{
    // The page level's cell, whose drawing is a page.
    Select(pageLevel, 0);
    AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
    ASSERT_NE(cell, nullptr);
    cell->CreateDrawing();
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    auto* const page = dynamic_cast<GR_PageObj*>(cell->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    GR_PageElementObj* const panel = page->CreatePageElement(nullptr);
    GR_PageElementObj* const bubble = page->CreatePageElement(nullptr);
    DT_ToolContext& context = *tools->GetCurrentToolContext();
    ASSERT_EQ(context.GetDrawingObj(), page);

    Selection selection;
    selection.AddToSelection(bubble);
    selection.AddToSelection(panel);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        EXPECT_TRUE(selection.Store(context, store));
        store << 12345;
    }
    WriteSeed("page-elements", memory);
    {
        memory.Reset();
        CPersistentStore store(&memory, true);
        Selection restored;
        EXPECT_TRUE(restored.Restore(context, store, nullptr));
        EXPECT_EQ(restored.m_pageElements.m_byZOrder,
                  (std::map<std::uint32_t, GR_PageElementObj*>{{0u, panel}, {1u, bubble}}));
    }

    // On the vector level's drawing the ids are read past and nothing is selected.
    Select(vectorLevel, 0);
    ASSERT_EQ(Context().GetDrawingObj(), drawing);
    memory.Reset();
    CPersistentStore store(&memory, true);
    Selection restored;
    EXPECT_TRUE(restored.Restore(Context(), store, nullptr));
    EXPECT_TRUE(restored.IsEmpty());
    int after = 0;
    store >> after;
    EXPECT_EQ(after, 12345);
}

TEST_F(DrawingSelectionTest, TopographyKeepsOnlyRegionsWhoseStrokesWereFound)
{
    GR_VectorStroke* const a = reinterpret_cast<GR_VectorStroke*>(0x10);
    GR_VectorStroke* const c = reinterpret_cast<GR_VectorStroke*>(0x30);
    Selection::ConstStrokeDataContainer container;
    container.strokes = {a, nullptr, c};
    container.regions = {{{0, 2}, false}, {{0, 1}, false}, {{2}, true}, {{7}, true}};
    Selection::RemoveUnrestoredStrokes(container);
    EXPECT_EQ(container.strokes, (std::vector<GR_VectorStroke*>{a, c}));
    EXPECT_EQ(container.regions, (std::set<Selection::Region>{{{0, 1}, false}, {{1}, true}}));

    // Regions without an index are not read back; equal regions merge.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store << 3u << true << 0u << false << 1u << 4u << false << 1u << 4u;
    }
    memory.Reset();
    CPersistentStore store(&memory, true);
    std::set<Selection::Region> regions{{{9}, true}};
    Selection::RestoreTopography(store, regions);
    EXPECT_EQ(regions, (std::set<Selection::Region>{{{4}, false}}));
}

TEST_F(DrawingSelectionTest, EveryTruncatedRecordFailsWithTheStorageError)
{
    GR_Layer* const layer =
        AddLayer({Data(Square(0, 0, 10), kHairline, 5), Data(Polyline({{0, 100}, {40, 100}}), kHairline)});
    GR_TextLayer* const text = AddText(300);
    Selection selection;
    selection.AddToSelection(*layer);
    selection.AddToSelection(*text);
    std::vector<unsigned char> const bytes = Stored(selection);
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        DB_MemFile memory;
        memory.Write(bytes.data(), static_cast<unsigned int>(size));
        memory.Reset();
        CPersistentStore store(&memory, true);
        Selection restored;
        EXPECT_THROW(restored.Restore(Context(), store, nullptr), DB_Exception) << size;
    }
}

class SelectionBackupTest : public DrawingSelectionTest
{
};

TEST_F(SelectionBackupTest, TheBackupBringsBackTheLastNonEmptySelection)
{
    GR_Layer* const layer = AddLayer({Data(Polyline({{0, 0}, {20, 0}}), kHairline)});
    DT_Selection selection;
    selection.GetPaintedZoneSelection().AddToSelection(*layer);
    selection.Backup(Context());
    ASSERT_TRUE(selection.HasBackup());
    selection.Clear();
    ASSERT_TRUE(selection.Empty());
    selection.Restore(Context());
    EXPECT_EQ(selection.GetPaintedZoneSelection().CountPrimaryObjects(), 1u);
    selection.Restore(Context());
    EXPECT_EQ(selection.GetPaintedZoneSelection().CountPrimaryObjects(), 1u) << "restored twice, the same";

    // Backing up an empty selection drops the older backup.
    selection.Clear();
    selection.Backup(Context());
    EXPECT_FALSE(selection.HasBackup());
    selection.Restore(Context());
    EXPECT_TRUE(selection.Empty());
}

} // namespace dt_drawing_selection_test
