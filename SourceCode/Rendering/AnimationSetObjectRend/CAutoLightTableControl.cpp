#include "CAutoLightTableControl.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetCellIterator.h"
#include "AS_DopeSheetLevelObj.h"
#include "CGraphicOps.h"
#include "GR_GraphicOpsColorTransform.h"
#include "PR_Preferences.h"

#include <vector>

CAutoLightTableState::~CAutoLightTableState() = default;

void CAutoLightTableControl::Draw(CGraphicOps& ops, CAutoLightTableState const& state)
{
    bool const playback = state.InPlayback();
    if (!state.AutoLightTableEnabled() && !playback)
        return;
    AS_DopeSheetCellIterator it(AS_GlobalCellIteratorObservable);
    CSelection const current = it.GetCurrentPos();

    GR_GraphicOpsWashColorTransform wash(kWash, kWashValueLimit);
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const washed = !playback && (!prefs || prefs->m_enableALTShade);
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (washed)
        previous = ops.SetColorTransform(&wash);

    std::vector<AS_DopeSheetLevelObj*> levels;
    if (!playback)
    {
        for (bool more = it.FirstLevelUnBounded(); more; more = it.NextLevelUnbounded())
        {
            CSelection const& at = it.GetCurrentPos();
            if (at.m_frame != current.m_frame || at.m_idx.m_group != current.m_idx.m_group ||
                at.m_idx.m_index != current.m_idx.m_index)
                if (AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr())
                    levels.push_back(level);
        }
    }
    else
    {
        for (bool more = it.FirstLevel(); more; more = it.NextLevel())
        {
            CSelection const& at = it.GetCurrentPos();
            if (at.m_frame != current.m_frame || at.m_idx.m_index != current.m_idx.m_index)
                if (AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr())
                    levels.push_back(level);
        }
    }

    for (auto level = levels.rbegin(); level != levels.rend(); ++level)
    {
        AS_DopeSheetLevelDrawVisitor visitor(ops, current.m_frame, &AS_DecoratorDrawingDrawer::Instance());
        (*level)->Accept(visitor);
    }

    if (washed)
        ops.SetColorTransform(previous);
}
