#include "CGraphicOps.h"

#include "CGraphicOpsInteractIntrf.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "GR_ColorTransformAutoSetter.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "GraphicOpsAbstrFactory.h"
#include "UT_Point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace c_graphic_ops_test
{

namespace
{

VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}

VS_Matrix Scale(float sx, float sy)
{
    VS_Matrix m;
    m.ScaleMatrix(sx, sy, 1.0f);
    return m;
}

VS_Matrix Translate(float tx, float ty)
{
    VS_Matrix m;
    m.TranslateMatrix(tx, ty, 0.0f);
    return m;
}

// A context on a 200 x 100 window with identity matrices: normalised (x, y) lands on pixel
// ((x + 1) * 100, (1 - y) * 50).
CGraphicOps WideWindow()
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 100));
    return ops;
}

// The renderer part a rendering library would give; records what the context sends it.
struct RecordingPart : CGraphicOpsInteractIntrf
{
    explicit RecordingPart(CGraphicOps* o) : owner(o) { model.IdentityMatrix(), projection.IdentityMatrix(); }

    void SetModelMatrix(VS_Matrix const& m) override { model = m, ++modelCalls; }
    VS_Matrix const& GetModelMatrix() const override { return owner->GetModelMatrix(); }
    void SetProjectionMatrix(VS_Matrix const& m) override { projection = m, ++projectionCalls; }
    VS_Matrix const& GetProjectionMatrix() override { return owner->GetProjectionMatrix(); }
    void SetViewMatrix(VS_Matrix const& m) override { projection = m; }
    VS_Matrix const& GetViewMatrix() const override { return owner->GetViewMatrix(); }
    VS_Matrix GetGrabberMatrix() override { return grabber; }
    void SetOwner(CGraphicOps* o) override { owner = o; }

    CGraphicOps* owner;
    VS_Matrix model;
    VS_Matrix projection;
    VS_Matrix grabber = Identity();
    int modelCalls = 0;
    int projectionCalls = 0;
    int shared = 0;
};

struct RecordingFactory : GraphicOpsAbstrFactory
{
    RecordingFactory() : m_previous(m_instance) { m_instance = this; }
    ~RecordingFactory() override { m_instance = m_previous; }

    CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* ops) override
    {
        ++live;
        return new RecordingPart(ops);
    }
    CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* ops, CGraphicOpsInteractIntrf* source) override
    {
        ++live;
        auto* part = new RecordingPart(ops);
        part->shared = static_cast<RecordingPart*>(source)->shared;
        return part;
    }
    void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                  CGraphicOpsInteractIntrf const* source) override
    {
        ++valueCopies;
        auto* t = static_cast<RecordingPart*>(target);
        auto const* s = static_cast<RecordingPart const*>(source);
        t->owner = s->owner;
        t->shared = s->shared;
    }
    void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part) override
    {
        if (part)
            --live;
        delete part;
    }

    int live = 0;
    int valueCopies = 0;

private:
    GraphicOpsAbstrFactory* m_previous;
};

void ExpectNear(GR_Matrix2x3 const& a, GR_Matrix2x3 const& b)
{
    double const x[6] = {a.m00, a.m01, a.m10, a.m11, a.tx, a.ty};
    double const y[6] = {b.m00, b.m01, b.m10, b.m11, b.tx, b.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(x[i], y[i], 1e-9) << "element " << i;
}

RecordingPart* PartOf(CGraphicOps const& ops)
{
    return ops.RendPart<RecordingPart>();
}

} // namespace

TEST(CGraphicOps, ANewContextDrawsEditedDrawingsWithTexturesAndNoSpecialState)
{
    CGraphicOps ops;
    EXPECT_EQ(ops.m_pickMode, CGraphicOps::eNoPicking);
    EXPECT_FALSE(ops.IsPicking());
    EXPECT_EQ(ops.m_objectKind, CGraphicOps::eAnyObject);
    EXPECT_TRUE(ops.IsInDrawingMode());
    EXPECT_TRUE(ops.m_texturedFills);
    EXPECT_FALSE(ops.m_flatten || ops.m_effectFlatten || ops.m_shadow || ops.m_outline || ops.m_reverseOrder);
    EXPECT_EQ(ops.m_deformation, nullptr);
    EXPECT_EQ(ops.m_deformationCache, nullptr);
    EXPECT_EQ(ops.m_drawingInterface, nullptr);
    EXPECT_EQ(ops.GetModelMatrix(), Identity());
    EXPECT_EQ(ops.GetViewMatrix(), Identity());
    EXPECT_EQ(ops.GetProjectionMatrix(), Identity());
    EXPECT_TRUE(ops.IsDefaultColorTransform());
    EXPECT_EQ(ops.GetPaletteList(), nullptr);
    ops.SetRenderMode(false);
    EXPECT_FALSE(ops.IsInDrawingMode());
}

TEST(CGraphicOps, WorldToDeviceMapsTheViewportOntoTheWindowWithYDown)
{
    struct Case
    {
        UT_Rect window;
        VS_Vector world;
        VS_Vector device;
    };
    Case const cases[] = {
        {UT_Rect(0, 0, 200, 100), VS_Vector(0, 0, 0), VS_Vector(100, 50, 0)},
        {UT_Rect(0, 0, 200, 100), VS_Vector(-1, 1, 0), VS_Vector(0, 0, 0)},
        {UT_Rect(0, 0, 200, 100), VS_Vector(1, -1, 0), VS_Vector(200, 100, 0)},
        // Depth passes through unchanged.
        {UT_Rect(0, 0, 200, 100), VS_Vector(0.5f, 0.5f, 0.25f), VS_Vector(150, 25, 0.25f)},
        // The window's corner offsets the pixels.
        {UT_Rect(10, 20, 210, 120), VS_Vector(0, 0, 0), VS_Vector(110, 70, 0)},
    };
    for (Case const& c : cases)
    {
        CGraphicOps ops;
        ops.SetWindowCoord(c.window);
        VS_Vector device;
        ops.WorldToDevice(c.world, device);
        EXPECT_EQ(device, c.device) << c.world.x << ", " << c.world.y;
        VS_Vector back;
        ops.DeviceToWorld(device, back);
        EXPECT_NEAR(back.x, c.world.x, 1e-6);
        EXPECT_NEAR(back.y, c.world.y, 1e-6);
        EXPECT_NEAR(back.z, c.world.z, 1e-6);
    }
}

TEST(CGraphicOps, TheWorldToDeviceMatrixIsViewThenProjectionThenViewport)
{
    CGraphicOps ops = WideWindow();
    // Applied first: the view moves by (0.5, 0); then the projection halves.
    ops.SetViewMatrix(Translate(0.5f, 0.0f));
    ops.SetProjectionMatrix(Scale(0.5f, 0.5f));
    VS_Vector device;
    ops.WorldToDevice(VS_Vector(0.5f, 0, 0), device);
    EXPECT_EQ(device, VS_Vector(150, 50, 0));
    EXPECT_EQ(ops.GetMatrix(), Translate(0.5f, 0) * Scale(0.5f, 0.5f) * ops.GetViewportMatrix());
}

TEST(CGraphicOps, EverySetterMakesTheDerivedMatricesFollow)
{
    CGraphicOps ops = WideWindow();
    VS_Vector device;
    ops.WorldToDevice(VS_Vector(0, 0, 0), device);
    ASSERT_EQ(device, VS_Vector(100, 50, 0));
    EXPECT_FLOAT_EQ(ops.ModelToDevice(1.0), static_cast<float>(std::hypot(100.0, 50.0) * 0.7071067811865475));

    ops.SetWindowCoord(UT_Rect(0, 0, 400, 100));
    ops.WorldToDevice(VS_Vector(0, 0, 0), device);
    EXPECT_EQ(device, VS_Vector(200, 50, 0));
    ops.SetViewMatrix(Translate(0.5f, 0));
    ops.WorldToDevice(VS_Vector(0, 0, 0), device);
    EXPECT_EQ(device, VS_Vector(300, 50, 0));
    ops.SetProjectionMatrix(Scale(0.5f, 0.5f));
    ops.WorldToDevice(VS_Vector(0, 0, 0), device);
    EXPECT_EQ(device, VS_Vector(250, 50, 0));

    // The model matrix moves model points, not world points.
    GR_Point2d p;
    ops.SetModelMatrix(Translate(1.0f, 0));
    ops.ModelToDevice(GR_Point2d(0, 0), p);
    EXPECT_EQ(p, GR_Point2d(350, 50));
    ops.WorldToDevice(VS_Vector(0, 0, 0), device);
    EXPECT_EQ(device, VS_Vector(250, 50, 0));
}

TEST(CGraphicOps, ModelPointsVectorsAndBoxesGoToDevicePixelsAndBack)
{
    CGraphicOps ops = WideWindow();
    // Model halves, then moves by (0.25, 0): model (1, 0) is world (0.75, 0), pixel (175, 50).
    VS_Matrix model = Scale(0.5f, 0.5f);
    model.Translate(0.25f, 0.0f, 0.0f);
    ops.SetModelMatrix(model);

    GR_Point2d device;
    ops.ModelToDevice(GR_Point2d(1, 0), device);
    EXPECT_EQ(device, GR_Point2d(175, 50));
    UT_Point pixel;
    ops.ModelToDevice(GR_Point2d(1.004, 0.01), pixel);
    EXPECT_EQ(pixel, UT_Point(175, 50));
    GR_Point2d model2;
    EXPECT_TRUE(ops.DeviceToModel(UT_Point(175, 50), model2));
    EXPECT_EQ(model2, GR_Point2d(1, 0));

    // Vectors leave the translation out: x scales by 50, y by -25.
    GR_Vector2d v;
    ops.ModelToDevice(GR_Vector2d(1, 1), v);
    EXPECT_EQ(v, GR_Vector2d(50, -25));
    GR_Vector2d back;
    EXPECT_TRUE(ops.DeviceToModel(GR_Vector2d(50, -25), back));
    EXPECT_EQ(back, GR_Vector2d(1, 1));

    GR_Box2d box;
    box.AddClosed(GR_Point2d(-1, -1)).AddClosed(GR_Point2d(1, 1));
    GR_Box2d deviceBox;
    ops.ModelToDevice(box, deviceBox);
    EXPECT_EQ(deviceBox.GetMin(), GR_Point2d(75, 25));
    EXPECT_EQ(deviceBox.GetMax(), GR_Point2d(175, 75));
    UT_Rect rect;
    ops.ModelToDevice(box, rect);
    EXPECT_EQ(rect, UT_Rect(75, 25, 175, 75));
    // Partly covered pixels count.
    GR_Box2d small;
    small.AddClosed(GR_Point2d(0, 0)).AddClosed(GR_Point2d(0.01, 0.01));
    ops.ModelToDevice(small, rect);
    EXPECT_EQ(rect, UT_Rect(125, 49, 126, 50));
    GR_Box2d modelBox;
    EXPECT_TRUE(ops.DeviceToModel(deviceBox, modelBox));
    EXPECT_EQ(modelBox.GetMin(), GR_Point2d(-1, -1));
    EXPECT_EQ(modelBox.GetMax(), GR_Point2d(1, 1));

    // Empty boxes stay empty.
    ops.ModelToDevice(GR_Box2d(), deviceBox);
    EXPECT_TRUE(deviceBox.IsEmpty());
    ops.ModelToDevice(GR_Box2d(), rect);
    EXPECT_EQ(rect, UT_Rect());
}

TEST(CGraphicOps, DevicePointsFindTheModelPlaneUnderAPerspective)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 400, 400));
    // w grows with x and y: an affine inverse of the matrix would miss the plane.
    VS_Matrix perspective = Identity();
    perspective.m[3] = 0.25f;
    perspective.m[7] = -0.125f;
    ops.SetProjectionMatrix(perspective);
    ops.SetModelMatrix(Scale(0.5f, 0.5f));
    for (GR_Point2d const& p : {GR_Point2d(0, 0), GR_Point2d(1, 0.5), GR_Point2d(-0.75, 1.25)})
    {
        GR_Point2d device;
        ops.ModelToDevice(p, device);
        GR_Point2d back;
        ASSERT_TRUE(ops.DeviceToModel(device, back));
        EXPECT_NEAR(back.x, p.x, 1e-5);
        EXPECT_NEAR(back.y, p.y, 1e-5);
    }
}

TEST(CGraphicOps, ADegenerateViewHasNoModelPointUnderAPixel)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 100));
    // Model space flattened onto a line.
    ops.SetModelMatrix(Scale(1.0f, 0.0f));
    GR_Point2d model(5, 5);
    EXPECT_FALSE(ops.DeviceToModel(UT_Point(10, 10), model));
    EXPECT_EQ(model, GR_Point2d(0, 0));
    GR_Box2d box;
    box.AddClosed(GR_Point2d(0, 0)).AddClosed(GR_Point2d(10, 10));
    GR_Box2d out;
    EXPECT_FALSE(ops.DeviceToModel(box, out));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(std::isfinite(ops.DeviceToModel(3.0)));
}

TEST(CGraphicOps, AnEmptyWindowLeavesTheInverseAtIdentity)
{
    CGraphicOps ops;
    EXPECT_EQ(ops.GetInvMatrix(), Identity());
    VS_Vector world;
    ops.DeviceToWorld(VS_Vector(3, 4, 0), world);
    EXPECT_EQ(world, VS_Vector(3, 4, 0));
    EXPECT_EQ(ops.DeviceToModel(1.0), 0.0);
    EXPECT_EQ(ops.DeviceToWorld(1.0), 0.0);
    GR_Point2d out(9, 9);
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(5, 5), out);
    EXPECT_EQ(out, GR_Point2d(0, 0));
}

TEST(CGraphicOps, LengthsAreMeasuredOnTheDiagonalUnitVector)
{
    // A square window with an identity view: one model unit is 100 pixels along either axis.
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 200));
    EXPECT_FLOAT_EQ(ops.ModelToDevice(1.0), 100.0f);
    EXPECT_FLOAT_EQ(ops.ModelToDevice(2.5), 250.0f);
    EXPECT_NEAR(ops.DeviceToModel(50.0), 0.5, 1e-6);
    EXPECT_NEAR(ops.DeviceToWorld(50.0), 0.5, 1e-6);

    // Rotation does not change lengths; the model matrix scales model lengths but not world ones.
    VS_Matrix turned;
    turned.RotateZMatrix(0.5235987755982988f);
    ops.SetViewMatrix(turned);
    ops.SetModelMatrix(Scale(3.0f, 3.0f));
    EXPECT_NEAR(ops.ModelToDevice(1.0), 300.0f, 1e-3);
    EXPECT_NEAR(ops.DeviceToModel(300.0), 1.0, 1e-6);
    EXPECT_NEAR(ops.DeviceToWorld(300.0), 3.0, 1e-6);

    // An anisotropic scale: the diagonal's image, |(100 a, 100 b)| / sqrt(2).
    CGraphicOps stretched;
    stretched.SetWindowCoord(UT_Rect(0, 0, 200, 200));
    stretched.SetProjectionMatrix(Scale(0.3f, 0.4f));
    EXPECT_NEAR(stretched.ModelToDevice(1.0), 25.0f * std::sqrt(2.0f), 1e-4);
}

TEST(CGraphicOps, TheDiscretizationScaleIsAQuarterAboveTheUnitLengthAndAtMostFour)
{
    struct Case
    {
        float zoom;
        double scale;
    };
    // One model unit is 128 * zoom pixels; zooms of a few bits keep the products exact.
    Case const cases[] = {{1.0f / 128, 1.25}, {1.0f / 64, 2.5}, {1.0f / 1024, 0.15625},
                          {3.0f / 128, 3.75}, {1.0f / 32, 4.0}, {1.0f, 4.0}};
    for (Case const& c : cases)
    {
        CGraphicOps ops;
        ops.SetWindowCoord(UT_Rect(0, 0, 256, 256));
        ops.SetProjectionMatrix(Scale(c.zoom, c.zoom));
        EXPECT_NEAR(ops.GetDiscretizationScale(), c.scale, 1e-6) << c.zoom;
    }
    // It follows the matrices.
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 256, 256));
    ops.SetModelMatrix(Scale(1.0f / 128, 1.0f / 128));
    EXPECT_NEAR(ops.GetDiscretizationScale(), 1.25, 1e-6);
    ops.SetModelMatrix(Scale(1.0f / 64, 1.0f / 64));
    EXPECT_NEAR(ops.GetDiscretizationScale(), 2.5, 1e-6);
    ops.SetWindowCoord(UT_Rect(0, 0, 128, 128));
    EXPECT_NEAR(ops.GetDiscretizationScale(), 1.25, 1e-6);

    // Far out of zoom on a window far from the screen's corner, the length keeps its precision.
    CGraphicOps far;
    far.SetWindowCoord(UT_Rect(4096, 4096, 4352, 4352));
    far.SetProjectionMatrix(Scale(1.0f / 1048576, 1.0f / 1048576));
    double const expected = 1.25 * 128.0 / 1048576;
    EXPECT_NEAR(far.GetDiscretizationScale(), expected, expected * 1e-6);
    GR_Vector2d v;
    far.ModelToDevice(GR_Vector2d(1, 1), v);
    EXPECT_EQ(v, GR_Vector2d(128.0 / 1048576, -128.0 / 1048576));
}

TEST(CGraphicOps, TransformModelAppliesTheTransformBeforeTheModelMatrix)
{
    CGraphicOps ops;
    ops.SetModelMatrix(Scale(2.0f, 2.0f));
    ops.TransformModel(GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 0)));
    VS_Vector const origin = ops.GetModelMatrix().TransformVector(VS_Vector(0, 0, 0));
    EXPECT_EQ(origin, VS_Vector(2, 0, 0));
}

TEST(CGraphicOps, WorldTransformsSeenFromTheModel)
{
    CGraphicOps ops;
    // Model: scale by 2, then move by (10, 0).
    VS_Matrix model = Scale(2.0f, 2.0f);
    model.Translate(10.0f, 0.0f, 0.0f);
    ops.SetModelMatrix(model);
    VS_Matrix out;
    ops.WorldToModel(Translate(5.0f, 0.0f), out);
    // Moving 5 world units is moving 2.5 model units, wherever the point is.
    for (float x : {0.0f, 1.0f, -3.0f})
    {
        VS_Vector const moved = out.TransformVector(VS_Vector(x, 2.0f, 0));
        EXPECT_NEAR(moved.x, x + 2.5f, 1e-5);
        EXPECT_NEAR(moved.y, 2.0f, 1e-5);
    }
}

TEST(CGraphicOps, TransformsMoveBetweenModelAndDeviceSpace)
{
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 200));
    // Half a model unit is 50 pixels right.
    GR_Matrix2x3 const modelMove = GR_Matrix2x3::CreateTranslate(GR_Vector2d(0.5, 0));
    GR_Matrix2x3 deviceMove;
    ops.ModelToDevice(modelMove, deviceMove);
    ExpectNear(deviceMove, GR_Matrix2x3::CreateTranslate(GR_Vector2d(50, 0)));
    GR_Matrix2x3 back;
    EXPECT_TRUE(ops.DeviceToModel(deviceMove, back));
    ExpectNear(back, modelMove);
    // A device rotation about the window centre is a rotation about the model origin, turned the other way
    // because device y points down.
    GR_Matrix2x3 aboutCentre = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-100, -100));
    aboutCentre.Rotate(1.0).Translate(GR_Vector2d(100, 100));
    GR_Matrix2x3 modelTurn;
    ASSERT_TRUE(ops.DeviceToModel(aboutCentre, modelTurn));
    GR_Point2d const p = modelTurn.Transform(GR_Point2d(1, 0));
    EXPECT_NEAR(p.x, std::cos(-1.0), 1e-12);
    EXPECT_NEAR(p.y, std::sin(-1.0), 1e-12);
}

TEST(CGraphicOps, DevicePointsBecomeUnzoomedNormalisedPoints)
{
    // Without a renderer part there is no view to undo: the normalised point itself.
    CGraphicOps plain = WideWindow();
    GR_Point2d out;
    plain.DeviceToUnzoomedNormalizedDevice(GR_Point2d(150, 25), out);
    EXPECT_EQ(out, GR_Point2d(0.5, 0.5));
    plain.DeviceToUnzoomedNormalizedDevice(GR_Point2d(0, 100), out);
    EXPECT_EQ(out, GR_Point2d(-1, -1));

    RecordingFactory factory;
    CGraphicOps ops = WideWindow();
    // The view zooms by 2 and pans by (0.5, 0): undone, the point is (0, 0.25).
    VS_Matrix grabber = Scale(2.0f, 2.0f);
    grabber.Translate(0.5f, 0.0f, 0.0f);
    PartOf(ops)->grabber = grabber;
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(150, 25), out);
    EXPECT_EQ(out, GR_Point2d(0, 0.25));
    // A view that cannot be undone leaves the normalised point.
    PartOf(ops)->grabber = Scale(0.0f, 0.0f);
    ops.DeviceToUnzoomedNormalizedDevice(GR_Point2d(150, 25), out);
    EXPECT_EQ(out, GR_Point2d(0.5, 0.5));
}

TEST(CGraphicOps, WithoutAFactoryThereIsNoRendererPartAndTheMatricesStayInTheContext)
{
    ASSERT_EQ(GraphicOpsAbstrFactory::m_instance, nullptr);
    CGraphicOps ops;
    EXPECT_EQ(ops.GetRendInterface(), nullptr);
    ops.SetModelMatrix(Scale(2, 2));
    ops.SetProjectionMatrix(Scale(3, 3));
    CGraphicOps copy(ops);
    copy = ops;
    EXPECT_EQ(copy.GetRendInterface(), nullptr);
    EXPECT_EQ(copy.GetModelMatrix(), Scale(2, 2));
}

TEST(CGraphicOps, TheRendererPartFollowsTheContextsLife)
{
    RecordingFactory factory;
    {
        CGraphicOps ops;
        RecordingPart* part = PartOf(ops);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->owner, &ops);
        EXPECT_EQ(factory.live, 1);
        part->shared = 7;

        // The part receives the model matrix and the view-projection product (view first).
        ops.SetModelMatrix(Scale(2, 2));
        EXPECT_EQ(part->model, Scale(2, 2));
        ops.SetViewMatrix(Translate(1, 0));
        ops.SetProjectionMatrix(Scale(2, 2));
        EXPECT_EQ(part->projection, Translate(1, 0) * Scale(2, 2));
        EXPECT_EQ(part->projection.m[12], 2.0f);
        ops.TransformModel(GR_Matrix2x3::CreateTranslate(GR_Vector2d(1, 0)));
        EXPECT_EQ(part->model, ops.GetModelMatrix());

        // A copy has a part of its own that shares what the source's shares.
        CGraphicOps copy(ops);
        RecordingPart* copyPart = PartOf(copy);
        ASSERT_NE(copyPart, part);
        EXPECT_EQ(copyPart->owner, &copy);
        EXPECT_EQ(copyPart->shared, 7);
        EXPECT_EQ(factory.live, 2);

        // Assignment takes the values and makes the part the target's again.
        CGraphicOps other;
        RecordingPart* otherPart = PartOf(other);
        other = ops;
        EXPECT_EQ(PartOf(other), otherPart);
        EXPECT_EQ(otherPart->owner, &other);
        EXPECT_EQ(otherPart->shared, 7);
        EXPECT_EQ(factory.valueCopies, 1);

        // Assigning a context to itself touches nothing.
        CGraphicOps& same = other;
        other = same;
        EXPECT_EQ(factory.valueCopies, 1);
        EXPECT_EQ(otherPart->owner, &other);
    }
    EXPECT_EQ(factory.live, 0);
}

namespace
{
CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 128);
AS_DopeSheetId const kScene(3);

// One palette with a solid red (id 500) whose second style is half-transparent blue, and a corrected colour
// of it (id 501) with half the red.
struct Palettes
{
    Palettes()
    {
        palette = list.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        auto* red = new CM_Color(day, UT_String("red"), CM_Color::eSolidColor, 500, true);
        red->AddColorMarker(day, CM_GradientData(0.0, kRed));
        palette->AddColor(red);
        night = palette->Clone(UT_String("Night"));
        for (auto it = red->Begin(night); it != red->End(night); ++it)
            it->m_rgba = kBlue;
        palette->SetCurrentType(0);
        auto* corrected =
            new CM_CorrectedColor(0.5f, 1.0f, 1.0f, 1.0f, CM_StyleId(0), &list, CM_ColorId_t(500));
        corrected->SetColorId(CM_ColorId_t(501));
        palette->AddColor(corrected);
        list.AddNewScene(kScene);
    }

    CM_PaletteList list;
    CM_Palette* palette;
    CM_StyleId night;
};
} // namespace

TEST(CGraphicOps, ColourIdsResolveThroughTheAttachedPalettes)
{
    Palettes p;
    CGraphicOps ops;
    EXPECT_EQ(ops.GetColor(CM_ColorId_t(500)).GetColor(), nullptr);
    // Unresolved without palettes: opaque black.
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(500)), VS_RGBA(0, 0, 0, 255));

    EXPECT_EQ(ops.AttachPalettes(&p.list, kScene), nullptr);
    EXPECT_EQ(ops.GetSceneId(), kScene);
    CM_StylizedColor const found = ops.GetColor(CM_ColorId_t(500));
    ASSERT_NE(found.GetColor(), nullptr);
    EXPECT_EQ(found.GetColor()->GetColorId(), CM_ColorId_t(500));
    EXPECT_EQ(found.GetStyle(), p.palette->GetStyleFromNdx(0));
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(500)), VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(501)), VS_RGBA(127, 0, 0, 255));

    // An id nobody holds is the built-in NoColor, never null.
    CM_StylizedColor const missing = ops.GetColor(CM_ColorId_t(999));
    ASSERT_NE(missing.GetColor(), nullptr);
    EXPECT_EQ(missing.GetColor()->GetColorId(), CM_ColorId_t(-1));

    // The scene's style decides the value.
    p.list.SetPaletteStyleFor(kScene, p.palette->GetId(), p.night);
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(500)), VS_RGBA(0, 0, 255, 128));

    EXPECT_EQ(ops.AttachPalettes(nullptr, AS_DopeSheetId()), &p.list);
    EXPECT_EQ(ops.GetColor(CM_ColorId_t(500)).GetColor(), nullptr);
}

TEST(CGraphicOps, PackedColoursIgnoreTheirHighByteAndAreOpaque)
{
    CGraphicOps ops;
    EXPECT_EQ(ops.ApplyColor(0x00332211ul), VS_RGBA(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(ops.ApplyColor(0x7F332211ul), VS_RGBA(0x11, 0x22, 0x33, 255));
    EXPECT_EQ(ops.ApplyColor(0ul), VS_RGBA(0, 0, 0, 255));
}

TEST(CGraphicOps, ColoursGoThroughTheInstalledTransform)
{
    Palettes p;
    CGraphicOps ops;
    ops.AttachPalettes(&p.list, kScene);
    GR_GraphicOpsAplhaWashColorTransform half(0.5f);
    GR_GraphicOpsColorTransform* const own = ops.GetColorTransform();
    {
        GR_ColorTransformAutoSetter setter(ops);
        EXPECT_EQ(setter.Set(&half), own);
        EXPECT_EQ(ops.GetColorTransform(), &half);
        EXPECT_FALSE(ops.IsDefaultColorTransform());
        EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(500)), VS_RGBA(255, 0, 0, 127));
        EXPECT_EQ(ops.ApplyColor(0x0000FF00ul), VS_RGBA(0, 255, 0, 127));
        // The renderers write factors straight into the installed transform.
        ops.GetColorTransform()->m_factors[1] = 0.5f;
        EXPECT_EQ(ops.ApplyColor(0x0000FF00ul), VS_RGBA(0, 127, 0, 127));
    }
    EXPECT_TRUE(ops.IsDefaultColorTransform());
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(500)), VS_RGBA(255, 0, 0, 255));

    GR_GraphicOpsWashColorTransform wash(0.5f);
    EXPECT_EQ(ops.SetColorTransform(&wash), own);
    EXPECT_EQ(ops.GetColorTransform(), &wash);
    EXPECT_EQ(ops.GetPickingTransform(), nullptr);
    // Null puts the context's own transform back.
    EXPECT_EQ(ops.SetColorTransform(nullptr), &wash);
    EXPECT_TRUE(ops.IsDefaultColorTransform());
}

TEST(CGraphicOps, PickingDrawsEveryColourInThePickColourOfTheOpenObject)
{
    CGraphicOps ops;
    GR_PickingColorTransform picking;
    ops.SetColorTransform(&picking);
    EXPECT_EQ(ops.GetPickingTransform(), &picking);
    ops.m_pickMode = CGraphicOps::ePicking;
    picking.BeginPickableObj(new GR_TextLayerData(nullptr));
    picking.BeginPickableObj(new GR_TextLayerData(nullptr));
    auto const context = picking.BeginPickableObj(new GR_TextLayerData(nullptr));
    EXPECT_EQ(ops.ApplyColor(0x00FFFFFFul), VS_RGBA(3, 0, 0, 255));
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(0)), VS_RGBA(3, 0, 0, 255));
    picking.EndPickableObj(context);
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(0)), VS_RGBA(2, 0, 0, 255));

    // Picking without a picking transform draws the background code, which picks nothing.
    ops.SetColorTransform(nullptr);
    EXPECT_EQ(ops.ApplyColor(0x00FFFFFFul), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(ops.GetPickingTransform(), nullptr);
}

TEST(CGraphicOps, CopiesKeepTheirOwnDefaultTransformAndShareInstalledOnes)
{
    CGraphicOps ops;
    ops.GetColorTransform()->m_factors[0] = 0.5f;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 200));
    ops.m_pickMode = CGraphicOps::eToolPicking;
    ops.m_outline = true;
    CGraphicOps copy(ops);
    EXPECT_TRUE(copy.IsDefaultColorTransform());
    EXPECT_NE(copy.GetColorTransform(), ops.GetColorTransform());
    EXPECT_EQ(copy.GetColorTransform()->m_factors[0], 0.5f);
    EXPECT_EQ(copy.m_pickMode, CGraphicOps::eToolPicking);
    EXPECT_TRUE(copy.m_outline);
    EXPECT_FLOAT_EQ(copy.ModelToDevice(1.0), 100.0f);

    GR_GraphicOpsWashColorTransform wash(0.5f);
    ops.SetColorTransform(&wash);
    CGraphicOps assigned;
    assigned = ops;
    EXPECT_EQ(assigned.GetColorTransform(), &wash);
    // The source going away leaves the copy's own transform valid.
    auto temporary = std::make_unique<CGraphicOps>();
    CGraphicOps survivor(*temporary);
    temporary.reset();
    EXPECT_EQ(survivor.ApplyColor(0x000000FFul), VS_RGBA(255, 0, 0, 255));
}

} // namespace c_graphic_ops_test
