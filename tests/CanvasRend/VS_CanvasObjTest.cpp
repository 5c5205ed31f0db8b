// Recorded canvas objects replayed on a tracing canvas through a graphic context, recoloured, and kept in the
// canvas-object manager; colours registering their shaders through the colour library.

#include "VS_CanvasObj.h"
#include "CM_Color.h"
#include "CanvasTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObjManager.h"
#include "VS_GradientShader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vs_canvas_obj_test
{

namespace
{
using Strings = std::vector<std::string>;

// Two groups: value 7 (pass bits 1) with a triangle list, value 9 (pass bits 2) with a polyline; each shape
// in its own colour.
std::unique_ptr<VS_CanvasObj> RecordTwoGroups(TracingCanvas& canvas, bool colourPerVertex)
{
    canvas.Begin(colourPerVertex);
    canvas.BeginFlatObject(VS_Vector(0, 0, 0), VS_Vector(1, 1, 0), 7, 1);
    canvas.BeginTriangleList();
    canvas.AddColor(VS_RGBA(10, 0, 0, 255));
    canvas.AddVertice(VS_Vector(0, 0, 0));
    canvas.AddVertice(VS_Vector(1, 0, 0));
    canvas.AddVertice(VS_Vector(0, 1, 0));
    canvas.EndObject();
    canvas.EndFlatObject();
    // The group box lies in view; the shape itself lies outside it (for culling).
    canvas.BeginFlatObject(VS_Vector(-1, -1, 0), VS_Vector(1, 1, 0), 9, 2);
    canvas.BeginPolyline();
    canvas.AddColor(VS_RGBA(20, 0, 0, 255));
    canvas.AddVertice(VS_Vector(5, 5, 0));
    canvas.AddVertice(VS_Vector(6, 6, 0));
    canvas.EndObject();
    canvas.EndFlatObject();
    return std::unique_ptr<VS_CanvasObj>(canvas.End());
}

std::vector<unsigned> DrawnKinds(TracingCanvas const& canvas)
{
    std::vector<unsigned> kinds;
    for (auto const& draw : canvas.m_draws)
        kinds.push_back(draw.kind);
    return kinds;
}

VS_CanvasObjId Id(int value)
{
    return VS_CanvasObjIdFriend::CreateCanvasObjId(value);
}
} // namespace

TEST(VS_CanvasObjTest, ReplayRunsTheGroupsOfTheRequestedPasses)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    std::unique_ptr<VS_CanvasObj> object = RecordTwoGroups(canvas, false);
    struct Case
    {
        unsigned flags;
        std::vector<unsigned> kinds;
    };
    Case const cases[] = {{1, {28}}, {2, {32}}, {3, {28, 32}}, {4, {}}};
    for (Case const& c : cases)
    {
        canvas.Clear();
        object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), c.flags);
        EXPECT_EQ(DrawnKinds(canvas), c.kinds) << c.flags;
        EXPECT_EQ(canvas.m_log.back(), "ClearArrays()");
    }
    // One colour a shape: SetColor before each draw, the shape's first colour.
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 3);
    EXPECT_EQ(canvas.Calls("SetColor"), (Strings{"SetColor((10, 0, 0, 255))", "SetColor((20, 0, 0, 255))"}));
    EXPECT_EQ(canvas.m_log[1], "SetArray(5, (10, 0, 0, 255))");

    // Culling keeps only the shapes that meet the box.
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, true, VS_Vector(4, 4, 0), VS_Vector(10, 10, 0), 3);
    EXPECT_EQ(DrawnKinds(canvas), (std::vector<unsigned>{32}));
}

TEST(VS_CanvasObjTest, ColourPerVertexBindsTheColourArray)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    std::unique_ptr<VS_CanvasObj> object = RecordTwoGroups(canvas, true);
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 3);
    EXPECT_TRUE(canvas.Calls("SetColor").empty());
    EXPECT_EQ(canvas.m_log[1], "SetArrays(ptr, ptr)");
    EXPECT_EQ(canvas.m_draws[1].colours[1], VS_RGBA(20, 0, 0, 255));
}

TEST(VS_CanvasObjTest, TransformsRecolourTheReplayNotTheObject)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    std::unique_ptr<VS_CanvasObj> object = RecordTwoGroups(canvas, false);
    for (bool needReference : {false, true})
    {
        AddRedTransform transform(needReference);
        canvas.Clear();
        object->Draw(context.Ops(), &transform, false, VS_Vector(), VS_Vector(), 3);
        EXPECT_EQ(canvas.Calls("SetColor"),
                  (Strings{"SetColor((11, 0, 0, 255))", "SetColor((21, 0, 0, 255))"}))
            << needReference;
        // Each group's value is announced at its start and withdrawn at its end.
        std::vector<unsigned> const expected =
            needReference ? std::vector<unsigned>{7, 0, 9, 0, 7, 0, 9, 0} : std::vector<unsigned>{7, 0, 9, 0};
        EXPECT_EQ(transform.m_references, expected) << needReference;
    }
    EXPECT_EQ(object->m_colors[0], VS_RGBA(10, 0, 0, 255));

    // A skipped group leaves its value with the transform.
    AddRedTransform transform;
    object->Draw(context.Ops(), &transform, false, VS_Vector(), VS_Vector(), 1);
    EXPECT_EQ(transform.m_references, (std::vector<unsigned>{7, 0, 9}));
}

TEST(VS_CanvasObjTest, ClippingMasksRunOnlyInTheirPasses)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    canvas.Begin(false);
    canvas.BeginClippingMask(false, 4);
    canvas.EndClippingMask(4);
    canvas.ClearClippingMask(VS_Vector(), VS_Vector(), 4);
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 1);
    EXPECT_TRUE(canvas.Calls("BeginClippingMaskImpl").empty());
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 5);
    EXPECT_EQ(canvas.Calls("BeginClippingMaskImpl"), (Strings{"BeginClippingMaskImpl(false)"}));
    EXPECT_EQ(canvas.Calls("EndClippingMaskImpl").size(), 1u);
    EXPECT_EQ(canvas.Calls("ClearClippingMaskImpl").size(), 1u);
    EXPECT_TRUE(canvas.GetStencilModeStack().empty());
}

TEST(VS_CanvasObjTest, MemoryAndDirtiness)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    canvas.Begin(true);
    canvas.BeginTriangleList();
    canvas.AddVertice(VS_Vector());
    canvas.AddVertice(VS_Vector());
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    EXPECT_EQ(object->UsedMemory(), 12 * 3 + 4 * 3 + 4);
    EXPECT_EQ(object->Size(), 52u);
    object->SetDirty(true);
    EXPECT_TRUE(object->IsDirty());
    EXPECT_EQ(object->UsedMemory(), 4);
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 0xF);
    EXPECT_EQ(canvas.m_log, (Strings{"SetSmoothShading(false)", "ClearArrays()"}));

    // The memory cache frees a canvas object by marking it dirty; nothing is written.
    std::unique_ptr<VS_CanvasObj> second = RecordTwoGroups(canvas, false);
    UT_String path;
    EXPECT_EQ(second->FreeMemoryToFile(path), 0u);
    EXPECT_TRUE(second->NeedsRestore());
    EXPECT_EQ(second->PrimitiveEnd(), 0u);
}

TEST(VS_CanvasObjTest, RecolouringFollowsTheGroupsColourIds)
{
    TracingCanvas canvas;
    std::unique_ptr<VS_CanvasObj> object = RecordTwoGroups(canvas, false);
    VS_ArrayType<VS_ColorRef> refs;
    refs.emplace_back(9, VS_RGBA(1, 2, 3, 255), VS_CanvasObjId(), false);
    refs.emplace_back(9, VS_RGBA(7, 7, 7, 255), VS_CanvasObjId(), false);
    refs.emplace_back(55, VS_RGBA(4, 4, 4, 255), VS_CanvasObjId(), false);
    EXPECT_TRUE(canvas.ChangeColors(object.get(), refs));
    EXPECT_EQ(object->m_colors[0], VS_RGBA(10, 0, 0, 255));
    // The first entry of id 9 in sorted order wins.
    EXPECT_EQ(object->m_colors[1], VS_RGBA(1, 2, 3, 255));

    // A nested group takes the colour of the outermost matching group; the exchange of red and blue applies.
    canvas.Begin(false);
    canvas.BeginFlatObject(VS_Vector(), VS_Vector(), 1, 1);
    canvas.BeginFlatObject(VS_Vector(), VS_Vector(), 2, 1);
    canvas.BeginPolyline();
    canvas.AddColor(VS_RGBA(5, 5, 5, 5));
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    canvas.EndFlatObject();
    canvas.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> nested(canvas.End());
    VS_ArrayType<VS_ColorRef> outer;
    outer.emplace_back(1, VS_RGBA(1, 2, 3, 4), VS_CanvasObjId(), false);
    outer.emplace_back(2, VS_RGBA(9, 9, 9, 9), VS_CanvasObjId(), false);
    canvas.SetSwapRB(true);
    canvas.ChangeColors(nested.get(), outer);
    EXPECT_EQ(nested->m_colors[0], VS_RGBA(3, 2, 1, 4));
}

TEST(VS_CanvasObjTest, ColourReferencesAreRecolouredAndCheckedForDeformation)
{
    TracingCanvas canvas;
    VS_Matrix identity;
    identity.IdentityMatrix();
    canvas.Begin(false);
    canvas.BeginFlatObject(VS_Vector(), VS_Vector(), 3, 1);
    canvas.BeginColorRef(VS_Vector(), VS_Vector(1, 1, 0), Id(0), VS_RGBA(), identity, identity, false, false);
    canvas.BeginTriangleList();
    canvas.AddColor(VS_RGBA(8, 8, 8, 255));
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    canvas.EndColorRef();
    canvas.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());

    VS_ArrayType<VS_ColorRef> plain;
    plain.emplace_back(3, VS_RGBA(1, 1, 1, 255), Id(0), true);
    EXPECT_FALSE(object->CheckForChangeInDeformableColorFlag(plain));
    VS_ArrayType<VS_ColorRef> deformable;
    deformable.emplace_back(3, VS_RGBA(1, 1, 1, 255), Id(77), true);
    EXPECT_TRUE(object->CheckForChangeInDeformableColorFlag(deformable));

    object->ChangeColors(deformable, false);
    auto const ref = object->ReadPrimitive<VS_CanvasObj::BeginColorRefPrim>(40);
    ASSERT_EQ(ref.kind, 35);
    EXPECT_EQ(ref.canvasObjId, 77);
    EXPECT_EQ(ref.deformable, 1u);
    EXPECT_EQ(object->m_colors[ref.colorIndex], VS_RGBA(1, 1, 1, 255));
}

namespace
{
// Records a script: 'B' and a number open a group of that id, 'E' ends one, 'S' is a polyline in colour
// (i + 1, 0, 0, 255) for the i-th shape, 'F' and 'K' set the fill and the stroke colour (1, 1, 1, 1).
std::unique_ptr<VS_CanvasObj> RecordScript(TracingCanvas& canvas, std::string const& script)
{
    canvas.Begin(false);
    unsigned char shape = 0;
    for (std::size_t i = 0; i < script.size(); ++i)
    {
        switch (script[i])
        {
        case 'B':
        {
            std::size_t used = 0;
            unsigned long const id = std::stoul(script.substr(i + 1), &used);
            canvas.BeginFlatObject(VS_Vector(), VS_Vector(1, 1, 0), static_cast<unsigned>(id), 1);
            i += used;
            break;
        }
        case 'E':
            canvas.EndFlatObject();
            break;
        case 'S':
            canvas.BeginPolyline();
            canvas.AddColor(VS_RGBA(++shape, 0, 0, 255));
            canvas.AddVertice(VS_Vector());
            canvas.EndObject();
            break;
        case 'F':
            canvas.SetFillColor(VS_RGBA(1, 1, 1, 1));
            break;
        case 'K':
            canvas.SetStrokeColor(VS_RGBA(1, 1, 1, 1));
            break;
        default:
            break;
        }
    }
    return std::unique_ptr<VS_CanvasObj>(canvas.End());
}

// The colours of the fill and stroke colour primitives, in stream order.
std::vector<VS_RGBA> MonadicColours(VS_CanvasObj const& object)
{
    std::vector<VS_RGBA> colours;
    for (std::size_t pos = 0; pos < object.PrimitiveEnd(); pos = object.NextPrimitive(pos))
        if (object.KindAt(pos) == 45 || object.KindAt(pos) == 46)
        {
            std::uint32_t const value = object.ReadPrimitive<VS_CanvasObj::MonadicPrim>(pos).value;
            unsigned char bytes[4];
            std::memcpy(bytes, &value, sizeof(bytes));
            colours.emplace_back(bytes[0], bytes[1], bytes[2], bytes[3]);
        }
    return colours;
}
} // namespace

// A matched group recolours everything inside it, nested groups included, and nothing else: not the shapes
// of a group it lies in, nor those beside it, whatever the order of the colours the shapes took.
TEST(VS_CanvasObjTest, RecolouringReachesExactlyTheShapesOfTheMatchedGroups)
{
    VS_RGBA const x(200, 0, 0, 255);
    VS_RGBA const y(0, 200, 0, 255);
    VS_RGBA const z(0, 0, 200, 255);
    auto original = [](unsigned char i) { return VS_RGBA(i, 0, 0, 255); };
    struct Case
    {
        std::string name;
        std::string script;
        std::vector<std::pair<unsigned, VS_RGBA>> refs;
        std::vector<VS_RGBA> shapes;
        std::vector<VS_RGBA> monadics;
    };
    std::vector<Case> const cases = {
        {"groups in a row, matched in another order",
         "B1 S E B2 S E B3 S E",
         {{3, x}, {1, y}},
         {y, original(2), x},
         {}},
        {"an inner group matched, the outer not: the outer's own shapes either side stay",
         "B1 S B2 S E S E",
         {{2, x}},
         {original(1), x, original(3)},
         {}},
        {"the outer group matched: its colour reaches the nested group's shapes",
         "B1 S B2 S E S E",
         {{1, x}, {2, y}},
         {x, x, x},
         {}},
        {"shapes outside every group stay", "S B1 S E S", {{1, x}}, {original(1), x, original(3)}, {}},
        {"an end outside every group closes nothing", "E B1 S E S", {{1, x}}, {x, original(2)}, {}},
        {"a group never ended runs to the end", "B1 S B2 S E S", {{1, x}}, {x, x, x}, {}},
        {"the first reference of an id wins, ids too far apart for a table",
         "B4000000000 S E B7 S E",
         {{4000000000u, x}, {4000000000u, y}, {7, z}, {7, y}},
         {x, z},
         {}},
        {"the first reference of an id wins, small ids",
         "B9 S E B8 S E",
         {{9, x}, {9, y}, {55, z}},
         {x, original(2)},
         {}},
        {"groups of one id in a row, a shape outside both between them",
         "B5 S E S B5 S E",
         {{5, x}},
         {x, original(2), x},
         {}},
        {"a group of one id in a row, but nested in another",
         "B5 S E B6 B5 S E S E",
         {{6, x}, {5, y}},
         {y, x, x},
         {}},
        {"groups of one id in a row, the first not matched through its id alone",
         "B5 S E B5 S E B7 S E",
         {{7, x}},
         {original(1), original(2), x},
         {}},
        {"fill and stroke colours of a matched group",
         "F B1 F S K E K",
         {{1, x}},
         {x},
         {VS_RGBA(1, 1, 1, 1), x, x, VS_RGBA(1, 1, 1, 1)}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        TracingCanvas canvas;
        std::unique_ptr<VS_CanvasObj> object = RecordScript(canvas, c.script);
        VS_ArrayType<VS_ColorRef> refs;
        for (auto const& [id, colour] : c.refs)
            refs.emplace_back(id, colour, VS_CanvasObjId(), false);
        std::vector<unsigned char> const stream = object->GetStream();
        EXPECT_TRUE(object->ChangeColors(refs, false));
        EXPECT_EQ(std::vector<VS_RGBA>(object->m_colors.begin(), object->m_colors.end()), c.shapes);
        if (!c.monadics.empty())
            EXPECT_EQ(MonadicColours(*object), c.monadics);
        else
            EXPECT_EQ(object->GetStream(), stream);
    }
}

// Recolouring goes by the stream as it is, also after something was written over a recorded primitive.
TEST(VS_CanvasObjTest, RecolouringFollowsPrimitivesWrittenOverAfterRecording)
{
    TracingCanvas canvas;
    std::unique_ptr<VS_CanvasObj> object = RecordScript(canvas, "B1 S E B2 S E");
    std::vector<std::size_t> groups;
    std::vector<std::size_t> shapes;
    for (std::size_t pos = 0; pos < object->PrimitiveEnd(); pos = object->NextPrimitive(pos))
    {
        int const kind = object->KindAt(pos);
        if (kind == 1)
            groups.push_back(pos);
        else if (kind >= 28 && kind <= 33)
            shapes.push_back(pos);
    }
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(shapes.size(), 2u);
    ASSERT_EQ(object->m_colors.size(), 2u);

    // A recolouring before the changes, so that what it found of the stream is there to go stale.
    VS_ArrayType<VS_ColorRef> before;
    before.emplace_back(2, VS_RGBA(2, 0, 0, 255), VS_CanvasObjId(), false);
    object->ChangeColors(before, false);

    // The first group's shape now takes the second colour, and the second group is renamed 5.
    auto shape = object->ReadPrimitive<VS_CanvasObj::ShapePrim>(shapes[0]);
    shape.firstColor = 1;
    object->WritePrimitive(shapes[0], shape);
    auto group = object->ReadPrimitive<VS_CanvasObj::BeginFlatObjectPrim>(groups[1]);
    group.value = 5;
    object->WritePrimitive(groups[1], group);

    struct Step
    {
        unsigned id;
        VS_RGBA first;
        VS_RGBA second;
    } const steps[] = {{1, VS_RGBA(1, 0, 0, 255), VS_RGBA(7, 7, 7, 255)},
                       {5, VS_RGBA(1, 0, 0, 255), VS_RGBA(9, 9, 9, 255)},
                       {2, VS_RGBA(1, 0, 0, 255), VS_RGBA(9, 9, 9, 255)}};
    for (Step const& step : steps)
    {
        SCOPED_TRACE(step.id);
        VS_ArrayType<VS_ColorRef> refs;
        refs.emplace_back(step.id, step.second, VS_CanvasObjId(), false);
        object->ChangeColors(refs, false);
        EXPECT_EQ(object->m_colors[0], step.first);
        EXPECT_EQ(object->m_colors[1], step.second);
    }

    // A group appended after a recolouring, of the id of the group before it, with the next colour.
    object->m_colors.push_back(VS_RGBA(3, 0, 0, 255));
    VS_CanvasObj::BeginFlatObjectPrim appended;
    appended.value = 5;
    object->AddPrimitive(appended);
    VS_CanvasObj::ShapePrim third;
    third.kind = 28;
    third.vertexCount = 1;
    third.firstColor = 2;
    third.colorCount = 1;
    object->AddPrimitive(third);
    VS_CanvasObj::ArgumentLessPrim end;
    end.kind = 2;
    object->AddPrimitive(end);
    VS_ArrayType<VS_ColorRef> refs;
    refs.emplace_back(5, VS_RGBA(4, 4, 4, 255), VS_CanvasObjId(), false);
    object->ChangeColors(refs, false);
    EXPECT_EQ(object->m_colors[1], VS_RGBA(4, 4, 4, 255));
    EXPECT_EQ(object->m_colors[2], VS_RGBA(4, 4, 4, 255));
    EXPECT_EQ(object->m_colors[0], VS_RGBA(1, 0, 0, 255));
}

// A colour reference's canvas-object id and deformable flag follow every recolouring, also back to none.
TEST(VS_CanvasObjTest, AColourReferenceFollowsEachRecolouring)
{
    TracingCanvas canvas;
    VS_Matrix identity;
    identity.IdentityMatrix();
    canvas.Begin(false);
    canvas.BeginFlatObject(VS_Vector(), VS_Vector(), 3, 1);
    canvas.BeginColorRef(VS_Vector(), VS_Vector(1, 1, 0), Id(0), VS_RGBA(), identity, identity, false, false);
    canvas.BeginTriangleList();
    canvas.AddColor(VS_RGBA(8, 8, 8, 255));
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    canvas.EndColorRef();
    canvas.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    std::size_t at = 0;
    while (at < object->PrimitiveEnd() && object->KindAt(at) != 35)
        at = object->NextPrimitive(at);
    ASSERT_LT(at, object->PrimitiveEnd());
    VS_CanvasObj::BeginColorRefPrim const recorded =
        object->ReadPrimitive<VS_CanvasObj::BeginColorRefPrim>(at);

    struct Step
    {
        int canvasObjId;
        bool deformable;
        VS_RGBA colour;
    } const steps[] = {{77, true, VS_RGBA(1, 1, 1, 255)},
                       {77, false, VS_RGBA(2, 2, 2, 255)},
                       {0, false, VS_RGBA(3, 3, 3, 255)},
                       {0, false, VS_RGBA(4, 4, 4, 255)},
                       {12, true, VS_RGBA(5, 5, 5, 255)}};
    for (Step const& step : steps)
    {
        SCOPED_TRACE(step.canvasObjId);
        VS_ArrayType<VS_ColorRef> refs;
        refs.emplace_back(3, step.colour, Id(step.canvasObjId), step.deformable);
        object->ChangeColors(refs, false);
        auto const ref = object->ReadPrimitive<VS_CanvasObj::BeginColorRefPrim>(at);
        EXPECT_EQ(ref.canvasObjId, step.canvasObjId);
        EXPECT_EQ(ref.deformable, step.deformable ? 1u : 0u);
        EXPECT_EQ(object->m_colors[ref.colorIndex], step.colour);
        // Nothing else of the primitive changes.
        EXPECT_EQ(std::memcmp(ref.matrix, recorded.matrix, sizeof(ref.matrix)), 0);
        EXPECT_EQ(std::memcmp(ref.textureMatrix, recorded.textureMatrix, sizeof(ref.textureMatrix)), 0);
        EXPECT_EQ(ref.colorIndex, recorded.colorIndex);
        EXPECT_EQ(ref.prepared, recorded.prepared);
    }
}

TEST(VS_CanvasObjManagerTest, LookupTakesTheNearestZoomWithinTheTolerance)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    auto make = [] { return SmPtr<VS_Shader>(new VS_CanvasObj(false)); };
    SmPtr<VS_Shader> const one = make();
    SmPtr<VS_Shader> const three = make();
    SmPtr<VS_Shader> const four = make();
    SmPtr<VS_Shader> const two = make();
    SmPtr<VS_Shader> const zero = make();
    SmPtr<VS_Shader> const neighbour = make();
    int const id = 5000001;
    ASSERT_TRUE(manager->AddCanvasObj(Id(id), one, 1.0f));
    ASSERT_TRUE(manager->AddCanvasObj(Id(id), four, 4.0f));
    ASSERT_TRUE(manager->AddCanvasObj(Id(id + 1), neighbour, 2.0f));
    ASSERT_TRUE(manager->AddCanvasObj(Id(id - 1), neighbour, 2.0f));
    // Adding a key twice keeps the first.
    EXPECT_FALSE(manager->AddCanvasObj(Id(id), make(), 1.0f));

    struct Case
    {
        float zoom;
        float tolerance;
        VS_Shader* expected;
    };
    std::vector<Case> cases = {
        {2.0f, 3.0f, one.get()},  {4.0f, 1.0f, four.get()}, {2.0f, 1.0f, nullptr},
        {3.9f, 1.5f, four.get()}, {100.0f, 2.0f, nullptr},  {0.0f, 2.0f, nullptr},
    };
    for (Case const& c : cases)
        EXPECT_EQ(manager->GetCanvasObj(Id(id), c.zoom, c.tolerance).get(), c.expected)
            << c.zoom << " " << c.tolerance;

    // A tie between 1.0 and 3.0 picks the lower zoom; colour shaders live at zoom 0.
    ASSERT_TRUE(manager->AddCanvasObj(Id(id), three, 3.0f));
    EXPECT_EQ(manager->GetCanvasObj(Id(id), 2.0f, 3.0f).get(), one.get());
    ASSERT_TRUE(manager->AddCanvasObj(Id(id), zero, 0.0f));
    EXPECT_EQ(manager->GetCanvasObj(Id(id), 0.0f, 2.0f).get(), zero.get());

    manager->MarkAllCanvasObjAsDirty(Id(id));
    EXPECT_TRUE(one->IsDirty());
    EXPECT_FALSE(neighbour->IsDirty());

    manager->RemoveCanvasObj(Id(id));
    EXPECT_EQ(manager->GetCanvasObj(Id(id), 1.0f, 2.0f).get(), nullptr);
    EXPECT_EQ(manager->GetCanvasObj(Id(id + 1), 2.0f, 1.0f).get(), neighbour.get());
    EXPECT_EQ(manager->GetCanvasObj(Id(id - 1), 2.0f, 1.0f).get(), neighbour.get());
    EXPECT_EQ(one.GetOwningCount(), 1);
    manager->RemoveCanvasObj(Id(id + 1));
    manager->RemoveCanvasObj(Id(id - 1));
}

TEST(VS_CanvasObjManagerTest, ColoursRegisterTheirGradientShaderForTheirLifetime)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    VS_CanvasObjId id;
    {
        CM_Color colour(CM_StyleId(0), UT_String("ramp"), CM_Color::eLinearGradient, -1, false);
        id = colour.GetCanvasObjId();
        SmPtr<VS_Shader> const shader = manager->GetCanvasObj(id, 0.0f, 2.0f);
        auto const* gradient = dynamic_cast<VS_GradientShader*>(shader.get());
        ASSERT_NE(gradient, nullptr);
        EXPECT_EQ(gradient->GetColor(), &colour);
    }
    EXPECT_EQ(manager->GetCanvasObj(id, 0.0f, 2.0f).get(), nullptr);
}

TEST(VS_CanvasObjTest, ReferencesDrawOtherRegisteredObjects)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    std::unique_ptr<VS_CanvasObj> inner = RecordTwoGroups(canvas, false);
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(inner.release()), 0.0f);

    canvas.Begin(false);
    canvas.CanvasObjRef(id, VS_Vector(-10, -10, 0), VS_Vector(10, 10, 0));
    canvas.CanvasObjRef(VS_CanvasObjIdFriend::GetUniqueId(), VS_Vector(), VS_Vector());
    std::unique_ptr<VS_CanvasObj> outer(canvas.End());
    canvas.Clear();
    outer->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 2);
    // The referenced object runs with flags 9: its first group (pass 1) only; the unknown id draws nothing.
    EXPECT_EQ(DrawnKinds(canvas), (std::vector<unsigned>{28}));
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(id);
}

TEST(VS_CanvasObjManagerTest, ColoursAndTexturesAreInvalidatedInBothMaps)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    CM_Color colour(CM_StyleId(0), UT_String("ramp"), CM_Color::eLinearGradient, -1, false);
    colour.AddColorMarker(CM_StyleId(0), CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    SmPtr<VS_Shader> const registered = manager->GetCanvasObj(colour.GetCanvasObjId(), 0.0f, 2.0f);
    auto* const gradient = dynamic_cast<VS_GradientShader*>(registered.get());
    ASSERT_NE(gradient, nullptr);

    TracingCanvas canvas;
    CanvasContext context(&canvas);
    gradient->LoadGradientTexture(context.Ops(), &canvas, &colour);
    ASSERT_NE(gradient->GetGradientTexture(), nullptr);
    manager->FlushAllTextures();
    EXPECT_EQ(gradient->GetGradientTexture(), nullptr);
    gradient->LoadGradientTexture(context.Ops(), &canvas, &colour);
    manager->MarkAllCanvasObjColorsDirty();
    EXPECT_TRUE(gradient->IsColorDirty());
    EXPECT_EQ(gradient->GetGradientTexture(), nullptr);

    // The cached map keeps deformed drawings' shaders alive and recolours them, but lookups never see them.
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    SmPtr<VS_Shader> const cached(new VS_CanvasObj(false));
    EXPECT_TRUE(manager->AddCachedCanvasObj(id, cached, 0.0f));
    EXPECT_EQ(manager->GetCanvasObj(id, 0.0f, 2.0f).get(), nullptr);
    manager->MarkAllCachedCanvasObjColorsDirty();
    EXPECT_TRUE(cached->IsColorDirty());
    std::size_t const before = manager->CachedCount();
    manager->RemoveCachedCanvasObj(id);
    EXPECT_EQ(manager->CachedCount(), before - 1);
    EXPECT_EQ(cached.GetOwningCount(), 1);
}

TEST(VS_CanvasObjTest, ATexturedShapeIsTexturedOnlyWhereItsCoordinatesReach)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    canvas.Begin(false);
    // An untextured triangle first: the textured one's vertices start at 3, its three coordinates at 0.
    canvas.BeginTriangleList();
    for (int i = 0; i < 3; ++i)
        canvas.AddVertice(VS_Vector(float(i), 0, 0));
    canvas.EndObject();
    canvas.BeginTriangleList();
    for (int i = 0; i < 3; ++i)
    {
        canvas.AddVertice(VS_Vector(float(i), 1, 0));
        canvas.AddTextureCoord(VS_TextureCoord{float(i), 1});
    }
    canvas.AddTexture(new TracingTexture(1, 1, {}, nullptr));
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    ASSERT_TRUE(object);
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 1);
    // The canvas would read coordinates 3 to 5 of three: the shape is drawn without its texture.
    EXPECT_EQ(canvas.Calls("RenderVertices"),
              (std::vector<std::string>{"RenderVertices(28, 3, 0, null, null)",
                                        "RenderVertices(28, 3, 3, null, null)"}));

    // Coordinates for every vertex: textured.
    canvas.Begin(false);
    canvas.BeginTriangleList();
    for (int i = 0; i < 3; ++i)
    {
        canvas.AddVertice(VS_Vector(float(i), 1, 0));
        canvas.AddTextureCoord(VS_TextureCoord{float(i), 1});
    }
    canvas.AddTexture(new TracingTexture(1, 1, {}, nullptr));
    canvas.EndObject();
    object.reset(canvas.End());
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 1);
    EXPECT_EQ(canvas.Calls("RenderVertices"),
              (std::vector<std::string>{"RenderVertices(28, 3, 0, ptr, ptr)"}));
}

// The groups a replay confined to the canvas's cull rectangle runs, as the grid of group boxes names them:
// on many small, some wide and a few special groups, at many rectangles, exactly the values the replay drew.
TEST(VS_CanvasObjTest, TheGroupsNamedForAConfinedReplayAreThoseItRuns)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    // Model coordinates are the canvas's normalised ones, [-1, 1] over its 100 x 100 pixels. Each group
    // draws one polyline from its box's corner to the other (its vertices' bounds are its box) in a colour
    // that tells its value.
    auto colourOf = [](std::uint32_t value) {
        return VS_RGBA(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8), 1,
                       255);
    };
    auto group = [&](VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector const& from,
                     VS_Vector const& to, std::uint32_t value, bool closed)
    {
        canvas.BeginFlatObject(boxMin, boxMax, value, 3);
        canvas.BeginPolyline();
        canvas.AddColor(colourOf(value));
        canvas.AddVertice(from);
        canvas.AddVertice(to);
        canvas.EndObject();
        if (closed)
            canvas.EndFlatObject();
    };
    std::mt19937 random(3);
    // Every box starts inside the canvas: a replay also passes over the groups that lie wholly outside it.
    std::uniform_real_distribution<float> at(-0.98f, 0.9f);
    std::uniform_real_distribution<float> small(0.0f, 0.05f);
    canvas.Begin(false);
    std::uint32_t value = 1;
    for (int i = 0; i < 600; ++i, ++value)
    {
        VS_Vector const low(at(random), at(random), 0);
        // One in twenty reaches over much of the canvas.
        float const size = i % 20 == 0 ? 1.5f : small(random);
        VS_Vector const high(low.x + size, low.y + small(random) + (i % 20 == 0 ? 1.0f : 0.0f), 0);
        group(low, high, low, high, value, true);
    }
    // A stroke group is one group a stroke under one value: one near the middle, one far off.
    group(VS_Vector(-0.01f, -0.01f, 0), VS_Vector(0.01f, 0.01f, 0), VS_Vector(-0.01f, -0.01f, 0),
          VS_Vector(0.01f, 0.01f, 0), 5000, true);
    group(VS_Vector(40, 40, 0), VS_Vector(41, 41, 0), VS_Vector(40, 40, 0), VS_Vector(41, 41, 0), 5000, true);
    // Run whatever the rectangle: a group without a box and one without an end, both drawn across the whole
    // canvas.
    VS_Vector const across[2] = {VS_Vector(-2, -2, 0), VS_Vector(2, 2, 0)};
    group(VS_Vector(1, 1, 0), VS_Vector(-1, -1, 0), across[0], across[1], 5001, true);
    group(VS_Vector(30, 30, 0), VS_Vector(31, 31, 0), across[0], across[1], 5002, false);
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    ASSERT_TRUE(object);

    std::vector<std::uint32_t> named;
    EXPECT_FALSE(object->GroupValuesDrawnOn(canvas, named)) << "without a cull rectangle every group runs";
    EXPECT_TRUE(named.empty());

    std::uniform_int_distribution<int> pixel(-10, 110);
    std::uniform_int_distribution<int> extent(1, 30);
    std::size_t mostNamed = 0;
    for (int i = 0; i < 200; ++i)
    {
        int const left = pixel(random);
        int const top = pixel(random);
        // The last rectangles are single pixels, as the paint tool asks.
        int const width = i < 150 ? extent(random) : 1;
        int const height = i < 150 ? extent(random) : 1;
        VS_PixelRect const rect{left, top, left + width, top + height};
        canvas.SetCullRect(&rect);
        ASSERT_TRUE(object->GroupValuesDrawnOn(canvas, named));
        canvas.Clear();
        object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 3);
        canvas.SetCullRect(nullptr);
        std::vector<std::uint32_t> drawn;
        for (TracingCanvas::Draw const& draw : canvas.m_draws)
        {
            ASSERT_FALSE(draw.colours.empty());
            drawn.push_back(std::uint32_t(draw.colours[0].r) | std::uint32_t(draw.colours[0].g) << 8);
        }
        std::sort(drawn.begin(), drawn.end());
        drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
        EXPECT_EQ(named, drawn) << "rectangle " << left << ", " << top << ", " << width << " x " << height;
        if (i >= 150)
            mostNamed = std::max(mostNamed, named.size());
    }
    // A pixel's groups are a few of the 600.
    EXPECT_LT(mostNamed, 120u);

    // A matrix in the recording moves shapes away from the canvas's matrices: every group may run.
    canvas.Begin(false);
    canvas.PushMatrix();
    group(VS_Vector(0, 0, 0), VS_Vector(0.1f, 0.1f, 0), VS_Vector(0, 0, 0), VS_Vector(0.1f, 0.1f, 0), 1,
          true);
    canvas.PopMatrix();
    object.reset(canvas.End());
    VS_PixelRect const corner{0, 0, 1, 1};
    canvas.SetCullRect(&corner);
    EXPECT_FALSE(object->GroupValuesDrawnOn(canvas, named));
    canvas.SetCullRect(nullptr);
}

// A replay confined to the cull rectangle passes over runs of groups outside it at once: it draws what
// entering every group in turn draws, nested groups within groups that meet the part or do not, and leaves
// the transform the reference of the last group it passed over.
TEST(VS_CanvasObjTest, AConfinedReplayDrawsWhatAWalkOfEveryGroupDraws)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    struct Recorded
    {
        VS_Vector low;
        VS_Vector high;
        std::uint32_t value;
        int parent;
    };
    std::vector<Recorded> groups;
    auto colourOf = [](std::uint32_t value) {
        return VS_RGBA(static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(value >> 8), 1,
                       255);
    };
    // Opens a group drawing one polyline across its box; the caller closes it.
    auto open = [&](VS_Vector const& low, VS_Vector const& high, int parent)
    {
        std::uint32_t const value = static_cast<std::uint32_t>(groups.size() + 1);
        groups.push_back({low, high, value, parent});
        canvas.BeginFlatObject(low, high, value, 3);
        canvas.BeginPolyline();
        canvas.AddColor(colourOf(value));
        canvas.AddVertice(low);
        canvas.AddVertice(high);
        canvas.EndObject();
        return static_cast<int>(groups.size() - 1);
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(-0.98f, 0.9f);
    std::uniform_real_distribution<float> size(0.0f, 0.08f);
    std::uniform_real_distribution<float> shift(-0.4f, 0.4f);
    // Every box starts inside the canvas, as in the test above.
    auto box = [&](float x, float y)
    {
        x = std::clamp(x, -0.98f, 0.9f);
        y = std::clamp(y, -0.98f, 0.9f);
        return std::pair(VS_Vector(x, y, 0), VS_Vector(x + size(random), y + size(random), 0));
    };
    canvas.Begin(false);
    for (int i = 0; i < 400; ++i)
    {
        auto const [low, high] = box(at(random), at(random));
        int const parent = open(low, high, -1);
        // Every eighth holds three groups of its own, near it and not always inside its box, one of them
        // holding another.
        if (i % 8 == 0)
            for (int k = 0; k < 3; ++k)
            {
                auto const [childLow, childHigh] = box(low.x + shift(random), low.y + shift(random));
                int const child = open(childLow, childHigh, parent);
                if (k == 1)
                {
                    auto const [innerLow, innerHigh] =
                        box(childLow.x + shift(random), childLow.y + shift(random));
                    open(innerLow, innerHigh, child);
                    canvas.EndFlatObject();
                }
                canvas.EndFlatObject();
            }
        canvas.EndFlatObject();
        // Now and then something between groups that is not one: a run of groups ends there.
        if (i % 50 == 25)
            canvas.SetLineWidth(2.0f + float(i / 50));
    }
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    ASSERT_TRUE(object);

    // What lies between the groups runs whatever the part drawn.
    canvas.Clear();
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), 3);
    std::size_t const widths = canvas.Calls("SetLineWidth").size();
    EXPECT_GE(widths, 8u);

    std::uniform_int_distribution<int> pixel(-10, 110);
    std::uniform_int_distribution<int> extent(1, 40);
    int nonEmpty = 0;
    for (int i = 0; i < 150; ++i)
    {
        int const left = pixel(random);
        int const top = pixel(random);
        VS_PixelRect const rect{left, top, left + extent(random), top + extent(random)};
        canvas.SetCullRect(&rect);
        VS_Vector cullLow;
        VS_Vector cullHigh;
        ASSERT_TRUE(canvas.CullBoxInModel(cullLow, cullHigh));
        // Entering each group in turn: a group is drawn when it and every group holding it meet the box.
        auto meets = [&](Recorded const& g) {
            return !(g.low.x > cullHigh.x || g.high.x < cullLow.x || g.low.y > cullHigh.y ||
                     g.high.y < cullLow.y);
        };
        std::vector<std::uint32_t> expected;
        for (Recorded const& g : groups)
        {
            bool drawn = meets(g);
            for (int p = g.parent; drawn && p >= 0; p = groups[std::size_t(p)].parent)
                drawn = meets(groups[std::size_t(p)]);
            if (drawn)
                expected.push_back(g.value);
        }
        canvas.Clear();
        AddRedTransform transform(true);
        object->Draw(context.Ops(), &transform, false, VS_Vector(), VS_Vector(), 3);
        canvas.SetCullRect(nullptr);
        std::vector<std::uint32_t> drawn;
        for (TracingCanvas::Draw const& draw : canvas.m_draws)
        {
            ASSERT_FALSE(draw.colours.empty());
            // The transform adds one to red.
            drawn.push_back(std::uint32_t(draw.colours[0].g) << 8 |
                            std::uint32_t((draw.colours[0].r - 1) & 0xFF));
        }
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, expected) << "rectangle " << rect.left << ", " << rect.top;
        EXPECT_EQ(canvas.Calls("SetLineWidth").size(), widths);
        nonEmpty += expected.empty() ? 0 : 1;
        // The last group lies wherever it lies: the reference it leaves is its own, entered or not.
        EXPECT_EQ(transform.m_reference, meets(groups.back()) ? 0u : groups.back().value);
    }
    EXPECT_GT(nonEmpty, 50);
}

} // namespace vs_canvas_obj_test
