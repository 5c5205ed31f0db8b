#include "RendTestSupport.h"

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GR_GraphicOpsColorTransform.h"

namespace rend_test
{
SceneFixture::SceneFixture() : m_project(std::make_unique<CAnimationSetObj>())
{
    m_scene = new CDopeSheetObj();
    AS_DopeSheetId const id = m_project->GetNextDopeSheetId();
    m_scene->Initialize(id, UT_String("Scene"), m_project->GetMainPaletteList());
    m_project->AddDopeSheet(m_scene, -1);
    m_project->GetMainPaletteList()->AddNewScene(id);
    m_project->SetCurrentDopeSheet(m_scene, CAnimationSetObj::eScene);
}

SceneFixture::~SceneFixture() = default;

DopeSheetLevelId SceneFixture::NextId()
{
    return m_scene->GetNextLevelId();
}

void SceneFixture::AddLevel(AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
{
    m_scene->AddLevel(level, false);
    AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    int const index = order->GetIdxFromLevelId(level->GetLevelId());
    int const parentIndex = parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1;
    order->ChangeParent(index, parentIndex);
}

AS_VectorGraphicLevelObj* SceneFixture::AddDrawing(char const* name, AS_DopeSheetLevelObj* parent)
{
    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), NextId()));
    AddLevel(level, parent);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->SetCellDrawingId(drawing, 0, 20);
    if (AS_DopeSheetDrawingObj* record = level->GetDrawing(drawing))
        record->CreateDrawing();
    return level;
}

int SceneFixture::IndexOf(AS_DopeSheetLevelObj const* level) const
{
    return m_scene->GetSPCompositionOrder()->GetIdxFromLevelId(level->GetLevelId());
}

std::string NameOf(AS_DopeSheetLevelObj const* level)
{
    return level ? level->GetLevelName().utf8() : std::string("null");
}

std::vector<std::string> Lines(TracingCanvas const& canvas, std::vector<std::string> const& prefixes)
{
    std::vector<std::string> lines;
    for (std::string const& line : canvas.m_log)
        for (std::string const& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
                lines.push_back(line);
                break;
            }
    return lines;
}

void DepthTracingCanvas::ClearDepthBuffer()
{
    static std::string const line("ClearDepthBuffer");
    m_log.push_back(line);
}

void LoggingDrawer::DrawDrawing(CGraphicOps& ops, GR_DrawingObj&, bool outline)
{
    Seen seen;
    GR_GraphicOpsColorTransform const* transform = ops.GetColorTransform();
    seen.m_kind = dynamic_cast<GR_GraphicOpsHiliteColorTransform const*>(transform)      ? "highlight"
                  : dynamic_cast<GR_GraphicOpsColorWashColorTransform const*>(transform) ? "colourWash"
                  : dynamic_cast<GR_GraphicOpsAplhaWashColorTransform const*>(transform) ? "alphaWash"
                  : dynamic_cast<GR_GraphicOpsWashColorTransform const*>(transform)      ? "wash"
                                                                                         : "normal";
    seen.m_wash = transform->WashValue();
    seen.m_alpha = transform->AlphaWashValue();
    seen.m_blend = transform->BlendColor();
    std::copy(transform->m_factors, transform->m_factors + 4, seen.m_factors);
    std::copy(transform->m_offsets, transform->m_offsets + 4, seen.m_offsets);
    seen.m_outline = outline;
    seen.m_deformed = ops.m_deformation != nullptr;
    m_seen.push_back(seen);
    m_canvas.m_log.push_back("Draw");
}

LoggingGizmos::LoggingGizmos(TracingCanvas& canvas) : m_canvas(canvas)
{
    AS_DopeSheetRenderer::m_spRendering = this;
}

LoggingGizmos::~LoggingGizmos()
{
    AS_DopeSheetRenderer::m_spRendering = nullptr;
}

void LoggingGizmos::DrawPeg(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry)
{
    m_canvas.m_log.push_back("DrawPeg " + NameOf(entry.m_level));
}

void LoggingGizmos::DrawCamera(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry)
{
    m_canvas.m_log.push_back("DrawCamera " + NameOf(entry.m_level));
}

void LoggingGizmos::DrawBone(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry)
{
    m_canvas.m_log.push_back("DrawBone " + NameOf(entry.m_level));
}

void LoggingGizmos::DrawSkeletonRoot(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry)
{
    m_canvas.m_log.push_back("DrawSkeletonRoot " + NameOf(entry.m_level));
}

CanvasContext::CanvasContext(VS_Canvas* canvas) : m_ops(std::make_unique<CGraphicOps>())
{
    VS_GetRendPart(*m_ops)->SetCanvas(canvas);
}

CanvasContext::~CanvasContext()
{
    m_ops.reset();
    GraphicOpsAbstrFactory::m_instance = m_previousFactory;
}
} // namespace rend_test
