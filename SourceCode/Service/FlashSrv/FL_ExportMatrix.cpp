#include "FL_ExportMatrix.h"

#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "CGraphicOps.h"
#include "SP_CameraFrame.h"
#include "VL_View.h"
#include "flaMatrix.h"

#include <cmath>

FL_ExportMatrix::FL_ExportMatrix(AS_CameraLevelObj* camera, AS_SPCompositionOrder const* order, double aspect)
    : m_camera(camera), m_order(order), m_aspect(aspect)
{
}

VS_Matrix FL_ExportMatrix::MovieToField(double aspect)
{
    auto const field = static_cast<float>(UT_COORDINATE_24_FIELD_SIZE);
    return VS_Matrix::CreateTranslate(VS_Vector(-0.5f, static_cast<float>(-0.5 / aspect), 0.0f)) *
           VS_Matrix::CreateScale(VS_Vector(field, -field, 1.0f));
}

VS_Matrix FL_ExportMatrix::ProjectedToMovie(double aspect)
{
    return VS_Matrix::CreateScale(VS_Vector(0.5f, static_cast<float>(-0.5 / aspect), 1.0f)) *
           VS_Matrix::CreateTranslate(VS_Vector(0.5f, static_cast<float>(0.5 / aspect), 0.0f));
}

flaMatrix* FL_ExportMatrix::ToPlacement(VS_Matrix const& r)
{
    float const w = r.m[15];
    // At or behind the camera; a w that is not a number still places.
    if (w < 0.05f)
        return nullptr;
    return new flaMatrix(r.m[0] / w, r.m[1] / w, r.m[4] / w, r.m[5] / w, r.m[12] / w, r.m[13] / w);
}

void FL_ExportMatrix::GetCameraMatrices(unsigned int frame, SP_Cube const& cube, VS_Matrix& view,
                                        VS_Matrix& projection) const
{
    VL_CameraView camera(VL_CameraView::eFixedViewPoint, 1.0f);
    camera.SetCamera(m_camera);
    // The stage shows the camera's frame, as the camera view does.
    camera.FitCameraFrame(m_aspect, m_camera ? SP_CameraFrame::AspectOf(m_camera) : m_aspect);
    camera.SetSceneCube(cube);
    camera.SetCompositionOrder(const_cast<AS_SPCompositionOrder*>(m_order));
    view = camera.GetViewMatrix(frame);
    projection = camera.GetProjectionMatrix(frame);
}

VS_Matrix FL_ExportMatrix::GetViewMatrix(unsigned int frame, SP_Cube const& cube) const
{
    VS_Matrix view;
    VS_Matrix projection;
    GetCameraMatrices(frame, cube, view, projection);
    return view;
}

flaMatrix* FL_ExportMatrix::BuildMatrix(VS_Matrix const& world, unsigned int frame, SP_Cube const& cube) const
{
    VS_Matrix view;
    VS_Matrix projection;
    GetCameraMatrices(frame, cube, view, projection);
    return ToPlacement(MovieToField(m_aspect) * world * view * projection * ProjectedToMovie(m_aspect));
}

flaMatrix* FL_ExportMatrix::BuildMatrix(VS_Matrix const& world, VL_DrawingView const& view) const
{
    VL_DrawingView copy(view);
    // Without a camera the stage shows the field of a default camera: 5000 units across.
    copy.FitCameraFrame(m_aspect, m_aspect);
    VS_Matrix const scale = VS_Matrix::CreateScale(VS_Vector(0.0004f, 0.0004f, 1.0f));
    return ToPlacement(MovieToField(m_aspect) * world * scale * copy.GetGrabberMatrix() *
                       ProjectedToMovie(m_aspect));
}

void FL_ExportMatrix::initGraphicOps(CGraphicOps& ops, CM_PaletteList const* palettes,
                                     AS_DopeSheetId const& id) const
{
    VS_Matrix const identity = VS_Matrix::CreateIdentity();
    ops.SetModelMatrix(identity);
    ops.SetViewMatrix(identity);
    VL_DrawingView view;
    view.FitCameraFrame(m_aspect, m_aspect);
    VS_Matrix const scale = VS_Matrix::CreateScale(VS_Vector(0.0004f, 0.0004f, 1.0f));
    ops.SetProjectionMatrix(identity * scale * view.GetGrabberMatrix());
    ops.AttachPalettes(palettes, id);
}

void FL_Info::LevelList::DeleteAllInfoPtrs()
{
    for (auto& entry : *this)
    {
        delete entry.second;
        entry.second = nullptr;
    }
}

FL_Info::FL_Info(float const* offsets, float const* factors, VS_Matrix const& world,
                 CM_PaletteList const* palettes, AS_DopeSheetId const& id, int frame, int maskCount,
                 LevelList* children, Deformation* deformation)
    : m_children(children), m_world(world), m_maskCount(maskCount), m_palettes(palettes), m_id(id),
      m_frame(frame), m_deformation(deformation)
{
    for (int i = 0; i < 4; ++i)
    {
        m_offsets[i] = offsets[i];
        m_factors[i] = factors[i];
    }
}

FL_Info::~FL_Info()
{
    delete m_children;
}

flaColorXForm FL_Info::GetFlaColorTransform() const
{
    auto const mul = [this](int i) { return static_cast<short>(static_cast<int>(256.0f * m_factors[i])); };
    auto const add = [this](int i) { return static_cast<short>(static_cast<int>(m_offsets[i])); };
    return flaColorXForm(mul(0), mul(1), mul(2), mul(3), add(0), add(1), add(2), add(3));
}
