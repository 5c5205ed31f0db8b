#include "GR_ImageRenderer.h"

#include "BM_ZVTBitmap.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_Renderer.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_CanvasObjManager.h"
#include "VS_Framework.h"
#include "VS_TextureShader.h"
#include "VS_ZVTBitmapHook.h"

namespace
{
// Texture shaders are kept at this zoom, found within this tolerance: one texture whatever the zoom.
constexpr float kTextureZoom = 0.0f;
constexpr float kTextureTolerance = 2.0f;
// The draw mask of the texture.
constexpr unsigned kTextureMask = 9;

VS_Canvas* CanvasOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->GetVisualCanvas() : nullptr;
}
} // namespace

void GR_ImageRenderer::GetHalfExtent(BM_ZVTBitmap const& bitmap, double& halfWidth, double& halfHeight)
{
    double const worldWidth = UT_COORDINATE_WORLD_SIZE;
    double const w = bitmap.GetWidth() == 0 ? 1.0 : static_cast<double>(bitmap.GetWidth());
    double const h = static_cast<double>(bitmap.GetHeight());
    halfWidth = worldWidth / 2.0;
    halfHeight = worldWidth * h / w / 2.0;
}

void GR_ImageRenderer::Draw(CGraphicOps& ops, BM_ZVTBitmap* bitmap)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !bitmap)
        return;
    double hw = 0.0;
    double hh = 0.0;
    GetHalfExtent(*bitmap, hw, hh);
    auto const x0 = static_cast<float>(-hw);
    auto const x1 = static_cast<float>(hw);
    auto const y0 = static_cast<float>(-hh);
    auto const y1 = static_cast<float>(hh);

    if (ops.GetPickMode() != CGraphicOps::eNoPicking)
    {
        canvas->BeginTriangleStrip();
        canvas->AddColor(canvas->GetCurrentColor());
        canvas->AddVertice(VS_Vector(x0, y0, 0.0f));
        canvas->AddVertice(VS_Vector(x0, y1, 0.0f));
        canvas->AddVertice(VS_Vector(x1, y0, 0.0f));
        canvas->AddVertice(VS_Vector(x1, y1, 0.0f));
        canvas->EndObject();
        return;
    }

    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    auto* hook = dynamic_cast<VS_ZVTBitmapHook*>(bitmap->GetHook());
    SmPtr<VS_Shader> object;
    if (hook)
        object = manager->GetCanvasObj(hook->GetCanvasObjId(), kTextureZoom, kTextureTolerance);
    else
    {
        // Another kind of hook is replaced (SetHook deletes it).
        hook = new VS_ZVTBitmapHook();
        bitmap->SetHook(hook);
    }
    if (object && object->IsDirty())
    {
        manager->RemoveCanvasObj(hook->GetCanvasObjId());
        object = SmPtr<VS_Shader>();
    }
    if (!object)
    {
        VS_TextureShader* const texture = VS_Framework::m_pInst
                                              ? VS_Framework::m_pInst->CreateTextureShader(bitmap)
                                              : new VS_TextureShader(bitmap);
        if (!texture)
            return;
        texture->SetTile(false);
        object = SmPtr<VS_Shader>(texture);
        manager->AddCanvasObj(hook->GetCanvasObjId(), object, kTextureZoom);
    }

    GR_GraphicOpsColorTransform* const transform = ops.GetColorTransform();
    bool const modulate = transform && !transform->IsIdentityColorTransform();
    bool const savedModulate = modulate ? canvas->Modulate() : false;
    if (modulate)
        canvas->SetModulate(true);

    VS_Matrix previous;
    canvas->GetModelMatrix(previous);
    VS_Matrix placement;
    placement.IdentityMatrix();
    placement.ScaleMatrix(x1 - x0, y1 - y0, 0.0f);
    VS_Matrix translate;
    translate.IdentityMatrix();
    translate.TranslateMatrix(x0, y0, 0.0f);
    VS_Matrix square;
    square.MatrixMult(placement, translate);
    VS_Matrix model;
    model.MatrixMult(square, previous);
    canvas->SetModelMatrix(model);
    GR_Renderer::ColorTransform wrapper(transform);
    VS_Vector const zero(0.0f, 0.0f, 0.0f);
    object->Draw(ops, &wrapper, false, zero, zero, kTextureMask);
    canvas->SetModelMatrix(previous);

    if (modulate)
        canvas->SetModulate(savedModulate);
}

void GR_ImageRenderer::DrawBoundingDox(CGraphicOps& ops, BM_ZVTBitmap* bitmap, VS_RGBA colour)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !bitmap)
        return;
    double hw = 0.0;
    double hh = 0.0;
    GetHalfExtent(*bitmap, hw, hh);
    auto const x = static_cast<float>(hw);
    auto const y = static_cast<float>(hh);
    canvas->SetLineWidth(1.0f);
    canvas->AddColor(colour);
    canvas->BeginPolyline();
    canvas->AddVertice(VS_Vector(-x, -y, 0.0f));
    canvas->AddVertice(VS_Vector(x, -y, 0.0f));
    canvas->AddVertice(VS_Vector(x, y, 0.0f));
    canvas->AddVertice(VS_Vector(-x, y, 0.0f));
    canvas->AddVertice(VS_Vector(-x, -y, 0.0f));
    canvas->EndObject();
}
