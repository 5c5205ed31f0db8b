#include "AS_SceneExportIterator.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"

#include <algorithm>
#include <set>

namespace
{
// The start of the exposure holding frame on a level with named cells; -1 for other levels.
int ExposureStart(AS_DopeSheetLevelObj* level, int frame)
{
    int start = frame;
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        drawing->GetCurrentExposure(start);
    else if (auto* media = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        media->GetCurrentExposure(start);
    else
        return -1;
    return start;
}

bool HasKeyAt(AS_DopeSheetLevelObj* level, int frame)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return false;
    double const t = frame - peg->GetFirstKeyframe();
    for (C3DFunction* path : {peg->GetPegMotionPath(), peg->GetPegPivotPoint()})
        if (path && path->IsKeyPoint(t))
            return true;
    for (CFunctionBase* function : {peg->GetPegVelocity(), peg->GetPegRotationAngle(), peg->GetPegScaleNS(),
                                    peg->GetPegScaleEW(), peg->GetPegSkewingAngle()})
        if (function && function->IsKeyPoint(t))
            return true;
    return false;
}
} // namespace

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, int dataType)
{
    m_project = project;
    m_scene = nullptr;
    m_scenePlanning = true;
    m_dataType = dataType;
    m_filtered = dataType != eAllFrames;
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, bool scenePlanning, int first, int last)
{
    InitIterator(project, scenePlanning, eAllFrames, first, last);
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, bool scenePlanning, int dataType,
                                          int first, int last)
{
    m_project = project;
    m_scene = project ? project->GetCurrentDopeSheet() : nullptr;
    m_scenePlanning = scenePlanning;
    m_currentLevel = false;
    m_firstFrame = first;
    m_lastFrame = last;
    m_dataType = dataType;
    m_filtered = dataType != eAllFrames;
}

void AS_SceneExportIterator::InitIterator(CAnimationSetObj* project, int dataType, bool currentLevel,
                                          int first, int last)
{
    m_project = project;
    m_scene = project ? project->GetCurrentDopeSheet() : nullptr;
    m_scenePlanning = false;
    m_currentLevel = currentLevel;
    m_firstFrame = first;
    m_lastFrame = last;
    m_dataType = dataType;
    m_filtered = dataType != eAllFrames;
}

void AS_SceneExportIterator::PrepareScenePlanning(CDopeSheetObj* scene, AS_CellIterator& it, bool full,
                                                  int first, int last)
{
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    order->InvalidateFrameRange();
    m_order = *order;
    m_order.InvalidateFrameRange();
    // The camera sees every scene-visible level, whatever the exposure sheet hides.
    for (int i = 0; i < m_order.GetSize(); ++i)
    {
        m_order.SetConsidered(i, true);
        m_order.SetLevelVisible(i, m_order.IsSceneVisible(i));
    }
    it.Initialize(scene, &m_order);
    it.BeginVisibleFullIteration(true);
    if (!full && !it.IsEmptySelection())
    {
        it.SetSelection(first - 1, it.GetLeftIdx(), last - 1, it.GetRightIdx());
        it.TopLeft();
    }
}

void AS_SceneExportIterator::ClipToMaxVisible(AS_CellIterator& it)
{
    if (it.IsEmptySelection())
        return;
    int greatest = 0;
    AS_CellIterator walk(it);
    walk.FirstLevel();
    do
    {
        if (AS_DopeSheetLevelObj* level = walk.GetCurrentLevelPtr())
            greatest = std::max(greatest, level->LastDrawableFrame());
    } while (walk.NextLevel());
    int const top = it.GetTopFrame();
    if (greatest < it.GetBottomFrame())
    {
        if (greatest < top)
            it.SetSelection(it.GetSelectionGroup(), 0, 0, 0, 0);
        else
            it.SetSelection(top, it.GetLeftIdx(), greatest, it.GetRightIdx());
    }
    it.TopLeft();
}

bool AS_SceneExportIterator::GetNextIterator(AS_CellIterator& it)
{
    if (!m_project)
        return false;
    if (!m_scene)
    {
        if (m_firstFrame < 0)
            return false;
        int visible = 0;
        for (CDopeSheetObj* scene : m_project->GetDopeSheetOrder())
        {
            if (!scene->IsVisible())
                continue;
            if (visible == m_firstFrame)
            {
                m_firstFrame = visible + 1;
                PrepareScenePlanning(scene, it, true, 0, 0);
                ClipToMaxVisible(it);
                return true;
            }
            ++visible;
        }
        m_firstFrame = -1;
        return false;
    }

    if (m_scenePlanning)
        PrepareScenePlanning(m_scene, it, m_firstFrame == -1, m_firstFrame, m_lastFrame);
    else
    {
        it = AS_GlobalCellIteratorObservable;
        if (it.GetDopeSheet() != m_scene || it.GetCompOrder() != m_scene->GetSPCompositionOrder())
            it.Initialize(m_scene, m_scene->GetSPCompositionOrder());
        if (m_currentLevel)
        {
            AS_COVisIdx const column = it.GetCurrentLevelIdx(it.GetSelectionGroup());
            bool const empty = it.IsEmptySelection();
            if (m_firstFrame == -1 || (m_firstFrame == 0 && empty))
                it.SetSelection(column);
            else if (m_firstFrame != 0)
            {
                it.SetSelection(m_firstFrame - 1, column, m_lastFrame - 1, column);
                it.TopLeft();
            }
            else
            {
                it.SetSelection(it.GetTopFrame(), column, it.GetBottomFrame(), column);
                it.TopLeft();
            }
        }
        else if (m_firstFrame == -1 || (m_firstFrame == 0 && it.IsEmptySelection()))
            it.BeginVisibleFullIteration(true);
        else if (m_firstFrame != 0)
        {
            it.BeginVisibleFullIteration(true);
            if (!it.IsEmptySelection())
                it.SetSelection(m_firstFrame - 1, it.GetLeftIdx(), m_lastFrame - 1, it.GetRightIdx());
            it.TopLeft();
        }
        else
            it.TopLeft();
    }
    ClipToMaxVisible(it);
    m_scene = nullptr;
    m_firstFrame = -1;
    return true;
}

std::vector<int> AS_SceneExportIterator::GetExportRange(AS_CellIterator const& source) const
{
    std::set<int> kept;
    if (source.IsEmptySelection())
        return {};
    AS_CellIterator it(source);
    bool const keys = (m_dataType & eKeyframes) != 0;
    bool const drawings = (m_dataType & eNewDrawings) != 0 && m_currentLevel;
    int recordedStart = -1;
    for (int frame = it.GetTopFrame(); frame <= it.GetBottomFrame(); ++frame)
    {
        it.FirstLevel();
        do
        {
            AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
            if (!level)
                continue;
            bool const key = keys && HasKeyAt(level, frame);
            if (keys && !drawings)
            {
                if (key)
                {
                    kept.insert(frame);
                    break;
                }
                continue;
            }
            if (!drawings)
                continue;
            int const start = ExposureStart(level, frame);
            if (start < 0)
                continue;
            if (!keys)
            {
                if (start == frame)
                {
                    kept.insert(frame);
                    break;
                }
                continue;
            }
            if (key && start != recordedStart)
            {
                recordedStart = start;
                kept.insert(frame);
                break;
            }
        } while (it.NextLevel());
    }
    return std::vector<int>(kept.begin(), kept.end());
}

int AS_SceneExportIterator::GetTotalNbOfFrames() const
{
    AS_SceneExportIterator walk(*this);
    AS_CellIterator it;
    int total = 0;
    while (walk.GetNextIterator(it))
    {
        if (m_filtered)
            total += static_cast<int>(walk.GetExportRange(it).size());
        else if (!it.IsEmptySelection())
            total += it.GetBottomFrame() - it.GetTopFrame() + 1;
    }
    return total;
}
