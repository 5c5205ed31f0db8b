#include "DT_CloseGapTool.h"

#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_StrokeTool.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_DrawingAccess.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <cmath>
#include <limits>
#include <map>
#include <set>

DT_CloseGapTool::DT_CloseGapTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_CloseGapTool::~DT_CloseGapTool() = default;

void DT_CloseGapTool::ResetTool()
{
    m_recorder.reset();
}

void DT_CloseGapTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_recorder = std::make_unique<DT_LassoRecorder>();
    m_recorder->OnLButtonDown(point);
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

void DT_CloseGapTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (!m_recorder)
        return;
    m_recorder->OnMouseMove(points, count);
    CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
    DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
    if (overlay && GetCurrentGrOps())
        m_recorder->Draw(*GetCurrentGrOps(), *overlay);
}

void DT_CloseGapTool::GetNearStrokePoints(double distance, GR_BezierPath2d const& lasso,
                                          std::vector<NearPoint>& out) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    GR_DrawingAccess const* const access = GetDrawingAccess();
    if (!ops || !access)
        return;
    std::vector<GR_Point2d> samples;
    GR_BezierPathDiscretizer(ops->GetDiscretizationScale(), nullptr).Discretize(lasso, samples);
    for (GR_Point2d const& sample : samples)
    {
        NearPoint near(nullptr, 0.0);
        if (access->GetClosestPoint(sample, distance * distance, near) && near.first)
            out.push_back(near);
    }
}

bool DT_CloseGapTool::IsABreak(NearPoint const& a, NearPoint const& b) const
{
    if (a.first != b.first)
        return true;
    double const delta = std::abs(a.second - b.second);
    if (delta < 1.0)
        return false;
    GR_BezierPath2d const& path = a.first->GetBezierPath();
    if (path.IsEmpty())
        return true;
    GR_Point2d const start = path.GetPoint(0);
    GR_Point2d const end = path.GetPoint(path.GetNumPoints() - 1);
    if (start.x != end.x || start.y != end.y)
        return true;
    // On a closed path a jump over the point where it starts and ends is no break.
    int const anchors = path.GetNumPointsOnCurve();
    double const last = anchors == 0 ? 0.0 : double(anchors - 1);
    return delta <= last - 1.0;
}

void DT_CloseGapTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    CGraphicOps* const ops = GetCurrentGrOps();
    if (m_recorder && ops)
    {
        GR_BezierPath2d lasso;
        m_recorder->GetPath(*ops, lasso);
        double const distance = ops->DeviceToModel(20.0);
        std::vector<NearPoint> near;
        GetNearStrokePoints(distance, lasso, near);
        if (near.size() > 1)
        {
            DT_DrawingToolManager& manager = m_context->GetManager();
            if (!manager.IsSelectionEmpty())
                manager.FlushSelection();

            std::vector<std::vector<NearPoint>> runs(1);
            for (std::size_t i = 0; i + 1 < near.size(); ++i)
            {
                runs.back().push_back(near[i]);
                if (IsABreak(near[i], near[i + 1]))
                    runs.emplace_back();
            }
            runs.back().push_back(near.back());

            std::vector<std::pair<NearPoint, NearPoint>> gaps;
            for (std::size_t i = 0; i + 1 < runs.size(); ++i)
            {
                std::vector<NearPoint> const& before = runs[i];
                std::vector<NearPoint> const& after = runs[i + 1];
                if (before.empty() || after.empty())
                    continue;
                std::pair<NearPoint, NearPoint> best(before.front(), after.front());
                double bestDistance = std::numeric_limits<double>::max();
                for (NearPoint const& a : before)
                {
                    double const previous = bestDistance;
                    GR_Point2d const pa = a.first->GetBezierPath().Evaluate(a.second);
                    for (NearPoint const& b : after)
                    {
                        GR_Point2d const pb = b.first->GetBezierPath().Evaluate(b.second);
                        double const d = (pa.x - pb.x) * (pa.x - pb.x) + (pa.y - pb.y) * (pa.y - pb.y);
                        if (d < bestDistance)
                        {
                            best = std::make_pair(a, b);
                            bestDistance = d;
                        }
                    }
                    // Walking on along the earlier run only takes the lasso away from the later one.
                    if (bestDistance == previous)
                        break;
                }
                gaps.push_back(best);
            }

            std::map<GR_VectorStroke*, std::vector<double>> parameters;
            for (auto const& [a, b] : gaps)
            {
                parameters[a.first].push_back(a.second);
                parameters[b.first].push_back(b.second);
            }

            bool existed = false;
            m_context->LoadDrawingObj(&existed);
            DT_UndoRedo* const recorder = existed ? SafeUndoRedo(*m_context) : nullptr;
            if (recorder)
                recorder->BeginUndo(UT_String(QObject::tr("Close Gap Tool")));
            GR_DrawingAccess* const access = GetDrawingAccess();
            std::vector<GR_StrokeData*> closing;
            bool closed = false;
            if (access && access->GetCurrentDrawing())
            {
                access->BeginOperations(GR_DrawingAccess::eNormalFill);
                std::map<GR_VectorStroke*, GR_VectorStroke*> replacement;
                for (auto& [stroke, list] : parameters)
                {
                    if (list.empty())
                        continue;
                    GR_BezierPath2d path = stroke->GetBezierPath();
                    path.InsertPoints(list);
                    std::set<GR_VectorStroke*> sharing;
                    stroke->GetSharingStrokes(sharing);
                    bool first = true;
                    for (GR_VectorStroke* const t : sharing)
                    {
                        GR_StrokeData data;
                        t->CopyAttributes(data);
                        data.SetPath(path);
                        GR_VectorStroke* const inserted = access->Insert(data, t->GetLayer());
                        access->Erase(t);
                        if (first)
                            replacement[stroke] = inserted;
                        first = false;
                    }
                }
                for (auto it = gaps.rbegin(); it != gaps.rend(); ++it)
                {
                    std::vector<double>& listB = parameters[it->second.first];
                    std::vector<double>& listA = parameters[it->first.first];
                    if (listB.empty() || listA.empty())
                        continue;
                    double const pb = listB.back();
                    listB.pop_back();
                    double const pa = listA.back();
                    listA.pop_back();
                    GR_VectorStroke* const strokeA = replacement[it->first.first];
                    GR_VectorStroke* const strokeB = replacement[it->second.first];
                    if (!strokeA || !strokeB)
                        continue;
                    GR_BezierPath2d line;
                    line.Append(strokeA->GetBezierPath().EvaluateAndRound(pa), true);
                    line.Append(strokeB->GetBezierPath().EvaluateAndRound(pb), true);
                    auto* const record = new GR_StrokeData();
                    record->SetPath(line);
                    record->SetLineStyle(GR_LineStyle(GR_LineStyle::Unpainted, CM_ColorId_t(0), 1.0f, true));
                    closing.push_back(record);
                }
                access->EndOperations(true);
                closed = !closing.empty();
                // The access takes the records.
                if (closed)
                    access->CreateLayerAbove(closing, GR_Layer::eCloseGapLayer, nullptr);
            }
            for (GR_StrokeData* const record : closing)
                delete record;
            if (recorder)
                recorder->EndUndo();
            if (closed)
                DT_TellStrokeIsHidden(*m_context);
        }
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
    {
        canvas->EndOverlay();
        canvas->Invalidate();
    }
    ResetTool();
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterCloseGapTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eCloseGapTool,
                .cursor = RM_CursorManagerInterface::eStroke,
                .factory = &DT_MakeTool<DT_CloseGapTool>,
                .group = ePaintToolGroup,
                .placeInGroup = 5});
}
