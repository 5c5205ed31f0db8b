#include "GR_DeformedData.h"

#include "AS_CellIteratorObservable.h"
#include "BM_ZVTBitmap.h"
#include "CGraphicOpsRend.h"
#include "CM_Palette.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "PR_Preferences.h"
#include "UT_Coordinate.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"
#include "VS_Framework.h"
#include "VS_ShaderManager.h"
#include "VS_TextureShader.h"
#include "VS_ZVTBitmapHook.h"
#include "ZVSAppRenderInterface.h"

#include <cmath>

namespace
{
// Depths closer than this count as one plane: the bones are then not projected.
constexpr double kSameDepth = 50.0;
// Parameters and technique of the displacement effect.
constexpr VS_ShaderManager::FxId kEffect = 0;
constexpr VS_ShaderManager::FxParameterId kModelViewProj = 0;
constexpr VS_ShaderManager::FxParameterId kDisplacementActivation = 11;
constexpr VS_ShaderManager::FxParameterId kBoneInformation = 12;
constexpr VS_ShaderManager::FxParameterId kBoneRows = 13;
constexpr VS_ShaderManager::FxTechniqueId kBaseDisplacement = 4;
// Vertices are bound at this step so that equal vertices bind identically.
constexpr double kBindingStep = 0.0009765625;
// The flattening scale of deformed builds (device units a model unit).
constexpr double kBuildScale = 2.0;

using Canvas = VS_Canvas;

GR_Matrix2x3 AffineOf(VS_Matrix const& m)
{
    return GR_Matrix2x3(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

VS_Canvas* CanvasOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->GetVisualCanvas() : nullptr;
}

bool HardwarePath(CGraphicOps const& ops)
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    VS_ShaderManager* const manager = VS_ShaderManager::_pParentInstance;
    return prefs && prefs->m_startupHardwareShaders && manager &&
           manager->VertexShaderTextureFetchSupport() && ops.GetPickMode() == CGraphicOps::eNoPicking;
}

// Builds the canvas object of the data's generated drawing and keeps it in the data.
void BuildInto(CGraphicOps& ops, GR_DeformedData::DeformedDrawingShaderBuilder& builder,
               GR_DeformedData::CachedData& data)
{
    data.m_flattenedStrokes = builder.m_strokeMap;
    GR_DeformedData::TexturePaletteScope const palettes(ops, data.m_texturePalettes.get());
    data.setShader(builder.buildCanvasObj(ops, data.m_generatedDrawing.get(), kBuildScale));
}

// Whether the bitmap has pixels to show.
bool HasPixels(BM_ZVTBitmap const* bitmap)
{
    return bitmap && bitmap->GetBitmap() && bitmap->GetWidth() > 0;
}
// While the scene plays, every frame is shown once and the next one follows before a queued build would
// come back: a drawing is then built in the frame that shows it, as the frame renderers of the exports build
// theirs, instead of being drawn empty and left for a refresh that the playback overtakes.
bool BuildsAtOnce()
{
    ZVSAppRenderInterface* const application = ZVSAppRenderInterface::_instance;
    return application && application->InPlayback();
}

// Takes a drawing out of the queue when it is built at once.
void Unqueue(GR_DrawingObj& drawing)
{
    if (!drawing.IsQueued())
        return;
    GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&drawing);
    drawing.SetQueued(false);
}
} // namespace

namespace GR_DeformedData
{
GR_Deform::Settings DefaultSettings()
{
    return GR_Deform::Settings(4);
}

int BoneTextureRows(int frameCount)
{
    int const needed = frameCount <= 0 ? 1 : (2 * frameCount - 1) / kBoneTextureWidth + 1;
    int rows = 1;
    while (rows < needed)
        rows *= 2;
    return rows;
}

// ---------------------------------------------------------------------------------------------------------

Pseudo_CM_ShareTextureData::Pseudo_CM_ShareTextureData(std::shared_ptr<BM_ZVTBitmap> bitmap,
                                                       VS_CanvasObjId id)
    : CM_ShareTextureData(id), m_bitmap(std::move(bitmap))
{
}

Pseudo_CM_TextureData::Pseudo_CM_TextureData(std::shared_ptr<BM_ZVTBitmap> bitmap, VS_CanvasObjId id)
    : CM_TextureData(new Pseudo_CM_ShareTextureData(std::move(bitmap), id), false)
{
}

Pseudo_CM_Texture::Pseudo_CM_Texture(std::shared_ptr<BM_ZVTBitmap> bitmap, VS_CanvasObjId id)
    : m_canvasObjId(id)
{
    initBaseColorId();
    AddNewVersion(CM_StyleId(), new Pseudo_CM_TextureData(std::move(bitmap), id));
}

TexturePaletteScope::TexturePaletteScope(CGraphicOps& ops, CM_PaletteList const* palettes) : m_ops(ops)
{
    if (!palettes)
        return;
    m_previous = ops.AttachPalettes(palettes, ops.GetSceneId());
    m_attached = true;
}

TexturePaletteScope::~TexturePaletteScope()
{
    if (m_attached)
        m_ops.AttachPalettes(m_previous, m_ops.GetSceneId());
}

// ---------------------------------------------------------------------------------------------------------

CachedData::CachedData() : m_generatedDrawing(new GR_VectorDrawingObj) {}

CachedData::~CachedData()
{
    if (dynamic_cast<VS_CanvasObj*>(m_shader.get()))
        VS_CanvasObjManager::Instance()->RemoveCachedCanvasObj(m_canvasObjId);
    delete m_textureObject;
}

void CachedData::setShader(SmPtr<VS_Shader> shader)
{
    if (dynamic_cast<VS_CanvasObj*>(m_shader.get()))
        VS_CanvasObjManager::Instance()->RemoveCachedCanvasObj(m_canvasObjId);
    m_shader = shader;
    if (dynamic_cast<VS_CanvasObj*>(m_shader.get()))
    {
        m_canvasObjId = VS_CanvasObjIdFriend::GetUniqueId();
        VS_CanvasObjManager::Instance()->AddCachedCanvasObj(m_canvasObjId, m_shader, 0.0f);
    }
}

void CachedData::computeDeformerTexture(VS_Canvas* canvas, GR_Deform::ReferenceFrameNetwork const& posed)
{
    m_uploadedNetwork = posed;
    m_frameIndexMap.clear();
    m_textureData.clear();
    GR_Deform::ReferenceFramePath all;
    for (std::size_t p = 0; p < posed.size(); ++p)
        for (std::size_t f = 0; f < posed[p].size(); ++f)
        {
            m_frameIndexMap[{static_cast<int>(p), static_cast<int>(f)}] = static_cast<int>(all.size());
            all.push_back(posed[p][f]);
        }
    if (all.empty())
        return;
    m_uploadedNetwork.m_paths.push_back(all);
    int const rows = BoneTextureRows(static_cast<int>(all.size()));
    std::size_t const total =
        static_cast<std::size_t>(3 * kBoneTextureWidth) * static_cast<std::size_t>(rows);
    m_textureData.reserve(total);
    for (GR_Deform::ReferenceFrame const& frame : all)
    {
        m_textureData.push_back(static_cast<float>(frame.m_origin.x));
        m_textureData.push_back(static_cast<float>(frame.m_origin.y));
        m_textureData.push_back(static_cast<float>(frame.m_tangent.x));
        m_textureData.push_back(static_cast<float>(frame.m_tangent.y));
        m_textureData.push_back(static_cast<float>(frame.m_normal.x));
        m_textureData.push_back(static_cast<float>(frame.m_normal.y));
    }
    m_textureData.resize(total, 0.0f);
    initDeformerTexture(canvas);
}

void CachedData::initDeformerTexture(VS_Canvas* canvas)
{
    int const rows = static_cast<int>(m_textureData.size() / (3 * kBoneTextureWidth));
    // A texture of another height, of another canvas, or one its canvas cannot find by name is made again;
    // otherwise the new pose is written into it.
    if (m_textureObject &&
        (rows != m_textureRows || canvas != m_textureCanvas || m_textureObject->GetName() == 0))
    {
        delete m_textureObject;
        m_textureObject = nullptr;
    }
    if (!canvas || rows <= 0)
        return;
    if (m_textureObject)
    {
        canvas->UpdateTexture(Canvas::TargetTexture::eTexture2D, 0, 0, 0, kBoneTextureWidth,
                              static_cast<unsigned>(rows), Canvas::FormatTexture::eRGB,
                              Canvas::TypeTexture::eFloat, m_textureData.data(),
                              static_cast<int>(m_textureObject->GetName()), Canvas::FilterTexture::eNearest,
                              Canvas::FilterTexture::eNearest);
        return;
    }
    m_textureRows = rows;
    m_textureCanvas = canvas;
    m_textureObject = canvas->CreateTexture(
        Canvas::TargetTexture::eTexture2D, 0, Canvas::FormatTexture::eRGB32F, kBoneTextureWidth, rows, 0,
        Canvas::FormatTexture::eRGB, Canvas::TypeTexture::eFloat, m_textureData.data(),
        Canvas::FilterTexture::eNearest, Canvas::FilterTexture::eNearest);
}

int CachedData::FrameNumber(int path, int frame)
{
    // A pair that was not uploaded is entered with 0.
    return m_frameIndexMap[{path, frame}];
}

// ---------------------------------------------------------------------------------------------------------

GR_Point2d const* DeformedDrawingShaderBuilder::getDiscretizedStrokeData(GR_VectorStroke const* stroke,
                                                                         int& count) const
{
    auto const it = m_strokeMap.find(stroke);
    if (it == m_strokeMap.end() || it->second.empty())
        return nullptr;
    count = static_cast<int>(it->second.size());
    return it->second.data();
}

void DeformedDrawingShaderBuilder::initDelaunaySettings(GR_Delaunay::Settings& settings) const
{
    settings.maxArea = m_delaunayMaxArea;
}

SmPtr<GR_VectorDrawingObj> DeformedDrawingShaderBuilder::GenerateVectorDrawingObjFromBitmap(
    CGraphicOps* ops, std::shared_ptr<BM_ZVTBitmap> const& bitmap, int width, int height)
{
    if (!bitmap || width <= 0)
        return SmPtr<GR_VectorDrawingObj>();
    // The bitmap's texture shader on the canvas, under the id of its hook.
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    auto* hook = dynamic_cast<VS_ZVTBitmapHook*>(bitmap->GetHook());
    SmPtr<VS_Shader> shader;
    if (hook)
        shader = manager->GetCanvasObj(hook->GetCanvasObjId(), 0.0f, 2.0f);
    else
    {
        // Another kind of hook is replaced (SetHook deletes it).
        hook = new VS_ZVTBitmapHook();
        bitmap->SetHook(hook);
    }
    VS_CanvasObjId const id = hook->GetCanvasObjId();
    if (shader && shader->IsDirty())
    {
        manager->RemoveCanvasObj(id);
        shader = SmPtr<VS_Shader>();
    }
    if (!shader)
    {
        VS_TextureShader* const texture = VS_Framework::m_pInst
                                              ? VS_Framework::m_pInst->CreateTextureShader(bitmap.get())
                                              : new VS_TextureShader(bitmap.get());
        if (texture)
        {
            texture->SetTile(false);
            manager->AddCanvasObj(id, SmPtr<VS_Shader>(texture), 0.0f);
        }
    }

    auto* const texture = new Pseudo_CM_Texture(bitmap, id);
    m_textureColorId = texture->GetColorId();
    m_texturePalettes = std::make_unique<CM_PaletteList>();
    SmPtr<GR_VectorDrawingObj> drawing(new GR_VectorDrawingObj);
    initVectorDrawingObjWithBitmapTexture(ops, *m_texturePalettes, drawing.get(), texture, width, height);
    return drawing;
}

void DeformedDrawingShaderBuilder::initVectorDrawingObjWithBitmapTexture(CGraphicOps* ops,
                                                                         CM_PaletteList& palettes,
                                                                         GR_VectorDrawingObj* drawing,
                                                                         CM_Texture* texture, int width,
                                                                         int height)
{
    std::unique_ptr<CM_Texture> owned(texture);
    if (!drawing || !texture || width <= 0)
        return;
    double const field = UT_COORDINATE_24_FIELD_SIZE;
    double const half = field / 2.0;
    double const ratio = static_cast<double>(height) / static_cast<double>(width);
    GR_StrokeData outline;
    GR_BezierPath2d& path = outline.GetPath();
    path.Append(GR_Point2d(-half, -half * ratio), true);
    path.Append(GR_Point2d(half, -half * ratio), true);
    path.Append(GR_Point2d(half, half * ratio), true);
    path.Append(GR_Point2d(-half, half * ratio), true);
    path.Append(GR_Point2d(-half, -half * ratio), true);
    // The texture's unit square onto the rectangle.
    GR_Matrix2x3 placement;
    placement.Identity();
    placement.Scale(GR_Vector2d(field, field * ratio));
    placement.Translate(GR_Vector2d(-half, -half * ratio));

    UT_String const name(kImageTexturePaletteName);
    CM_Palette* const palette = palettes.CreateNewPalette(name, name);
    palette->SetHidden(true);
    CM_ColorId_t const colourId = texture->GetColorId();
    palette->AddColor(owned.release());

    GR_DrawingAccess access(ops);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    // The outline runs counter-clockwise: its inside is the side to its left.
    outline.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(colourId, placement));
    access.Insert(outline, layer);
    access.EndOperations(true);
}

// ---------------------------------------------------------------------------------------------------------

DeformedDrawingRenderer::DeformedDrawingRenderer(CGraphicOps& ops) : m_ops(&ops) {}

void DeformedDrawingRenderer::setupDeformationMatrix(VS_Matrix const& deformationMatrix)
{
    VS_Matrix const& model = m_ops->GetModelMatrix();
    VS_Matrix const& view = m_ops->GetViewMatrix();
    GR_Matrix2x3 const a = AffineOf(model);
    GR_Matrix2x3 const b = AffineOf(deformationMatrix);
    double const zModel = static_cast<double>(view.m[14]) + static_cast<double>(model.m[14]);
    double const zDeform = static_cast<double>(view.m[14]) + static_cast<double>(deformationMatrix.m[14]);
    double s = 1.0;
    if (zDeform != 0.0 && std::fabs(zDeform - zModel) > kSameDepth)
        s = zModel / zDeform;
    GR_Matrix2x3 inverse;
    if (!inverse.MatrixInverse(a))
    {
        // A model matrix that flattens the plane shows nothing: keep the bones as given.
        m_matrix.Identity();
        return;
    }
    // B first, then the scale about the origin, then back into model space.
    m_matrix = b * GR_Matrix2x3::CreateScale(GR_Vector2d(s, s)) * inverse;
}

void DeformedDrawingRenderer::convertDeformationReferential(CGraphicOps::DeformationRecord* current,
                                                            GR_Deform::Deformation& out)
{
    if (!current)
        return;
    setupDeformationMatrix(current->second);
    out.transformCopy(current->first, *this);
}

void DeformedDrawingRenderer::draw(GR_VectorDrawingObj* drawing, bool outline)
{
    CGraphicOps& ops = *m_ops;
    bool const atOnce = BuildsAtOnce();
    if (!drawing || (drawing->IsQueued() && !atOnce) || !ops.m_deformation || !ops.m_deformationCache)
        return;
    GR_Deform::Deformation converted;
    convertDeformationReferential(ops.m_deformation, converted);
    GR_Deform::Settings const settings = DefaultSettings();
    auto* data = dynamic_cast<CachedData*>(ops.m_deformationCache->data(drawing, settings, converted));
    DeformedDrawingShaderBuilder builder;
    if (data)
    {
        bool const usable =
            data->m_shader && data->m_shader.get() &&
            !builder.checkForChangeInDeformFlag(ops, data->m_generatedDrawing.get(), data->m_shader) &&
            !data->m_shader->IsDirty();
        if (usable)
        {
            if (data->m_engine.isDirty(converted))
            {
                data->m_vertexBindings.clear();
                data->m_engine.init(converted, settings, &ops);
            }
            drawCommon(builder, data, converted, data->m_generatedDrawing.get(), outline);
            return;
        }
        ops.m_deformationCache->setData(nullptr, settings, converted, drawing);
        data = nullptr;
    }
    if (!drawing->IsBuildNow() && !atOnce)
    {
        GR_QueuedCanvasOperationManager::GetInstance()->AddDrawingObjToBeBuild(drawing);
        return;
    }
    Unqueue(*drawing);
    GR_Deform::Engine engine;
    engine.init(converted, settings, &ops);
    if (engine.deformersHaveNoInfluence())
        return;
    data = new CachedData;
    data->m_engine = engine;
    ops.m_deformationCache->setData(data, settings, converted, drawing);
    double widest = 0.0;
    engine.prepareForDrawing(drawing, data->m_generatedDrawing.get(), kBuildScale, builder.m_strokeMap,
                             widest);
    // The triangles are ordered with the bindings the vertices get.
    builder.m_deformEngine = &data->m_engine;
    BuildInto(ops, builder, *data);
    builder.m_deformEngine = nullptr;
    drawing->SetBuildNow(false);
    drawCommon(builder, data, converted, data->m_generatedDrawing.get(), outline);
}

void DeformedDrawingRenderer::drawImage(GR_BitmapDrawingObj* drawing, bool outline)
{
    CGraphicOps& ops = *m_ops;
    bool const atOnce = BuildsAtOnce();
    if (!drawing || (drawing->IsQueued() && !atOnce) || !HasPixels(drawing->GetBitmap()) ||
        !ops.m_deformation || !ops.m_deformationCache)
        return;
    GR_Deform::Deformation converted;
    convertDeformationReferential(ops.m_deformation, converted);
    GR_Deform::Settings const settings = DefaultSettings();
    auto* data = dynamic_cast<CachedData*>(ops.m_deformationCache->data(drawing, settings, converted));
    DeformedDrawingShaderBuilder builder;
    // Data made for another bitmap (the drawing was given a new one), or without built geometry (made by a
    // frame renderer), is made again.
    if (data && (data->m_bitmap.get() != drawing->GetBitmap() || !data->m_shader))
    {
        ops.m_deformationCache->setData(nullptr, settings, converted, drawing);
        data = nullptr;
    }
    if (data)
    {
        if (data->m_engine.isDirty(converted))
        {
            data->m_vertexBindings.clear();
            data->m_engine.init(converted, settings, &ops);
        }
        drawCommon(builder, data, converted, data->m_generatedDrawing.get(), outline);
        return;
    }
    if (!drawing->IsBuildNow() && !atOnce)
    {
        GR_QueuedCanvasOperationManager::GetInstance()->AddDrawingObjToBeBuild(drawing);
        return;
    }
    Unqueue(*drawing);
    GR_Deform::Engine engine;
    engine.init(converted, settings, &ops);
    if (engine.deformersHaveNoInfluence())
        return;
    std::shared_ptr<BM_ZVTBitmap> const bitmap = drawing->ShareBitmap();
    DeformedDrawingShaderBuilder bitmapBuilder;
    SmPtr<GR_VectorDrawingObj> const fromBitmap = bitmapBuilder.GenerateVectorDrawingObjFromBitmap(
        &ops, bitmap, static_cast<int>(bitmap->GetWidth()), static_cast<int>(bitmap->GetHeight()));
    if (!fromBitmap)
        return;
    data = new CachedData;
    data->m_engine = engine;
    data->m_bitmap = bitmap;
    data->m_texturePalettes = std::move(bitmapBuilder.m_texturePalettes);
    ops.m_deformationCache->setData(data, settings, converted, drawing);
    double widest = 0.0;
    engine.prepareForDrawing(fromBitmap.get(), data->m_generatedDrawing.get(), kBuildScale,
                             bitmapBuilder.m_strokeMap, widest);
    bitmapBuilder.m_deformEngine = &data->m_engine;
    BuildInto(ops, bitmapBuilder, *data);
    bitmapBuilder.m_deformEngine = nullptr;
    drawing->SetBuildNow(false);
    drawCommon(builder, data, converted, data->m_generatedDrawing.get(), outline);
}

void DeformedDrawingRenderer::drawCommon(DeformedDrawingShaderBuilder& builder, CachedData* data,
                                         GR_Deform::Deformation& converted, GR_VectorDrawingObj* generated,
                                         bool outline)
{
    CGraphicOps& ops = *m_ops;
    if (!data)
        return;
    // A drawing made of a bitmap finds its texture colour in its own palettes.
    TexturePaletteScope const palettes(ops, data->m_texturePalettes.get());
    bool const hardware = HardwarePath(ops);
    VS_Canvas* const canvas = CanvasOf(ops);
    auto* const object = dynamic_cast<VS_CanvasObj*>(data->m_shader.get());

    GR_Deform::ReferenceFrameNetwork const& posed = converted.getPosedNetwork();
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    auto found = data->m_framePositions.find(frame);
    if (found == data->m_framePositions.end() || found->second.network != posed)
    {
        if (data->m_framePositions.size() >= kMaxFramePositions)
            data->m_framePositions.clear();
        CachedDataItem item;
        item.network = posed;
        found = data->m_framePositions.insert_or_assign(frame, std::move(item)).first;
    }
    VS_ArrayType<VS_Vector>& positions = found->second.positions;

    bool deformedNow = false;
    if (object)
    {
        std::size_t const n = object->m_vertices.size();
        bool const bindingsValid = data->m_vertexBindings.size() == n;
        if (!bindingsValid)
            data->m_vertexBindings.clear();
        if (hardware)
            data->computeDeformerTexture(canvas, posed);
        if (bindingsValid && hardware && object->m_deformationInfo.size() == n)
        {
            beginDeform(canvas, data->m_textureObject, data->m_textureRows);
            deformedNow = true;
        }
        else if (bindingsValid && !hardware && positions.size() == n)
        {
            std::swap(object->m_vertices, positions);
            std::swap(positions, object->m_deformedVertices);
            deformedNow = true;
        }
        else
        {
            if (hardware)
                object->m_deformationInfo.resize(n);
            else
                positions.resize(n);
            if (!bindingsValid)
                data->m_vertexBindings.resize(n);
            for (std::size_t i = 0; i < n; ++i)
            {
                VS_Vector& vertex = object->m_vertices[i];
                GR_Point2d p(vertex.x, vertex.y);
                p.Round(kBindingStep);
                if (!bindingsValid)
                    data->m_vertexBindings[i] = data->m_engine.computePointInfo(p);
                GR_Deform::ModelPointInfo const& info = data->m_vertexBindings[i];
                if (hardware)
                {
                    vertex.z = static_cast<float>(data->FrameNumber(info.m_pathIndex, info.m_frameIndex));
                    object->m_deformationInfo[i] = VS_Vector(static_cast<float>(info.m_tangentRatio),
                                                             static_cast<float>(info.m_normalRatio),
                                                             static_cast<float>(info.m_restLength));
                }
                else
                {
                    GR_Point2d const q = GR_Deform::Engine::computeDeformedPoint(p, info, posed);
                    positions[i] = VS_Vector(static_cast<float>(q.x), static_cast<float>(q.y), 0.0f);
                }
            }
            if (hardware)
                beginDeform(canvas, data->m_textureObject, data->m_textureRows);
            else
            {
                std::swap(object->m_vertices, positions);
                std::swap(positions, object->m_deformedVertices);
            }
            deformedNow = true;
        }
    }

    if (outline && canvas)
        canvas->setPolygonMode(VS_Canvas::ePolygonLines);
    builder.drawShader(ops, generated, data->m_shader);
    if (outline && canvas)
        canvas->setPolygonMode(VS_Canvas::ePolygonFill);

    if (object && deformedNow)
    {
        if (hardware)
            endDeform();
        else
        {
            std::swap(positions, object->m_deformedVertices);
            std::swap(object->m_vertices, positions);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------

void sortTrianglesTemplate(CGraphicOps& ops, GR_Delaunay::Triangulation& triangulation,
                           std::vector<GR_Delaunay::Triangle>& parallel, GR_Deform::Engine const* engine)
{
    if (!ops.m_deformation || triangulation.triangles.empty())
        return;
    GR_Deform::Engine local;
    if (!engine)
    {
        GR_Deform::Deformation converted;
        DeformedDrawingRenderer(ops).convertDeformationReferential(ops.m_deformation, converted);
        if (converted.empty())
            return;
        local.init(converted, DefaultSettings(), &ops);
        engine = &local;
    }
    engine->sortTriangles(triangulation, parallel);
}

// ---------------------------------------------------------------------------------------------------------

void beginDeform(VS_Canvas* canvas, VS_CanvasTextureObj* texture, int rows)
{
    VS_ShaderManager* const manager = VS_ShaderManager::_pParentInstance;
    if (!manager || !canvas)
        return;
    VS_Matrix product = VS_Matrix::CreateIdentity();
    VS_Matrix const* const model = canvas->ModelMatrix();
    VS_Matrix const* const projection = canvas->ProjectionMatrix();
    if (model && projection)
        product.MatrixMult(*model, *projection);
    manager->SetTextureObjParameter(kEffect, kBoneInformation, texture);
    manager->SetMatrixParameterfc(kEffect, kModelViewProj, product.m);
    manager->SetParameter1f(kEffect, kBoneRows, static_cast<float>(rows));
    manager->SetParameter1f(kEffect, kDisplacementActivation, 1.0f);
    manager->Activate(kBaseDisplacement);
}

void endDeform()
{
    VS_ShaderManager* const manager = VS_ShaderManager::_pParentInstance;
    if (!manager)
        return;
    manager->SetParameter1f(kEffect, kDisplacementActivation, 0.0f);
    manager->UpdatePassParameters();
    manager->Deactivate();
}
} // namespace GR_DeformedData
