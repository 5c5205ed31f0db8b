#include "GR_VectorDrawingObj.h"

#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_Exception.h"
#include "DB_FileIO.h"
#include "DB_StoreTemplates.h"
#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LayerNode.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObjFriend.h"
#include "GR_VectorStroke.h"
#include "LayerTopologyFixture.h"
#include "PL_FileSpec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace gr_vector_drawing_obj_test
{

using namespace drawing_test;

namespace
{

AS_DopeSheetId const kScene(3);
CM_ColorId_t const kSkin = UT_Id::FromInt64(500);
CM_ColorId_t const kGrass = UT_Id::FromInt64(600);
CM_ColorId_t const kLine = UT_Id::FromInt64(700);
// A colour that no palette of the list holds.
CM_ColorId_t const kStranger = UT_Id::FromInt64(900);

UT_NodePosition Position(std::initializer_list<unsigned int> indices)
{
    UT_NodePosition position;
    for (unsigned int i : indices)
        position.Append(i);
    return position;
}

GR_LayerNode* NewLayerNode(GR_VectorDrawingObj& drawing, GR_Layer::LayerType type,
                           std::initializer_list<GR_StrokeData> strokes = {})
{
    GR_Layer* layer = GR_LayerFriend::CreateLayer(&drawing, type);
    for (GR_StrokeData stroke : strokes)
        GR_LayerFriend::InsertInLayer(layer, stroke);
    return new GR_LayerNode(layer);
}

void AddSolid(CM_Palette& palette, char const* name, CM_ColorId_t const& id, CM_Rgba const& value)
{
    CM_StyleId const style = palette.GetStyleFromNdx(0);
    auto* colour = new CM_Color(style, UT_String(name), CM_Color::eSolidColor, id.AsInt64(), true);
    colour->AddColorMarker(style, CM_GradientData(0.0, value));
    palette.AddColor(colour);
}

// Two palettes holding the skin, grass and line colours.
struct Palettes
{
    Palettes()
    {
        CM_Palette* people = list.CreateNewPalette(UT_String("People"), UT_String("Day"));
        AddSolid(*people, "skin", kSkin, CM_Rgba(250, 200, 180, 255));
        AddSolid(*people, "line", kLine, CM_Rgba(0, 0, 0, 255));
        CM_Palette* nature = list.CreateNewPalette(UT_String("Nature"), UT_String("Summer"));
        AddSolid(*nature, "grass", kGrass, CM_Rgba(0, 200, 0, 255));
        list.AddNewScene(kScene);
    }
    CM_PaletteList list;
};

// A group of two layers and a top layer; the skin colour is shared by two strokes; a paint-layer stroke
// stands on the path of a brush stroke; a gradient placement, a colour unknown to the palettes, a text layer
// and a pivot.
std::unique_ptr<GR_VectorDrawingObj> SampleDrawing()
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    UT_SharedPtr<GR_Color> const skin = GR_Color::CreateWith(kSkin);
    UT_SharedPtr<GR_Color> const grass = GR_Color::CreateWith(kGrass, GR_Matrix2x3(50, 0, 0, 50, -10, 20));
    GR_LineStyle const thick(GR_LineStyle::Thick, kLine, 3.5f, true);

    GR_BezierPath2d curve;
    curve.Append(GR_Point2d(0, 0), true);
    curve.Append(GR_Point2d(10, 20), false);
    curve.Append(GR_Point2d(30, 20), false);
    curve.Append(GR_Point2d(40, 0), true);

    auto* group = new UT_Node();
    EXPECT_TRUE(drawing->InsertNodeAt(Position({0, 0}), *group));
    GR_LayerNode* brush = NewLayerNode(
        *drawing, GR_Layer::eBrushLayer,
        {Stroke(curve, thick, skin, nullptr), Stroke(Polyline({{40, 0}, {0, 0}}), thick, skin, grass)});
    EXPECT_TRUE(drawing->InsertNodeAt(Position({0, 0, 0}), *brush));
    GR_LayerNode* paint = NewLayerNode(*drawing, GR_Layer::ePaintLayer);
    GR_VectorStroke const* first = brush->GetLayer()->GetStrokes().front();
    GR_StrokeData outline =
        Stroke(GR_BezierPath2d(), GR_LineStyle(GR_LineStyle::Unpainted, kStranger, 0, true), nullptr,
               GR_Color::CreateWith(kStranger));
    paint->GetLayer()->InsertStroke(std::make_unique<GR_VectorStroke>(first->GetSharedPath(), outline));
    EXPECT_TRUE(drawing->InsertNodeAt(Position({0, 0, 1}), *paint));
    EXPECT_TRUE(drawing->InsertNodeAt(
        Position({0, 1}), *NewLayerNode(*drawing, GR_Layer::eLineLayer,
                                        {Stroke(Polyline({{-5, -5}, {5, 5}}),
                                                GR_LineStyle(GR_LineStyle::Hairline, kLine, 0, true))})));

    auto* text = new GR_TextLayer();
    text->SetText(UT_String("Hi"));
    text->setTransform(GR_Matrix2x3(1, 0, 0, 1, 100, 200));
    EXPECT_TRUE(drawing->InsertTextNodeAt(Position({0, 0}), *new GR_TextNode(text)));
    drawing->SetPivot(GR_Point2d(12.5, -7.25));
    return drawing;
}

std::vector<unsigned char> ReadAll(PL_FileSpec const& path)
{
    QFile file(path.GetFilePath().ToQString());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const data = file.readAll();
    return std::vector<unsigned char>(data.begin(), data.end());
}

std::string Unexpected(DB_MemFile const& memory)
{
    return "Unexpected data found while reading " + memory.GetStreamName().utf8() + ".\n[E1026]";
}

// The layer types and stroke records of a drawing, bottom to top, for comparing two drawings.
std::vector<std::pair<int, std::vector<GR_StrokeData>>> Contents(GR_VectorDrawingObj const& drawing)
{
    std::vector<std::pair<int, std::vector<GR_StrokeData>>> contents;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
    {
        std::vector<GR_StrokeData> strokes;
        for (GR_VectorStroke const* stroke : node->GetLayer()->GetStrokes())
        {
            strokes.emplace_back();
            stroke->GetStrokeData(strokes.back());
        }
        contents.emplace_back(node->GetLayer()->GetLayerType(), strokes);
    }
    return contents;
}

} // namespace

TEST(GR_VectorDrawingObjTest, AnEmptyDrawingHasNothingToWalk)
{
    GR_VectorDrawingObj const drawing;
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
    EXPECT_EQ(drawing.GetTextRootnode(), nullptr);
    EXPECT_EQ(drawing.LayerBegin(), nullptr);
    EXPECT_EQ(drawing.GetTopLayerNode(), nullptr);
    EXPECT_EQ(drawing.GetTopLayer(), nullptr);
    EXPECT_EQ(drawing.GetBottomTextNode(), nullptr);
    EXPECT_FALSE(drawing.HasAnyLayer());
    EXPECT_EQ(drawing.GetLayerCount(), 0);
    EXPECT_EQ(drawing.GetLayerAt(0), nullptr);
    EXPECT_EQ(drawing.GetLayerAt(Position({0, 0})), nullptr);
    EXPECT_EQ(drawing.GetTextNodeAt(Position({0, 0})), nullptr);
    EXPECT_TRUE(drawing.GetBox().IsEmpty());
    EXPECT_TRUE(drawing.GetWorldBBox().IsEmpty());
    EXPECT_FALSE(drawing.IsDrawingModified());
}

// root - [L0, G - [L1, empty group, L2], L3]: the leaves from the first are the layers from the bottom up.
TEST(GR_VectorDrawingObjTest, LayersAreTheLeavesOfTheTreeFromTheBottomUp)
{
    GR_VectorDrawingObj drawing;
    GR_LayerNode* layers[4];
    for (GR_LayerNode*& node : layers)
        node = NewLayerNode(drawing, GR_Layer::eGenericLayer);
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 0}), *layers[0]));
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 1}), *new UT_Node()));
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 1, 0}), *layers[2]));
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 1, 0}), *new UT_Node())) << "before L2";
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 1, 0}), *layers[1]));
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 2}), *layers[3]));
    EXPECT_TRUE(drawing.IsDrawingModified());

    EXPECT_EQ(drawing.GetLayerCount(), 4);
    EXPECT_EQ(drawing.GetBottomLayerNode(), layers[0]);
    EXPECT_EQ(drawing.GetTopLayerNode(), layers[3]);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(drawing.GetLayerAt(i), layers[i]->GetLayer()) << i;
        EXPECT_EQ(layers[i]->GetNextLayerNode(), i < 3 ? layers[i + 1] : nullptr) << i;
        EXPECT_EQ(layers[i]->GetPreviousLayerNode(), i > 0 ? layers[i - 1] : nullptr) << i;
        EXPECT_EQ(layers[i]->GetLayer()->GetNode(), layers[i]);
        EXPECT_EQ(layers[i]->GetLayer()->GetDrawing(), &drawing);
    }
    EXPECT_EQ(drawing.GetLayerAt(4), nullptr);
    EXPECT_EQ(drawing.GetLayerAt(-1), nullptr);
    EXPECT_EQ(drawing.GetNodeAt(Position({0, 1, 2})), layers[2]);
    EXPECT_EQ(drawing.GetLayerAt(Position({0, 1, 2})), layers[2]->GetLayer());
    EXPECT_EQ(drawing.GetLayerAt(Position({0, 1})), nullptr) << "a group";
    EXPECT_EQ(drawing.GetNodeAt(Position({0, 1, 5})), nullptr);
    EXPECT_EQ(drawing.GetNodeAt(UT_NodePosition()), nullptr);
}

TEST(GR_VectorDrawingObjTest, InsertionsThatCannotBeDoneChangeNothing)
{
    GR_VectorDrawingObj drawing;
    UT_Node group;
    struct Case
    {
        char const* what;
        UT_NodePosition position;
    };
    // Into an empty drawing only the first top-level position can make the root.
    Case const empty[] = {{"too short", Position({0})},
                          {"second top-level slot", Position({0, 1})},
                          {"no parent", Position({0, 0, 0})}};
    for (Case const& c : empty)
    {
        EXPECT_FALSE(drawing.InsertNodeAt(c.position, group)) << c.what;
        EXPECT_EQ(drawing.GetRootnode(), nullptr) << c.what;
    }

    GR_LayerNode* layer = NewLayerNode(drawing, GR_Layer::eGenericLayer);
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 0}), *layer));
    Case const full[] = {{"beyond the children", Position({0, 2})},
                         {"under a layer", Position({0, 0, 0})},
                         {"under a missing node", Position({0, 3, 0})}};
    for (Case const& c : full)
        EXPECT_FALSE(drawing.InsertNodeAt(c.position, group)) << c.what;
    EXPECT_FALSE(drawing.InsertNodeAt(Position({0, 1}), *layer)) << "a node already in the drawing";
    EXPECT_FALSE(drawing.InsertNodeAt(Position({0, 1}), *drawing.GetRootnode())) << "the root itself";
    EXPECT_EQ(drawing.GetRootnode()->CountImmediateChildren(), 1u);
    EXPECT_EQ(group.GetParent(), nullptr);

    // Erasing: a node of another drawing (nothing), the last node (the tree goes with it, as it came with the
    // first), the root (the whole tree).
    GR_VectorDrawingObj other;
    UT_Node* stranger = new UT_Node();
    ASSERT_TRUE(other.InsertNodeAt(Position({0, 0}), *stranger));
    drawing.Erase(stranger);
    EXPECT_EQ(other.GetNodeAt(Position({0, 0})), stranger);
    drawing.Erase(layer);
    EXPECT_EQ(drawing.GetLayerCount(), 0);
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 0}), *NewLayerNode(drawing, GR_Layer::eGenericLayer)));
    drawing.Erase(drawing.GetRootnode());
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
}

// A stored drawing may hold a tree with no nodes. Erasing the last node of the other tree drops that tree
// alone, so that putting the node back gives the drawing it was.
TEST(GR_VectorDrawingObjTest, ErasingTheLastLayerLeavesAnEmptyTextTree)
{
    GR_VectorDrawingObj drawing;
    auto* text = new GR_TextNode(new GR_TextLayer());
    ASSERT_TRUE(drawing.InsertTextNodeAt(Position({0, 0}), *text));
    text->DetachFromGraph();
    delete text;
    ASSERT_NE(drawing.GetTextRootnode(), nullptr);
    GR_LayerNode* layer = NewLayerNode(drawing, GR_Layer::eGenericLayer);
    ASSERT_TRUE(drawing.InsertNodeAt(Position({0, 0}), *layer));

    drawing.Erase(layer);
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
    EXPECT_NE(drawing.GetTextRootnode(), nullptr);
}

TEST(GR_VectorDrawingObjTest, TextLayersLiveInTheirOwnTree)
{
    GR_VectorDrawingObj drawing;
    auto* a = new GR_TextNode(new GR_TextLayer());
    auto* b = new GR_TextNode(new GR_TextLayer());
    ASSERT_TRUE(drawing.InsertTextNodeAt(Position({0, 0}), *a));
    ASSERT_TRUE(drawing.InsertTextNodeAt(Position({0, 1}), *b));
    EXPECT_EQ(drawing.GetRootnode(), nullptr);
    EXPECT_EQ(drawing.GetTextLayerCount(), 2);
    EXPECT_EQ(drawing.TextLayerBegin(), a);
    EXPECT_EQ(drawing.GetTopTextNode(), b);
    EXPECT_EQ(a->GetNextTextNode(), b);
    EXPECT_EQ(b->GetPreviousTextNode(), a);
    EXPECT_EQ(drawing.GetTextLayerAt(1), b->GetTextLayer());
    EXPECT_EQ(b->GetTextLayer()->GetTextNode(), b);
    EXPECT_EQ(drawing.GetTextNodeAt(Position({0, 1})), b);
    GR_TextNode loose(nullptr);
    EXPECT_FALSE(drawing.InsertTextNodeAt(Position({0, 0, 0}), loose)) << "under a text layer";
    drawing.Erase(a);
    EXPECT_EQ(drawing.GetTextLayerCount(), 1);
}

TEST(GR_VectorDrawingObjTest, ContentQueries)
{
    std::unique_ptr<GR_VectorDrawingObj> const drawing = SampleDrawing();
    EXPECT_TRUE(drawing->HasAnyLayer());
    EXPECT_EQ(drawing->GetLayerCount(), 3);
    EXPECT_EQ(drawing->GetTopLayer()->GetLayerType(), GR_Layer::eLineLayer);
    EXPECT_EQ(drawing->GetBox().GetMin(), GR_Point2d(-5, -5));
    EXPECT_EQ(drawing->GetBox().GetMax(), GR_Point2d(40, 20));

    std::vector<GR_StrokeData*> records;
    drawing->GetAllDataStrokes(records);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3]->GetPath(), Polyline({{-5, -5}, {5, 5}}));
    EXPECT_EQ(records[2]->GetPath(), records[0]->GetPath()) << "the shared path";
    for (GR_StrokeData* r : records)
        delete r;

    struct Case
    {
        CM_ColorId_t id;
        bool used;
    };
    // The unpainted line of the paint stroke names the stranger, its second side does too; the hairline and
    // thick lines name the line colour.
    Case const cases[] = {
        {kSkin, true}, {kGrass, true}, {kLine, true}, {kStranger, true}, {CM_ColorId_t(1), false}};
    for (Case const& c : cases)
        EXPECT_EQ(drawing->IsColorUsed(c.id), c.used) << c.id.AsInt64();

    GR_VectorDrawingObj lines;
    lines.InsertNodeAt(Position({0, 0}),
                       *NewLayerNode(lines, GR_Layer::eGenericLayer,
                                     {Stroke(Polyline({{0, 0}, {1, 1}}),
                                             GR_LineStyle(GR_LineStyle::NoLine, kLine, 1, true))}));
    EXPECT_FALSE(lines.IsColorUsed(kLine)) << "a line that is not drawn uses no colour";
}

// The node form byte for byte: kind, presence byte, the layer, child count, pre-order. The second stroke
// stands on the first one's path and fills with the same colour: both are references.
TEST(GR_VectorDrawingObjTest, NodeFormGoldenBytes)
{
    GR_VectorDrawingObj drawing;
    UT_SharedPtr<GR_Color> const colour = GR_Color::CreateWith(CM_ColorId_t(5));
    GR_StrokeData first =
        Stroke(Polyline({{0, 0}, {1, 0}}), GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(2), 1.0f, true),
               colour, nullptr);
    first.SetFlag(0, true);
    first.SetPenAttributes(GR_PenAttributes{1, 2, 3, 4});
    GR_Layer* layer = GR_LayerFriend::CreateLayer(&drawing, GR_Layer::eRectangleLayer);
    GR_VectorStroke const* stroke = GR_LayerFriend::InsertInLayer(layer, first);
    GR_StrokeData second;
    second.SetColor(GR_StrokeData::FirstSide, colour);
    layer->InsertStroke(std::make_unique<GR_VectorStroke>(stroke->GetSharedPath(), second));

    UT_Node root;
    root.AppendChild(*new GR_LayerNode(layer));
    root.AppendChild(*new UT_Node());
    root.AppendChild(*new GR_LayerNode(nullptr));

    std::vector<unsigned char> const bytes =
        Written([&](CPersistentStore& s) { drawing.StoreNode(s, &root); });
    char const* expected =
        // group, nothing, three children
        "01 00 00 00 | 00 | 03 00 00 00 |"
        // layer node, present: type 4, two strokes
        "02 00 00 00 | 01 | 04 00 | 02 00 00 00 |"
        // first stroke: a new path of two points, both on the curve
        "01 00 | 02 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00 | 02 00 00 00 | 00 00 01 00 "
        "|"
        // hairline of colour 2, thickness 1, round; side 0 a new colour 5 (type 205), side 1 none
        "03 00 00 00 | 02 00 00 00 00 00 00 00 | 00 00 80 3F | 01 |"
        "01 00 | CD 00 | 05 00 00 00 00 00 00 00 | 00 | 00 00 | 00 00 00 00 |"
        // flags, pen
        "01 00 | 01 00 00 00 | 02 00 00 00 | 03 00 00 00 | 04 00 00 00 |"
        // second stroke: the path read first (index 1), no line of colour 0, the colour read first (index 2)
        "00 00 | 01 00 00 00 | 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 80 3F | 01 |"
        "00 00 | 02 00 00 00 | 00 00 | 00 00 00 00 | 00 00 |"
        "00 00 00 00 | 00 00 00 00 | 00 00 00 00 | 00 00 00 00 |"
        // the layer node has no children
        "00 00 00 00 |"
        // an empty group, a layer node without layer
        "01 00 00 00 | 00 | 00 00 00 00 |"
        "02 00 00 00 | 00 | 00 00 00 00";
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(expected)));

    // Read back: an unlinked copy of the same form, whose layers belong to the drawing and share as before.
    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    std::vector<GR_VectorStroke*> leftovers;
    std::unique_ptr<UT_Node> back(drawing.LoadNode(store, leftovers));
    EXPECT_TRUE(leftovers.empty());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetParent(), nullptr);
    EXPECT_EQ(memory.BytesLeft(), 0u);
    EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { drawing.StoreNode(s, back.get()); })), ToHex(bytes));
    auto* layerNode = dynamic_cast<GR_LayerNode*>(back->GetFirstChild());
    ASSERT_TRUE(layerNode && layerNode->GetLayer());
    GR_Layer const& loaded = *layerNode->GetLayer();
    EXPECT_EQ(loaded.GetDrawing(), &drawing);
    EXPECT_EQ(loaded.GetLayerType(), GR_Layer::eRectangleLayer);
    EXPECT_EQ(loaded.GetStrokes().front()->GetSharedPath().get(),
              loaded.GetStrokes().back()->GetSharedPath().get());
    EXPECT_EQ(loaded.GetStrokes().front()->GetColor(GR_StrokeData::FirstSide).get(),
              loaded.GetStrokes().back()->GetColor(GR_StrokeData::FirstSide).get());
}

TEST(GR_VectorDrawingObjTest, TextNodesCarryTheirTextLayersForm)
{
    GR_VectorDrawingObj drawing;
    auto* text = new GR_TextLayer();
    text->SetText(UT_String("ab"));
    GR_TextNode node(text);
    std::vector<unsigned char> const layerBytes = Written([&](CPersistentStore& s) { text->Store(s); });
    std::vector<unsigned char> expected = Hex("03 00 00 00 | 01");
    expected.insert(expected.end(), layerBytes.begin(), layerBytes.end());
    for (unsigned char b : Hex("00 00 00 00"))
        expected.push_back(b);
    std::vector<unsigned char> const bytes =
        Written([&](CPersistentStore& s) { drawing.StoreNode(s, &node); });
    EXPECT_EQ(ToHex(bytes), ToHex(expected));

    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    std::vector<GR_VectorStroke*> leftovers;
    std::unique_ptr<UT_Node> back(drawing.LoadNode(store, leftovers));
    auto* textNode = dynamic_cast<GR_TextNode*>(back.get());
    ASSERT_TRUE(textNode && textNode->GetTextLayer());
    EXPECT_EQ(textNode->GetTextLayer()->GetText(), UT_String("ab"));
    EXPECT_EQ(textNode->GetTextLayer()->GetTextNode(), textNode);
}

TEST(GR_VectorDrawingObjTest, NodeFormsThatMakeNoTreeAreRejected)
{
    GR_VectorDrawingObj drawing;
    // Ten thousand groups each holding the next.
    std::vector<unsigned char> deep;
    for (int i = 0; i < 10000; ++i)
        for (unsigned char b : Hex("01 00 00 00 00 01 00 00 00"))
            deep.push_back(b);
    for (unsigned char b : Hex("01 00 00 00 00 00 00 00 00"))
        deep.push_back(b);
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        bool unexpected; // else the end of the stream is met
    };
    Case const cases[] = {
        {"kind 0", Hex("00 00 00 00 00 00 00 00 00"), true},
        {"kind 4", Hex("04 00 00 00 00 00 00 00 00"), true},
        {"a group with something present", Hex("01 00 00 00 01 00 00 00 00"), true},
        {"presence byte 2", Hex("02 00 00 00 02 00 00 00 00"), true},
        {"children under a layer", Hex("02 00 00 00 00 01 00 00 00 | 01 00 00 00 00 00 00 00 00"), true},
        {"children under a text layer", Hex("03 00 00 00 00 01 00 00 00 | 01 00 00 00 00 00 00 00 00"), true},
        {"groups nested beyond reason", deep, true},
        {"more children than bytes", Hex("01 00 00 00 00 | FF FF FF 0F | 01 00 00 00 00 00 00 00 00"), false},
        {"a stroke count beyond the bytes", Hex("02 00 00 00 01 | 00 00 | FF FF FF FF"), false},
    };
    for (Case const& c : cases)
    {
        DB_MemFile memory;
        Fill(memory, c.bytes);
        CPersistentStore store(&memory, true);
        std::vector<GR_VectorStroke*> leftovers;
        std::string const failure = FailureOf([&] { delete drawing.LoadNode(store, leftovers); });
        EXPECT_EQ(failure, c.unexpected ? Unexpected(memory) : std::string("End of file on mem file"))
            << c.what;
    }
}

// A drawing file: header of kind 1, type id 202, the drawing; read back and written again, the same bytes,
// also through a project whose palettes lack the drawing's colours.
TEST(GR_VectorDrawingObjTest, DrawingFilesRoundTripByteForByte)
{
    QTemporaryDir dir;
    auto pathOf = [&](char const* name) { return PL_FileSpec(UT_String(QDir(dir.path()).filePath(name))); };
    Palettes palettes;
    std::unique_ptr<GR_VectorDrawingObj> const drawing = SampleDrawing();
    DB_FileIO::StoreTaggedFile(pathOf("a.zvd"), drawing.get(), DB_FileIO::eDrawingFile, kScene,
                               &palettes.list, 68);
    std::vector<unsigned char> const bytes = ReadAll(pathOf("a.zvd"));
    // Signature (24 bytes), "68" and its zero, kind 1, flag 1, then type id 202.
    std::vector<unsigned char> const header(bytes.begin() + 24, bytes.begin() + 24 + 10);
    EXPECT_EQ(ToHex(header), ToHex(Hex("36 38 00 | 01 00 00 00 | 01 | CA 00")));

    // The map names the palettes of the colours the list holds, in id order; the stranger has no entry.
    CM_RecoverColors::Map const& map = drawing->GetColorRecoveryMap().GetMap();
    ASSERT_EQ(map.size(), 3u);
    std::vector<CM_ColorId_t> ids;
    for (auto const& entry : map)
        ids.push_back(entry.first);
    EXPECT_EQ(ids, (std::vector<CM_ColorId_t>{kSkin, kGrass, kLine}));
    EXPECT_EQ(map.at(kSkin).GetPaletteName(), UT_String("People"));
    EXPECT_EQ(map.at(kGrass).GetPaletteName(), UT_String("Nature"));
    EXPECT_EQ(map.at(kGrass).GetStyle(),
              palettes.list.GetPaletteStyleFor(kScene, map.at(kGrass).GetPaletteId()));
    ASSERT_TRUE(map.at(kLine).GetColor());
    EXPECT_EQ(map.at(kLine).GetColor()->GetColorId(), kLine);

    GR_VectorDrawingObj loaded;
    DB_FileIO::LoadTaggedFile(pathOf("a.zvd"), &loaded, DB_FileIO::eDrawingFile, &palettes.list);
    EXPECT_EQ(Contents(loaded), Contents(*drawing));
    EXPECT_EQ(loaded.GetPivot(), GR_Point2d(12.5, -7.25));
    EXPECT_EQ(loaded.GetTextLayerAt(0)->GetText(), UT_String("Hi"));
    EXPECT_EQ(loaded.GetColorRecoveryMap().Size(), 3u);
    DB_FileIO::StoreTaggedFile(pathOf("b.zvd"), &loaded, DB_FileIO::eDrawingFile, kScene, &palettes.list, 68);
    EXPECT_EQ(ToHex(ReadAll(pathOf("b.zvd"))), ToHex(bytes));

    // A project without those palettes, and not updating its colours, keeps what the drawing brought along.
    CM_PaletteList bare;
    bare.SetAutomaticColorUpdate(false);
    GR_VectorDrawingObj elsewhere;
    DB_FileIO::LoadTaggedFile(pathOf("a.zvd"), &elsewhere, DB_FileIO::eDrawingFile, &bare);
    EXPECT_EQ(bare.GetPaletteForColor(kSkin), nullptr);
    DB_FileIO::StoreTaggedFile(pathOf("c.zvd"), &elsewhere, DB_FileIO::eDrawingFile, kScene, &bare, 68);
    EXPECT_EQ(ToHex(ReadAll(pathOf("c.zvd"))), ToHex(bytes));

    // One that updates them gets the colours back under their own ids.
    CM_PaletteList updating;
    GR_VectorDrawingObj recovered;
    DB_FileIO::LoadTaggedFile(pathOf("a.zvd"), &recovered, DB_FileIO::eDrawingFile, &updating);
    for (CM_ColorId_t const& id : {kSkin, kGrass, kLine})
        EXPECT_NE(updating.GetPaletteForColor(id), nullptr) << id.AsInt64();
    EXPECT_EQ(updating.GetPaletteForColor(kStranger), nullptr);
}

TEST(GR_VectorDrawingObjTest, DeepCopiesKeepSharingAndRebindColoursToTheGivenPalettes)
{
    Palettes palettes;
    std::unique_ptr<GR_VectorDrawingObj> const source = SampleDrawing();
    GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(source.get());
    GR_VectorDrawingObj* copy = nullptr;
    DB_CopyObject<GR_VectorDrawingObj>(source.get(), copy, &palettes.list, kScene);
    std::unique_ptr<GR_VectorDrawingObj> const owned(copy);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Contents(*copy), Contents(*source));
    EXPECT_TRUE(copy->IsImportedFileMergePending());
    EXPECT_TRUE(copy->HasPivot());

    GR_Layer const* brush = copy->GetLayerAt(0);
    GR_Layer const* paint = copy->GetLayerAt(1);
    GR_VectorStroke const* curve = brush->GetStrokes().front();
    GR_VectorStroke const* chord = brush->GetStrokes().back();
    EXPECT_EQ(curve->GetColor(GR_StrokeData::FirstSide).get(),
              chord->GetColor(GR_StrokeData::FirstSide).get());
    EXPECT_NE(curve->GetColor(GR_StrokeData::FirstSide).get(),
              source->GetLayerAt(0)->GetStrokes().front()->GetColor(GR_StrokeData::FirstSide).get());
    std::set<GR_VectorStroke*> sharing;
    curve->GetSharingStrokes(sharing);
    EXPECT_EQ(sharing,
              (std::set<GR_VectorStroke*>{brush->GetStrokes().front(), paint->GetStrokes().front()}));

    // The copy's colour ids now come with the palettes that hold them in the given list.
    ASSERT_EQ(copy->GetColorRecoveryMap().Size(), 3u);
    ASSERT_TRUE(copy->GetColorRecoveryMap().Find(kSkin));
    EXPECT_EQ(copy->GetColorRecoveryMap().Find(kSkin)->GetPaletteName(), UT_String("People"));

    // Copied into a project whose palettes lack the colours, the copy brings them into that project's list;
    // written there, its map names the palettes that now hold them.
    CM_PaletteList other;
    GR_VectorDrawingObj* moved = nullptr;
    DB_CopyObject<GR_VectorDrawingObj>(copy, moved, &other, kScene);
    std::unique_ptr<GR_VectorDrawingObj> const ownedMoved(moved);
    ASSERT_TRUE(moved);
    Written(
        [&](CPersistentStore& s)
        {
            s.SetColorContext(&other, kScene);
            s.StoreObject(moved);
        });
    for (CM_ColorId_t const& id : {kSkin, kGrass, kLine})
    {
        CM_Palette const* palette = other.GetPaletteForColor(id);
        ASSERT_NE(palette, nullptr) << id.AsInt64();
        ASSERT_TRUE(moved->GetColorRecoveryMap().Find(id));
        EXPECT_EQ(moved->GetColorRecoveryMap().Find(id)->GetPaletteId(), palette->GetId());
    }
    EXPECT_EQ(Contents(*moved), Contents(*source));

    // A null source copies to null.
    GR_VectorDrawingObj* none = copy;
    DB_CopyObject<GR_VectorDrawingObj>(nullptr, none, &palettes.list, kScene);
    EXPECT_EQ(none, nullptr);
}

// Every prefix of a stored drawing fails cleanly; every damaged byte either loads or fails cleanly.
TEST(GR_VectorDrawingObjTest, TruncatedAndDamagedDrawingsFailCleanly)
{
    Palettes palettes;
    std::unique_ptr<GR_VectorDrawingObj> const drawing = SampleDrawing();
    std::vector<unsigned char> const bytes = Written(
        [&](CPersistentStore& s)
        {
            s.SetColorContext(&palettes.list, kScene);
            s.StoreObject(drawing.get());
        });
    auto load = [&](std::vector<unsigned char> const& data)
    {
        DB_MemFile memory;
        Fill(memory, data);
        CPersistentStore store(&memory, true);
        store.SetColorContext(&palettes.list, kScene);
        delete store.LoadDynamic();
    };
    ASSERT_EQ(FailureOf([&] { load(bytes); }), "(no exception)");
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_NE(FailureOf([&] { load(std::vector<unsigned char>(bytes.begin(), bytes.begin() + n)); }),
                  "(no exception)")
            << n;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (unsigned char flip : {0xFF, 0x80, 0x01})
        {
            std::vector<unsigned char> damaged = bytes;
            damaged[i] ^= flip;
            FailureOf([&] { load(damaged); });
        }

    // A failed load leaves the drawing it was read into as it was.
    GR_VectorDrawingObj target;
    target.InsertNodeAt(Position({0, 0}), *NewLayerNode(target, GR_Layer::eGenericLayer));
    DB_MemFile memory;
    Fill(memory, std::vector<unsigned char>(bytes.begin() + 2, bytes.end() - 3));
    CPersistentStore store(&memory, true);
    EXPECT_NE(FailureOf([&] { target.Load(store); }), "(no exception)");
    EXPECT_EQ(target.GetLayerCount(), 1);
}

TEST(GR_VectorDrawingObjTest, ColourCoherence)
{
    ScopedSimpleTopology engine;
    UT_SharedPtr<GR_Color> const red = GR_Color::CreateWith(CM_ColorId_t(100));
    GR_VectorDrawingObj drawing;
    GR_LayerNode* node = NewLayerNode(drawing, GR_Layer::eBrushLayer,
                                      {Stroke(Polyline({{0, 0}, {4, 0}}), GR_LineStyle(), nullptr, red),
                                       Stroke(Polyline({{4, 0}, {0, 3}}), GR_LineStyle(), nullptr, red),
                                       Stroke(Polyline({{0, 3}, {0, 0}}), GR_LineStyle(), nullptr, red)});
    drawing.InsertNodeAt(Position({0, 0}), *node);
    EXPECT_TRUE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(&drawing));

    // A fill that its boundary does not give.
    GR_Contour* inside = node->GetLayer()->GetNextContour(node->GetLayer()->GetContourBegin(), false);
    ASSERT_TRUE(inside);
    inside->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(101)));
    EXPECT_FALSE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(&drawing));

    // A side filled with no colour at all.
    node->GetLayer()->GetStrokes().front()->SetColor(GR_StrokeData::FirstSide,
                                                     GR_Color::CreateWith(CM_ColorId_t(-1)));
    node->GetLayer()->GetStrokes().front()->SetPath(Polyline({{0, 0}, {4, 0}}));
    EXPECT_FALSE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(&drawing));
    EXPECT_TRUE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(nullptr));
}

// Depth first: a group's whole subtree comes before its next sibling. The inner group's text node is written
// before the outer group's second child, which a level-by-level walk would put first.
TEST(GR_VectorDrawingObjTest, NodeFormIsPreOrderThroughNestedGroups)
{
    GR_VectorDrawingObj drawing;
    UT_Node root;
    auto* inner = new UT_Node();
    inner->AppendChild(*new GR_TextNode(nullptr));
    root.AppendChild(*inner);
    root.AppendChild(*new GR_LayerNode(nullptr));

    std::vector<unsigned char> const bytes =
        Written([&](CPersistentStore& s) { drawing.StoreNode(s, &root); });
    char const* expected = "01 00 00 00 | 00 | 02 00 00 00 |" // root group, two children
                           "01 00 00 00 | 00 | 01 00 00 00 |" // inner group, one child
                           "03 00 00 00 | 00 | 00 00 00 00 |" // its text node, without text layer
                           "02 00 00 00 | 00 | 00 00 00 00";  // the root's second child: a layer node
    EXPECT_EQ(ToHex(bytes), ToHex(Hex(expected)));

    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    std::vector<GR_VectorStroke*> leftovers;
    std::unique_ptr<UT_Node> back(drawing.LoadNode(store, leftovers));
    ASSERT_TRUE(back);
    EXPECT_EQ(memory.BytesLeft(), 0u);
    UT_Node const* first = back->GetFirstChild();
    ASSERT_TRUE(first);
    EXPECT_TRUE(dynamic_cast<GR_TextNode const*>(first->GetFirstChild()));
    EXPECT_TRUE(dynamic_cast<GR_LayerNode const*>(first->GetNext()));
    EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { drawing.StoreNode(s, back.get()); })), ToHex(bytes));
}

} // namespace gr_vector_drawing_obj_test
