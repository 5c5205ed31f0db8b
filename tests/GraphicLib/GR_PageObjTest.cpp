#include "GR_PageObj.h"
#include "AS_DopeSheetId.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_FileIO.h"
#include "DB_StoreTemplates.h"
#include "DrawingTestSupport.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LayerNode.h"
#include "GR_PageElementObj.h"
#include "GR_PageElementStyle.h"
#include "GR_PageElmPenStyle.h"
#include "GR_PageStyle.h"
#include "GR_SnapData.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorDrawingObjFriend.h"
#include "GR_VectorStroke.h"
#include "PL_FileSpec.h"
#include "PageTestSupport.h"
#include "UT_NodePosition.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace gr_page_obj_test
{

using namespace pagetest;
using drawing_test::Box;

namespace
{

void ExpectBox(GR_Box2d const& box, double x0, double y0, double x1, double y1, char const* what)
{
    ASSERT_FALSE(box.IsEmpty()) << what;
    EXPECT_NEAR(box.GetMin().x, x0, 1e-9) << what;
    EXPECT_NEAR(box.GetMin().y, y0, 1e-9) << what;
    EXPECT_NEAR(box.GetMax().x, x1, 1e-9) << what;
    EXPECT_NEAR(box.GetMax().y, y1, 1e-9) << what;
}

GR_BezierPath2d Polygon(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    path.Append(*points.begin(), true);
    return path;
}

GR_BezierPath2d Rectangle(double x0, double y0, double x1, double y1)
{
    return Polygon({GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x1, y1), GR_Point2d(x0, y1)});
}

// A drawing of one brush layer with the outline of a rectangle, built the way importers build drawings.
GR_VectorDrawingObj* RectangleDrawing(double x0, double y0, double x1, double y1)
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    auto node =
        std::make_unique<GR_LayerNode>(GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eBrushLayer));
    GR_StrokeData data;
    data.SetPath(Rectangle(x0, y0, x1, y1));
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, UT_Id(2), 3.0f, true));
    GR_LayerFriend::InsertInLayer(node->GetLayer(), data);
    UT_NodePosition first;
    first.Append(0);
    first.Append(0);
    EXPECT_TRUE(GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(drawing.get(), first, *node));
    node.release();
    return drawing.release();
}

// Registers a style for the length of a test.
class ScopedStyle
{
public:
    explicit ScopedStyle(std::unique_ptr<GR_PageElementStyle> style) : m_id(style->GetID())
    {
        GR_PageElementStyleRepository::Instance()->AddStyle(std::move(style));
    }
    ~ScopedStyle() { GR_PageElementStyleRepository::Instance()->RemoveStyle(m_id); }
    UT_Id const& Id() const { return m_id; }

private:
    UT_Id m_id;
};

std::vector<UT_Id> IdsOf(std::vector<GR_PageElementObj*> const& elements)
{
    std::vector<UT_Id> ids;
    for (GR_PageElementObj const* e : elements)
        ids.push_back(e->GetID());
    return ids;
}

// A page with three panels (front first: c, b, a) side by side, each showing a small drawing.
struct ThreePanels
{
    ThreePanels()
    {
        a = page.CreatePageElement(RectangleDrawing(0, 0, 10, 10));
        a->SetBBox(Box(0, 0, 100, 100));
        b = page.CreatePageElement(RectangleDrawing(0, 0, 20, 10));
        b->SetBBox(Box(200, 0, 300, 100));
        c = page.CreatePageElement(nullptr);
        c->SetBBox(Box(400, 0, 500, 100));
    }
    GR_PageObj page;
    GR_PageElementObj* a;
    GR_PageElementObj* b;
    GR_PageElementObj* c;
};

} // namespace

// --- page element ---

TEST(GR_PageElementObjTest, NewElementsSitOnTheirDrawingOrTheDefaultBox)
{
    GR_PageElementObj const bare;
    ExpectBox(bare.GetWorldBBox(), 0, 0, GR_PageElementObj::kDefaultSize, GR_PageElementObj::kDefaultSize,
              "bare");
    EXPECT_EQ(bare.GetDrawing(), nullptr);
    EXPECT_EQ(bare.GetStyleID(), UT_Id(-1));
    EXPECT_EQ(bare.GetStyle(), nullptr);

    GR_VectorDrawingObj* drawing = RectangleDrawing(-50, 10, 150, 60);
    GR_PageElementObj const shown(drawing);
    EXPECT_EQ(shown.GetDrawing(), drawing);
    GR_Box2d const box = drawing->GetBox();
    ExpectBox(shown.GetWorldBBox(), box.GetMin().x, box.GetMin().y, box.GetMax().x, box.GetMax().y,
              "drawing");

    GR_PageElementObj const empty(new GR_VectorDrawingObj());
    ExpectBox(empty.GetWorldBBox(), 0, 0, GR_PageElementObj::kDefaultSize, GR_PageElementObj::kDefaultSize,
              "empty");
    EXPECT_NE(bare.GetID(), shown.GetID());
}

TEST(GR_PageElementObjTest, TransformationsMoveTheFrameAndDropCanvasObjects)
{
    drawing_test::RecordingCanvasRegistry registry;
    GR_PageElementObj element(RectangleDrawing(0, 0, 10, 10));
    EXPECT_TRUE(registry.destroyed.empty()) << "a new element has nothing on the canvas yet";
    element.SetBBox(Box(0, 0, 200, 100));
    ExpectBox(element.GetWorldBBox(), 0, 0, 200, 100, "set");
    EXPECT_EQ(registry.destroyed.size(), 1u);
    registry.destroyed.clear();
    std::uint64_t const stamp = element.GetDrawing()->GetModificationStamp();

    element.SetDirty(false);
    element.AddTransformation(GR_Matrix2x3::CreateTranslate(GR_Vector2d(10, -5)), false);
    ExpectBox(element.GetWorldBBox(), 10, -5, 210, 95, "moved");
    EXPECT_EQ(element.GetDrawing()->GetModificationStamp(), stamp) << "the content was not marked";
    EXPECT_TRUE(element.IsDirty());
    ASSERT_EQ(registry.destroyed.size(), 1u);
    EXPECT_EQ(registry.destroyed[0], element.GetCanvasObjId());

    // A quarter turn about the origin: the box turns with the frame.
    element.AddTransformation(GR_Matrix2x3::CreateRotate(std::acos(-1.0) / 2), true);
    ExpectBox(element.GetWorldBBox(), -95, 10, 5, 210, "turned");
    EXPECT_NE(element.GetDrawing()->GetModificationStamp(), stamp);
    EXPECT_TRUE(element.GetDrawing()->IsDrawingModified());

    element.SetBBox(GR_Box2d());
    ExpectBox(element.GetWorldBBox(), -95, 10, 5, 210, "an empty box changes nothing");
}

TEST(GR_PageElementObjTest, PointAndPathHits)
{
    GR_PageElementObj element;
    element.SetBBox(Box(0, 0, 100, 50));
    struct PointCase
    {
        GR_Point2d p;
        double tolerance;
        bool hit;
    };
    PointCase const points[] = {
        {GR_Point2d(50, 25), 0.0, true},   {GR_Point2d(103, 25), 5.0, true},
        {GR_Point2d(103, 25), 2.0, false}, {GR_Point2d(-1, -1), 1.0, false},
        {GR_Point2d(-1, -1), 2.0, true},   {GR_Point2d(500, 500), 30.0, false},
    };
    for (PointCase const& c : points)
        EXPECT_EQ(element.IsIntersecting(c.p, c.tolerance), c.hit)
            << c.p.x << "," << c.p.y << " within " << c.tolerance;

    struct PathCase
    {
        char const* what;
        GR_BezierPath2d lasso;
        bool hit;
    };
    PathCase const paths[] = {
        {"crosses an edge", Rectangle(90, 10, 150, 20), true},
        {"holds the element", Rectangle(-10, -10, 200, 200), true},
        {"lies inside the element", Rectangle(10, 10, 20, 20), true},
        {"beside it", Rectangle(110, 0, 150, 50), false},
        {"empty", GR_BezierPath2d(), false},
    };
    for (PathCase const& c : paths)
        EXPECT_EQ(element.IsIntersecting(c.lasso), c.hit) << c.what;
}

TEST(GR_PageElementObjTest, TheStyleGivesTheFrameAndBackground)
{
    auto triangle =
        std::make_unique<GR_PageElementStyle>(UT_Id(), GR_PageElementStyle::eBubble, UT_String("Tip"));
    triangle->SetFrameContour({Polygon({GR_Point2d(0, 0), GR_Point2d(1, 0), GR_Point2d(0.5, 2)})});
    triangle->SetBackgroundColor(CM_Rgba(10, 20, 30, 0));
    ScopedStyle const style(std::move(triangle));

    GR_PageElementObj element;
    element.SetBBox(Box(0, 0, 100, 50));
    CGraphicOps ops;
    ASSERT_NE(element.GetBackground(ops), nullptr) << "without a style the inside is filled";
    element.SetStyleID(style.Id(), true);
    EXPECT_TRUE(element.IsDirty());
    EXPECT_EQ(element.GetStyle()->GetType(), GR_PageElementStyle::eBubble);
    ExpectBox(element.GetWorldBBox(), 0, 0, 100, 100, "the tip reaches twice the box's height");
    EXPECT_TRUE(element.IsIntersecting(GR_Point2d(50, 90), 0.0));
    EXPECT_FALSE(element.IsIntersecting(GR_Point2d(5, 90), 0.0));
    EXPECT_EQ(element.GetBackground(ops), nullptr) << "a transparent background draws nothing";
    EXPECT_NE(element.GetBorder(ops), nullptr);
    EXPECT_FALSE(element.IsDirty());

    std::vector<GR_BezierPath2d> frame;
    element.GetFrameContour(frame);
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].GetNumPoints(), 4u);
    EXPECT_EQ(frame[0].GetPoint(2), GR_Point2d(50, 100));
}

TEST(GR_PageElementObjTest, BorderFollowsThePenAndIsRebuiltWhenDirty)
{
    GR_PageElementObj element;
    element.SetBBox(Box(0, 0, 100, 50));
    GR_PageElmPenStyle pen;
    pen.SetColor(UT_Id(77), CM_Rgba(1, 2, 3, 255));
    pen.SetLineWidth(8);
    element.SetPenStyle(pen);
    CGraphicOps ops;

    GR_VectorDrawingObj* border = element.GetBorder(ops);
    ASSERT_NE(border, nullptr);
    ASSERT_EQ(border->GetLayerCount(), 1);
    std::vector<GR_StrokeData*> strokes;
    border->GetAllDataStrokes(strokes);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0]->GetLineStyle().GetLineType(), GR_LineStyle::Thick);
    EXPECT_EQ(strokes[0]->GetLineStyle().GetThickness(), 4.0f) << "line thickness is a half-width";
    EXPECT_EQ(strokes[0]->GetLineStyle().GetColorID(), UT_Id(77));
    ExpectBox(strokes[0]->GetPath().GetBox(), 0, 0, 100, 50, "the frame on the page");
    for (GR_StrokeData* s : strokes)
        delete s;
    strokes.clear();

    GR_VectorDrawingObj* background = element.GetBackground(ops);
    ASSERT_NE(background, nullptr);
    background->GetAllDataStrokes(strokes);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_FALSE(strokes[0]->GetLineStyle().GetLineType() == GR_LineStyle::Thick);
    EXPECT_TRUE(strokes[0]->GetColor(GR_StrokeData::FirstSide));
    EXPECT_TRUE(strokes[0]->GetColor(GR_StrokeData::SecondSide));
    for (GR_StrokeData* s : strokes)
        delete s;

    EXPECT_EQ(element.GetBorder(ops), border) << "kept while nothing changed";
    pen.SetLineWidth(0);
    element.SetPenStyle(pen);
    EXPECT_EQ(element.GetBorder(ops), nullptr) << "no width, no border";
    EXPECT_NE(element.GetBackground(ops), nullptr);
}

TEST(GR_PageElementObjTest, PenColourIsReadThroughTheContextsPalettes)
{
    CM_PaletteList palettes;
    AS_DopeSheetId const scene(3);
    palettes.AddNewScene(scene);
    std::list<CM_ColorId_t> const ids = palettes.GetOrAddColor(scene, CM_Rgba(200, 100, 50, 255));
    ASSERT_FALSE(ids.empty());
    CGraphicOps ops;
    ops.AttachPalettes(&palettes, scene);
    GR_PageElmPenStyle pen;
    pen.SetColorFromID(ids.front(), ops);
    EXPECT_EQ(pen.GetColorID(), ids.front());
    EXPECT_EQ(pen.GetColor(), CM_Rgba(200, 100, 50, 255));
}

TEST(GR_PageElementObjTest, DuplicatesAreNewElementsWithCopiedContent)
{
    auto style = std::make_unique<GR_PageElementStyle>();
    UT_Id const styleId = style->GetID();
    GR_PageObj page;
    GR_PageElementObj* element = page.CreatePageElement(RectangleDrawing(0, 0, 30, 40));
    element->SetStyleID(styleId, false);
    element->AddTransformation(GR_Matrix2x3::CreateTranslate(GR_Vector2d(7, 8)), false);
    GR_PageElmPenStyle pen;
    pen.SetLineWidth(5);
    element->SetPenStyle(pen);

    std::unique_ptr<GR_PageElementObj> copy(element->Dupliate());
    EXPECT_NE(copy->GetID(), element->GetID());
    EXPECT_EQ(copy->GetOwner(), nullptr);
    EXPECT_EQ(copy->GetStyleID(), styleId);
    EXPECT_TRUE(copy->GetPenStyle() == pen);
    EXPECT_TRUE(copy->GetMatrix() == element->GetMatrix());
    ASSERT_NE(copy->GetDrawing(), nullptr);
    EXPECT_NE(copy->GetDrawing(), element->GetDrawing());
    EXPECT_EQ(copy->GetDrawing()->GetLayerCount(), 1);
    EXPECT_EQ(ToHex(StoreTagged(*copy->GetDrawing())), ToHex(StoreTagged(*element->GetDrawing())));

    // The copy goes onto the page beside its original.
    copy->SetOwner(&page, true);
    GR_PageElementObj* added = copy.release();
    EXPECT_EQ(page.GetPageElementByID(added->GetID()), added);
    EXPECT_EQ(page.GetOrderList().front(), added->GetID());
}

// --- page ---

TEST(GR_PageObjTest, ElementsAreMappedListedAndDeleted)
{
    ThreePanels t;
    EXPECT_EQ(t.page.GetPageElementCount(), 3u);
    EXPECT_EQ(t.page.GetOrderList(), (std::vector<UT_Id>{t.c->GetID(), t.b->GetID(), t.a->GetID()}));
    EXPECT_EQ(t.a->GetOwner(), &t.page);
    EXPECT_EQ(t.page.GetPageElementByID(t.b->GetID()), t.b);
    EXPECT_EQ(t.page.GetPageElementByID(UT_Id(12345)), nullptr);
    EXPECT_NE(t.page.GetFrameElement(), nullptr);
    EXPECT_EQ(t.page.GetPageElementByID(t.page.GetFrameElement()->GetID()), nullptr)
        << "the frame is no element";

    // Current element.
    EXPECT_EQ(t.page.GetCurrentPageElement(), nullptr);
    EXPECT_TRUE(t.page.SetCurrentPageElement(t.b));
    EXPECT_EQ(t.page.GetCurrentPageElementID(), t.b->GetID());
    GR_PageElementObj foreign;
    EXPECT_FALSE(t.page.SetCurrentPageElement(&foreign));
    EXPECT_FALSE(t.page.SetCurrentPageElementByID(foreign.GetID()));
    EXPECT_EQ(t.page.GetCurrentPageElement(), t.b) << "a refused element leaves the current one";

    // Deleting the current element clears it.
    EXPECT_FALSE(t.page.DeletePageElement(&foreign));
    EXPECT_TRUE(t.page.DeletePageElement(t.b));
    EXPECT_EQ(t.page.GetCurrentPageElement(), nullptr);
    EXPECT_EQ(t.page.GetCurrentPageElementID(), UT_Id(-1));
    EXPECT_EQ(t.page.GetOrderList(), (std::vector<UT_Id>{t.c->GetID(), t.a->GetID()}));
    EXPECT_TRUE(t.page.SetCurrentPageElementByID(UT_Id(-1)));
}

TEST(GR_PageObjTest, AddingKeepsOneElementPerId)
{
    ThreePanels t;
    std::uint64_t const stamp = t.page.GetModificationStamp();
    auto restored = std::make_unique<GR_PageElementObj>();
    EXPECT_TRUE(t.page.AddPageElement(restored.get(), false));
    GR_PageElementObj* unlisted = restored.release();
    EXPECT_EQ(unlisted->GetOwner(), &t.page);
    EXPECT_EQ(t.page.GetOrderList().size(), 3u) << "mapped, not yet listed";
    EXPECT_NE(t.page.GetModificationStamp(), stamp);

    EXPECT_TRUE(t.page.AddPageElement(unlisted, true)) << "adding it again lists it";
    EXPECT_EQ(t.page.GetOrderList().front(), unlisted->GetID());
    EXPECT_TRUE(t.page.AddPageElement(t.a, true));
    EXPECT_EQ(t.page.GetOrderList().size(), 4u) << "an element already listed stays where it is";

    // Another object under an id the page already maps is refused and stays the caller's.
    auto clash = std::make_unique<GR_PageElementObj>();
    ReadFrom(StoreTagged(*t.a), [&clash](CPersistentStore& s) { s.LoadObject(clash.get()); });
    ASSERT_EQ(clash->GetID(), t.a->GetID());
    EXPECT_FALSE(t.page.AddPageElement(clash.get(), true));
    EXPECT_EQ(clash->GetOwner(), nullptr);
    EXPECT_FALSE(clash->SetOwner(&t.page, true));
    EXPECT_EQ(clash->GetOwner(), nullptr);
    EXPECT_EQ(t.page.GetPageElementByID(t.a->GetID()), t.a);
    EXPECT_FALSE(t.page.AddPageElement(nullptr, true));
}

TEST(GR_PageObjTest, StackingCalls)
{
    struct Case
    {
        char const* what;
        bool (GR_PageObj::*call)(GR_PageElementObj const*);
        char target;
        bool changed;
        char const* order; // front first
    };
    Case const cases[] = {
        {"back to front", &GR_PageObj::BringToFront, 'a', true, "acb"},
        {"front to front", &GR_PageObj::BringToFront, 'c', false, "cba"},
        {"middle forward", &GR_PageObj::BringForward, 'b', true, "bca"},
        {"front forward", &GR_PageObj::BringForward, 'c', false, "cba"},
        {"middle backward", &GR_PageObj::SendBackward, 'b', true, "cab"},
        {"back backward", &GR_PageObj::SendBackward, 'a', false, "cba"},
        {"front to back", &GR_PageObj::SendToBack, 'c', true, "bac"},
        {"back to back", &GR_PageObj::SendToBack, 'a', false, "cba"},
    };
    for (Case const& c : cases)
    {
        ThreePanels t;
        auto element = [&t](char name) { return name == 'a' ? t.a : name == 'b' ? t.b : t.c; };
        EXPECT_EQ((t.page.*c.call)(element(c.target)), c.changed) << c.what;
        std::vector<UT_Id> expected;
        for (char const* p = c.order; *p; ++p)
            expected.push_back(element(*p)->GetID());
        EXPECT_EQ(t.page.GetOrderList(), expected) << c.what;
    }

    ThreePanels t;
    EXPECT_EQ(t.page.GetPageElementZOrder(t.a), 0u) << "the back element";
    EXPECT_EQ(t.page.GetPageElementZOrder(t.c), 2u) << "the front element";
    GR_PageElementObj foreign;
    EXPECT_EQ(t.page.GetPageElementZOrder(&foreign), std::numeric_limits<unsigned int>::max());
    EXPECT_FALSE(t.page.BringToFront(&foreign));
    EXPECT_FALSE(t.page.SendToBack(nullptr));
}

TEST(GR_PageObjTest, SelectionDrawingsAndSnapTargets)
{
    ThreePanels t;
    std::vector<GR_PageElementObj*> hit;
    t.page.GetIntersectingPageElements(Rectangle(50, 40, 450, 60), hit);
    EXPECT_EQ(IdsOf(hit), (std::vector<UT_Id>{t.c->GetID(), t.b->GetID(), t.a->GetID()})) << "front first";
    hit.clear();
    t.page.GetIntersectingPageElements(Rectangle(120, 40, 180, 60), hit);
    EXPECT_TRUE(hit.empty());
    EXPECT_TRUE(t.page.IsIntersecting(Rectangle(250, 40, 260, 60)));

    EXPECT_TRUE(t.page.ContainsDrawing(t.a->GetDrawing()));
    GR_VectorDrawingObj elsewhere;
    EXPECT_FALSE(t.page.ContainsDrawing(&elsewhere));
    EXPECT_FALSE(t.page.ContainsDrawing(nullptr));

    GR_SnapData data;
    data.AddTarget(Box(-9, -9, -1, -1));
    t.page.FillSnapData(data, {t.b});
    ASSERT_EQ(data.GetTargets().size(), 3u) << "the frame, then the elements not moved, front first";
    ExpectBox(data.GetTargets()[0], 0, 0, GR_PageElementObj::kDefaultSize, GR_PageElementObj::kDefaultSize,
              "frame");
    ExpectBox(data.GetTargets()[1], 400, 0, 500, 100, "c");
    ExpectBox(data.GetTargets()[2], 0, 0, 100, 100, "a");

    ExpectBox(t.page.GetWorldBBox(), 0, 0, GR_PageElementObj::kDefaultSize, GR_PageElementObj::kDefaultSize,
              "the page");
}

TEST(GR_PageObjTest, OrderListStreamForm)
{
    ThreePanels t;
    Bytes const bytes =
        drawing_test::Written([&t](CPersistentStore& store) { t.page.StoreOrderList(store); });
    ASSERT_EQ(bytes.size(), 4u + 3 * 8);
    EXPECT_EQ(ToHex(Bytes(bytes.begin(), bytes.begin() + 4)), "03 00 00 00");
    std::int64_t first = 0;
    for (int i = 7; i >= 0; --i)
        first = first << 8 | bytes[4 + static_cast<std::size_t>(i)];
    EXPECT_EQ(first, t.c->GetID().AsInt64()) << "front first, as int64";

    // Back again after a reordering.
    t.page.SendToBack(t.c);
    ReadFrom(
        bytes, [&t](CPersistentStore& store) { t.page.UpdateOrderList(store); }, true);
    EXPECT_EQ(t.page.GetOrderList(), (std::vector<UT_Id>{t.c->GetID(), t.b->GetID(), t.a->GetID()}));
}

TEST(GR_PageObjTest, ReadOrderListsKeepEveryElementListedOnce)
{
    ThreePanels t;
    auto idBytes = [](UT_Id const& id)
    {
        Bytes out;
        std::uint64_t v = static_cast<std::uint64_t>(id.AsInt64());
        for (int i = 0; i < 8; ++i, v >>= 8)
            out.push_back(static_cast<unsigned char>(v & 0xFF));
        return out;
    };
    // b, an unknown id, b again: a and c are missing.
    Bytes list = Hex("03 00 00 00");
    for (UT_Id const& id : {t.b->GetID(), UT_Id(4242), t.b->GetID()})
    {
        Bytes const one = idBytes(id);
        list.insert(list.end(), one.begin(), one.end());
    }
    ReadFrom(
        list, [&t](CPersistentStore& store) { t.page.UpdateOrderList(store); }, true);
    EXPECT_EQ(t.page.GetOrderList(), (std::vector<UT_Id>{t.b->GetID(), t.c->GetID(), t.a->GetID()}));

    // A count beyond the bytes fails before anything changes.
    std::string const failure = FailureOf(
        [&]
        {
            ReadFrom(
                Hex("FF FF FF 0F 01 02"), [&t](CPersistentStore& s) { t.page.UpdateOrderList(s); }, true);
        });
    EXPECT_NE(failure, "(no exception)");
    EXPECT_EQ(t.page.GetOrderList().size(), 3u);
}

// --- stored forms ---

TEST(GR_PageStylesTest, PenAndPageStylesHaveFixedLayouts)
{
    GR_PageElmPenStyle pen;
    pen.SetColor(UT_Id::FromWords(0x01020304u, 0), CM_Rgba(0x10, 0x20, 0x30, 0x40));
    pen.SetLineWidth(6);
    EXPECT_EQ(ToHex(StoreTagged(pen)),
              ToHex(Hex("D2 00 | 04 03 02 01 00 00 00 00 | 10 20 30 40 | 06 00 00 00")));

    GR_PageStyle const page(UT_PageFormat(UT_PageFormat::eA4, UT_PageFormat::eLandscape));
    EXPECT_EQ(ToHex(StoreTagged(page)), ToHex(Hex("D1 00 | 06 00 00 00 | 01 00 00 00")));
    GR_PageStyle read;
    EXPECT_EQ(read.pageFormat().format(), UT_PageFormat::eLetter);
    ReadFrom(StoreTagged(page), [&read](CPersistentStore& store) { store.LoadObject(&read); });
    EXPECT_EQ(read.pageFormat().format(), UT_PageFormat::eA4);
    EXPECT_EQ(read.pageFormat().size(), QSize(297, 210));

    for (char const* bad :
         {"D1 00 09 00 00 00 00 00 00 00", "D1 00 00 00 00 00 02 00 00 00", "D1 00 FF FF FF FF 00 00 00 00"})
    {
        std::string const failure =
            FailureOf([&] { ReadFrom(Hex(bad), [&read](CPersistentStore& s) { s.LoadObject(&read); }); });
        EXPECT_NE(failure.find("[E1026]"), std::string::npos) << bad << ": " << failure;
    }
    EXPECT_EQ(read.pageFormat().format(), UT_PageFormat::eA4);
}

TEST(GR_PageStylesTest, ElementStylesRoundTripAndLiveInTheRepository)
{
    GR_PageElementStyle style(UT_Id::FromInt64(0x0AB), GR_PageElementStyle::eBubble, UT_String("Cloud"));
    style.SetBackgroundColor(CM_Rgba(250, 240, 230, 128));
    style.SetFrameContour(
        {Rectangle(0, 0, 1, 1), Polygon({GR_Point2d(0.2, 0), GR_Point2d(0.3, -0.5), GR_Point2d(0.4, 0)})});
    Bytes const bytes = StoreTagged(style);
    EXPECT_EQ(ToHex(Bytes(bytes.begin(), bytes.begin() + 14)), "D0 00 AB 00 00 00 00 00 00 00 01 00 00 00");
    GR_PageElementStyle read;
    ReadFrom(bytes, [&read](CPersistentStore& store) { store.LoadObject(&read); });
    EXPECT_EQ(read.GetID(), UT_Id::FromInt64(0x0AB));
    EXPECT_EQ(read.GetType(), GR_PageElementStyle::eBubble);
    EXPECT_EQ(read.GetName(), UT_String("Cloud"));
    EXPECT_EQ(read.GetBackgroundColor(), CM_Rgba(250, 240, 230, 128));
    ASSERT_EQ(read.GetFrameCountour().size(), 2u);
    EXPECT_TRUE(read.GetFrameCountour()[1] == style.GetFrameCountour()[1]);
    EXPECT_EQ(ToHex(StoreTagged(read)), ToHex(bytes));
    SweepDamage(bytes,
                [](CPersistentStore& store)
                {
                    GR_PageElementStyle scratch;
                    store.LoadObject(&scratch);
                });

    GR_PageElementStyleRepository repository;
    repository.AddStyle(
        std::make_unique<GR_PageElementStyle>(UT_Id(5), GR_PageElementStyle::ePanel, UT_String("A")));
    repository.AddStyle(
        std::make_unique<GR_PageElementStyle>(UT_Id(6), GR_PageElementStyle::eBubble, UT_String("B")));
    repository.AddStyle(
        std::make_unique<GR_PageElementStyle>(UT_Id(5), GR_PageElementStyle::ePanel, UT_String("C")));
    EXPECT_EQ(repository.GetStyle(UT_Id(5))->GetName(), UT_String("C")) << "same id replaces";
    EXPECT_EQ(repository.GetStyles(GR_PageElementStyle::eBubble).size(), 1u);
    EXPECT_TRUE(repository.RemoveStyle(UT_Id(6)));
    EXPECT_FALSE(repository.RemoveStyle(UT_Id(6)));
    EXPECT_EQ(repository.GetStyle(UT_Id(6)), nullptr);
    EXPECT_NE(GR_PageElementStyleRepository::Instance(), nullptr);
}

TEST(GR_PageObjTest, PageFileWrittenReadAndWrittenAgainIsIdentical)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto pathOf = [&dir](char const* name)
    { return PL_FileSpec(UT_String(QDir(dir.path()).filePath(QString::fromUtf8(name)))); };
    auto bytesOf = [](PL_FileSpec const& path)
    {
        QFile file(path.GetFilePath().ToQString());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const data = file.readAll();
        return Bytes(data.begin(), data.end());
    };

    ThreePanels t;
    t.page.SetPageStyle(GR_PageStyle(UT_PageFormat(UT_PageFormat::eA4, UT_PageFormat::ePortrait)));
    t.a->SetStyleID(UT_Id(31), false);
    GR_PageElmPenStyle pen;
    pen.SetColor(UT_Id(2), CM_Rgba(9, 8, 7, 255));
    t.b->SetPenStyle(pen);
    t.b->AddTransformation(GR_Matrix2x3::CreateRotate(0.25), false);
    t.page.SetCurrentPageElement(t.b);

    PL_FileSpec const first = pathOf("Book-1.zpo");
    DB_FileIO::StoreTaggedFile(first, &t.page, DB_FileIO::ePageFile, AS_DopeSheetId(1), nullptr, 0);
    Bytes const written = bytesOf(first);
    // Signature, version "68", kind 4, flag 1, then the page's type id.
    Bytes const head = Hex("5A 6F 72 76 61 6E 65 54 65 63 68 6E 6F 6C 6F 67 69 65 73 49 6E 63 20 00 |"
                           "36 38 00 | 04 00 00 00 | 01 | CE 00");
    ASSERT_GT(written.size(), head.size());
    EXPECT_EQ(ToHex(Bytes(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size()))),
              ToHex(head));

    GR_PageObj read;
    DB_FileIO::LoadTaggedFile(first, &read, DB_FileIO::ePageFile, nullptr);
    EXPECT_EQ(read.GetOrderList(), t.page.GetOrderList());
    EXPECT_EQ(read.GetCurrentPageElementID(), t.b->GetID());
    EXPECT_EQ(read.GetPageStyle().pageFormat().format(), UT_PageFormat::eA4);
    GR_PageElementObj* b = read.GetPageElementByID(t.b->GetID());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetOwner(), &read);
    EXPECT_TRUE(b->GetPenStyle() == pen);
    EXPECT_TRUE(b->GetMatrix() == t.b->GetMatrix());
    EXPECT_EQ(read.GetPageElementByID(t.a->GetID())->GetStyleID(), UT_Id(31));
    EXPECT_EQ(read.GetPageElementByID(t.a->GetID())->GetDrawing()->GetLayerCount(), 1);
    EXPECT_EQ(read.GetPageElementByID(t.c->GetID())->GetDrawing(), nullptr);

    PL_FileSpec const second = pathOf("again.zpo");
    DB_FileIO::StoreTaggedFile(second, &read, DB_FileIO::ePageFile, AS_DopeSheetId(1), nullptr, 0);
    EXPECT_EQ(ToHex(bytesOf(second)), ToHex(written));
}

TEST(GR_PageObjTest, DeepCopiesGoThroughTheStoredForm)
{
    ThreePanels t;
    t.page.SetCurrentPageElement(t.a);
    GR_PageObj* copy = nullptr;
    DB_CopyObject<GR_PageObj>(&t.page, copy, nullptr, AS_DopeSheetId(1));
    std::unique_ptr<GR_PageObj> owned(copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOrderList(), t.page.GetOrderList());
    EXPECT_NE(copy->GetPageElementByID(t.a->GetID()), t.a);
    EXPECT_EQ(copy->GetCurrentPageElementID(), t.a->GetID());
    EXPECT_EQ(ToHex(StoreTagged(*copy, true)), ToHex(StoreTagged(t.page, true)));
}

TEST(GR_PageObjTest, DamagedPagesFailWithTheStreamsMessage)
{
    GR_PageObj page;
    GR_PageElementObj* panel = page.CreatePageElement(RectangleDrawing(0, 0, 4, 3));
    page.CreatePageElement(nullptr)->SetBBox(Box(5, 5, 6, 6));
    page.SetCurrentPageElement(panel);
    Bytes const bytes = StoreTagged(page);
    int const read = SweepDamage(bytes,
                                 [](CPersistentStore& store)
                                 {
                                     GR_PageObj scratch;
                                     store.LoadObject(&scratch);
                                 });
    EXPECT_GT(read, 0) << "damage to plain values (coordinates, ids) still reads";

    // A failed read keeps the page it read into.
    GR_PageObj target;
    GR_PageElementObj* kept = target.CreatePageElement(nullptr);
    Bytes const cut(bytes.begin(), bytes.end() - 1);
    EXPECT_NE(FailureOf([&] { ReadFrom(cut, [&target](CPersistentStore& s) { s.LoadObject(&target); }); }),
              "(no exception)");
    EXPECT_EQ(target.GetPageElementByID(kept->GetID()), kept);
    EXPECT_EQ(target.GetPageElementCount(), 1u);
}

TEST(GR_PageObjTest, RepeatedIdsAndImpossibleValuesAreRefused)
{
    GR_PageObj page;
    GR_PageElementObj* only = page.CreatePageElement(nullptr);
    Bytes bytes = StoreTagged(page);
    // The stored element count sits right after the page style and the frame element; find the element
    // count 1 followed by the element's type id and id, and make a second copy of that element.
    Bytes const element = StoreTagged(*only);
    auto const at = std::search(bytes.begin(), bytes.end(), element.begin(), element.end());
    ASSERT_NE(at, bytes.end());
    std::size_t const countAt = static_cast<std::size_t>(at - bytes.begin()) - 4;
    ASSERT_EQ(bytes[countAt], 1);
    Bytes twice(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(countAt));
    Bytes const two = Hex("02 00 00 00");
    twice.insert(twice.end(), two.begin(), two.end());
    twice.insert(twice.end(), element.begin(), element.end());
    twice.insert(twice.end(), element.begin(), element.end());
    twice.insert(twice.end(), bytes.end() - 8, bytes.end());
    std::string failure = FailureOf(
        [&]
        {
            ReadFrom(twice,
                     [](CPersistentStore& s)
                     {
                         GR_PageObj scratch;
                         s.LoadObject(&scratch);
                     });
        });
    EXPECT_NE(failure.find("[E1026]"), std::string::npos) << failure;

    // A matrix value that is not a number.
    Bytes nan = element;
    std::size_t const matrixAt = 2 + 8 + 8 + (2 + 8 + 4 + 4);
    for (int i = 0; i < 8; ++i)
        nan[matrixAt + static_cast<std::size_t>(i)] = i < 6 ? 0x00 : (i == 6 ? 0xF8 : 0x7F);
    failure = FailureOf(
        [&]
        {
            ReadFrom(nan,
                     [](CPersistentStore& s)
                     {
                         GR_PageElementObj scratch;
                         s.LoadObject(&scratch);
                     });
        });
    EXPECT_NE(failure.find("[E1026]"), std::string::npos) << failure;
}

} // namespace gr_page_obj_test
