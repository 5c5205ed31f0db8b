// The render part every graphic context gets from the installed factory: matrices reaching the canvas
// whenever it is attached, the shared default back end, copies and assignments of contexts, and the view
// kinds.

#include "CGraphicOpsRend.h"
#include "GR_ImageRenderer.h"
#include "GR_LayerRenderer.h"
#include "GR_RendererAdaptor.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VL_View.h"

#include <gtest/gtest.h>

#include <memory>

namespace c_graphic_ops_rend_test
{

namespace
{
VS_Matrix Translation(float x, float y, float z)
{
    VS_Matrix m;
    m.IdentityMatrix();
    m.TranslateMatrix(x, y, z);
    return m;
}

VS_Matrix Scaling(float s)
{
    VS_Matrix m;
    m.IdentityMatrix();
    m.ScaleMatrix(s, s, 1.0f);
    return m;
}
} // namespace

TEST(CGraphicOpsRend, TheFactoryIsInstalledAndEveryContextSharesTheDefaultBackEnd)
{
    EXPECT_EQ(GraphicOpsAbstrFactory::m_instance, &grOpsRendFactory);
    CGraphicOps first;
    CGraphicOps second;
    ASSERT_NE(GR_GetRendPart(first), nullptr);
    ASSERT_NE(GR_GetRendPart(second), nullptr);
    EXPECT_EQ(GR_GetRendPart(first)->GetOwner(), &first);
    EXPECT_EQ(GR_GetRendPart(first)->m_renderer, CGraphicOpsRend::DefaultRenderer());
    EXPECT_EQ(GR_GetRendPart(second)->m_renderer, CGraphicOpsRend::DefaultRenderer());
    EXPECT_EQ(first.RendPart<CGraphicOpsRend>(), GR_GetRendPart(first));
    EXPECT_FALSE(GR_GetRendPart(first)->m_frameRendering);
    EXPECT_EQ(GR_GetRendPart(first)->GetView(), nullptr);
    EXPECT_EQ(GR_GetRendPart(first)->GetVisualBuilder(), nullptr);
    // The default back end does not finish images by itself.
    EXPECT_FALSE(CGraphicOpsRend::DefaultRenderer()->FinishImage(nullptr));
}

TEST(CGraphicOpsRend, MatricesGivenBeforeAttachingReachTheCanvasAtAttachTime)
{
    CGraphicOps ops;
    VS_Matrix const view = Translation(3.0f, 4.0f, 0.0f);
    VS_Matrix const projection = Scaling(0.5f);
    VS_Matrix const model = Translation(-7.0f, 2.0f, 1.0f);
    ops.SetViewMatrix(view);
    ops.SetProjectionMatrix(projection);
    ops.SetModelMatrix(model);

    TracingCanvas canvas;
    EXPECT_EQ(GR_GetRendPart(ops)->SetVisualCanvas(&canvas), nullptr);
    VS_Matrix product;
    product.MatrixMult(view, projection);
    EXPECT_EQ(canvas.m_projection, product);
    EXPECT_EQ(canvas.m_model, model);
    EXPECT_EQ(CGraphicOpsRend::DefaultRenderer()->GetCanvas(), &canvas);

    // Later changes follow while attached.
    VS_Matrix const moved = Translation(1.0f, 1.0f, 0.0f);
    ops.SetModelMatrix(moved);
    EXPECT_EQ(canvas.m_model, moved);

    // Detaching answers the canvas, detaches the back end as well and loads nothing.
    canvas.Clear();
    EXPECT_EQ(GR_GetRendPart(ops)->SetVisualCanvas(nullptr), &canvas);
    EXPECT_TRUE(canvas.Calls("SetProjectionMatrix").empty());
    EXPECT_TRUE(canvas.Calls("SetModelMatrix").empty());
    EXPECT_EQ(CGraphicOpsRend::DefaultRenderer()->GetCanvas(), nullptr);
    ops.SetModelMatrix(model);
    EXPECT_EQ(canvas.m_model, moved);
}

TEST(CGraphicOpsRend, CopiesShareAndAssignmentsTakeOverTheRenderPart)
{
    TracingCanvas canvas;
    VL_DrawingView view;
    CGraphicOps source;
    GR_GetRendPart(source)->SetVisualCanvas(&canvas);
    GR_GetRendPart(source)->SetView(&view);
    GR_GetRendPart(source)->m_frameRendering = true;

    CGraphicOps copy(source);
    CGraphicOpsRend* const copied = GR_GetRendPart(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, GR_GetRendPart(source));
    EXPECT_EQ(copied->GetOwner(), &copy);
    EXPECT_EQ(copied->GetVisualBuilder(), &canvas);
    EXPECT_EQ(copied->GetView(), &view);
    EXPECT_EQ(copied->m_renderer, GR_GetRendPart(source)->m_renderer);
    EXPECT_TRUE(copied->m_frameRendering);

    CGraphicOps target;
    CGraphicOpsRend* const part = GR_GetRendPart(target);
    target = source;
    EXPECT_EQ(GR_GetRendPart(target), part);
    EXPECT_EQ(part->GetOwner(), &target);
    EXPECT_EQ(part->GetVisualBuilder(), &canvas);
    EXPECT_TRUE(part->m_frameRendering);

    CGraphicOps& same = target;
    target = same;
    EXPECT_EQ(part->GetOwner(), &target);
    EXPECT_EQ(part->GetView(), &view);

    grOpsRendFactory.DeleteGraphicOpsRend(nullptr);
}

TEST(CGraphicOpsRend, CurrentViewTypeNamesTheViewKind)
{
    CGraphicOps ops;
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    EXPECT_EQ(part->CurrentViewType(), 0);
    VL_CameraView camera;
    VL_SideView side;
    VL_TopView top;
    VL_DrawingView drawing;
    struct Case
    {
        VL_View* view;
        int type;
    } const cases[] = {{&camera, 1}, {&side, 2}, {&top, 3}, {&drawing, 4}};
    for (Case const& c : cases)
    {
        part->SetView(c.view);
        EXPECT_EQ(part->CurrentViewType(), c.type);
    }
    part->SetView(nullptr);
    EXPECT_EQ(part->CurrentViewType(), 0);
}

TEST(CGraphicOpsRend, TheBackEndForwardsStencilAndFlattenToItsCanvas)
{
    TracingCanvas canvas;
    CGraphicOps ops;
    GR_RendererAdaptor* const adaptor = GR_GetRendPart(ops)->m_renderer;
    // Without a canvas nothing happens.
    adaptor->Attach(nullptr);
    adaptor->BeginStencil(true);
    adaptor->EndStencil();
    GR_GetRendPart(ops)->SetVisualCanvas(&canvas);
    canvas.Clear();
    adaptor->BeginStencil(false);
    adaptor->EndStencil();
    adaptor->ClearStencil();
    ASSERT_EQ(canvas.Calls("BeginStencil").size(), 1u);
    EXPECT_EQ(canvas.Calls("EndStencil").size(), 1u);
    EXPECT_EQ(canvas.Calls("ClearStencil").size(), 1u);
    GR_GetRendPart(ops)->SetVisualCanvas(nullptr);
}

} // namespace c_graphic_ops_rend_test
