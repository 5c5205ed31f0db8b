#include "DD_TemplateUpdateDragAdapter.h"

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingCommands.h"
#include "DC_DrawingSelection.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_DrawingUpdateInfo.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "GR_DrawingObj.h"
#include "UT_ComplexCommand.h"

#include <memory>
#include <set>
#include <vector>

namespace
{
// The working mode of one dragged level: drawings only, the cells left alone, and a drawing of the same
// name replaced only when the template was made from this very level.
DD_DropMode WorkingMode(DD_DropMode const& mode, bool sameLevel)
{
    DD_DropMode working(mode);
    working.m_writeMode = DD_DropMode::eDrawingsOnly;
    working.m_reverseMode = 2;
    if (mode.m_drawingMode == 2)
        working.m_drawingMode = sameLevel ? 1 : 0;
    return working;
}
} // namespace

DD_TemplateUpdateDragAdapter::DD_TemplateUpdateDragAdapter(DD_DragLevelList* levels,
                                                           DD_DragLevelDescriptorList* descriptors,
                                                           DD_DragBmpList* bitmaps)
    : DD_CellItrDragAdapter(levels, descriptors, bitmaps)
{
}

DD_TemplateUpdateDragAdapter::~DD_TemplateUpdateDragAdapter() = default;

bool DD_TemplateUpdateDragAdapter::QueryUpdateDrawings(DD_DropMode const& mode, AS_DopeSheetLevelObj& level,
                                                       DD_DrawingUpdateInfoCol& infos) const
{
    DD_DragLevelList const* levels = GetLevelList();
    DD_DragLevelDescriptorList const* descriptors = GetLevelDescriptorList();
    std::unique_ptr<DD_DragLevelDescriptor> const probe(GetLevelDescriptor(level, 0, true, false));
    if (!levels || !descriptors || !probe)
        return true;
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(&level);
    try
    {
        int const count = std::min(levels->CountLevel(), descriptors->CountObjectDescriptor());
        for (unsigned int i = 0; i < static_cast<unsigned int>(count); ++i)
        {
            DD_DragLevel const* dragged = levels->GetLevel(i);
            DD_DragLevelDescriptor const* descriptor = descriptors->GetLevelDescriptor(i);
            if (!dragged || !descriptor || !descriptor->IsCompatibleWith(*probe))
                continue;
            UT_String name;
            AS_CommonLevelId common;
            DD_CellItrDragUtil::ExtractProperty(*dragged, name, common);
            infos.SetTemplateLevelName(name);
            if (!drawingLevel)
                continue;
            DD_DrawingLevelDrop drop(*drawingLevel);
            for (int s = 0; s < dragged->CountSequences(); ++s)
                if (auto const* sequence = dynamic_cast<DD_DragSequence const*>(
                        dragged->GetSequence(static_cast<unsigned int>(s))))
                    drop.QueryUpdateDrawings(*sequence, mode, infos);
        }
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    return true;
}

UT_Command* DD_TemplateUpdateDragAdapter::DropToLevel(CAnimationSetObj* project, CDopeSheetObj& scene,
                                                      AS_CellIterator const& iterator,
                                                      DD_DropMode const& mode,
                                                      AS_DopeSheetLevelObj& level) const
{
    return DropToLevelInt(project, scene, iterator, mode, level, nullptr);
}

UT_Command* DD_TemplateUpdateDragAdapter::DropToLevel(CAnimationSetObj* project, CDopeSheetObj& scene,
                                                      AS_CellIterator const& iterator,
                                                      DD_DropMode const& mode, AS_DopeSheetLevelObj& level,
                                                      DD_DrawingUpdateInfoCol& infos) const
{
    return DropToLevelInt(project, scene, iterator, mode, level, &infos);
}

UT_Command* DD_TemplateUpdateDragAdapter::DropToLevelInt(CAnimationSetObj* project, CDopeSheetObj& scene,
                                                         AS_CellIterator const& iterator,
                                                         DD_DropMode const& mode, AS_DopeSheetLevelObj& level,
                                                         DD_DrawingUpdateInfoCol* infos) const
{
    DD_DragLevelList const* levels = GetLevelList();
    DD_DragLevelDescriptorList const* descriptors = GetLevelDescriptorList();
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    std::unique_ptr<DD_DragLevelDescriptor> const probe(GetLevelDescriptor(level, 0, true, false));
    if (!levels || !descriptors || !order || !probe)
        return nullptr;
    auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(&level);
    AS_DopeSheetId const sceneId = scene.GetDopeSheetId();
    bool const fromThisScene = levels->GetSceneId() == sceneId;

    // Levels of other kinds are loaded into scratch levels, so that the payload's shared objects they bring
    // are read in order; the scratch levels go again before returning.
    std::vector<DD_CellItrDragUtil::LevelInfo> scratch;
    if (!DD_CellItrDragUtil::BuildLevel(*levels, *descriptors, scene, *order, true,
                                        AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), false, scratch))
        scratch.clear();

    DD_SharedCellsBankList targetBanks;
    DD_SharedCellsBankList scratchBanks;
    DD_DropContext targetContext;
    DD_DropContext scratchContext;
    std::set<GR_DrawingObj*> loaded;
    std::set<GR_DrawingObj*> used;
    try
    {
        int const count = std::min(levels->CountLevel(), descriptors->CountObjectDescriptor());
        for (unsigned int i = 0; i < static_cast<unsigned int>(count); ++i)
        {
            DD_DragLevel const* dragged = levels->GetLevel(i);
            DD_DragLevelDescriptor const* descriptor = descriptors->GetLevelDescriptor(i);
            if (!dragged || !descriptor)
                continue;
            if (descriptor->IsCompatibleWith(*probe))
            {
                UT_String name;
                AS_CommonLevelId common;
                DD_CellItrDragUtil::ExtractProperty(*dragged, name, common);
                if (infos)
                    infos->SetTemplateLevelName(name);
                if (!drawingLevel)
                    continue;
                DD_DropMode const working =
                    WorkingMode(mode, fromThisScene && level.GetCommonLevelId() == common);
                DD_DrawingLevelDrop drop(*drawingLevel);
                for (int s = 0; s < dragged->CountSequences(); ++s)
                {
                    CPersistentObjBase const* sequence = dragged->GetSequence(static_cast<unsigned int>(s));
                    auto const* drawings = dynamic_cast<DD_DragSequence const*>(sequence);
                    if (!drawings)
                        continue;
                    if (infos)
                    {
                        drop.UpdateDrawings(*drawings, targetBanks, targetContext.GetRegisterList(), working,
                                            *infos, loaded, used, sceneId);
                        continue;
                    }
                    UT_ComplexCommand discarded;
                    drop.DropSequence(0, 0, *sequence, working, targetBanks, targetContext, false, sceneId,
                                      order, project, &discarded);
                }
                continue;
            }
            if (i >= scratch.size() || !scratch[i].m_levelId.IsValid())
                continue;
            AS_DopeSheetLevelObj* scratchLevel = scene.GetLevelPtr(scratch[i].m_levelId);
            if (!scratchLevel)
                continue;
            auto const scratchDrop = DD_GetLevelDrop(scratchLevel);
            if (!scratchDrop)
                continue;
            scratchDrop->DropProperties(dynamic_cast<DD_DragDataStore*>(dragged->GetProperties()), false);
            DD_DropMode plain(mode);
            plain.m_drawingMode = 0;
            CSelection first(-1, AS_COVisIdx());
            CSelection last(-1, AS_COVisIdx());
            UT_ComplexCommand discarded;
            DD_CellItrDragUtil::DropLevelSequences(*scratchDrop, *scratchLevel, *dragged, *descriptor, plain,
                                                   scene, project, *order, 0, 0, true, first, last,
                                                   scratchBanks, scratchContext, &discarded);
        }
    }
    catch (DB_Exception const&)
    {
        // A template whose bytes cannot be read changes what it changed so far: the answer below takes
        // exactly that back.
    }

    for (DD_CellItrDragUtil::LevelInfo const& info : scratch)
        if (info.m_levelId.IsValid())
            scene.DeleteLevel(info.m_levelId, false);
    for (GR_DrawingObj* object : loaded)
        if (!used.contains(object))
            delete object;

    DC_DrawingSelection changed;
    targetBanks.BuildDrawingSelection(sceneId, changed);
    if (changed.IsEmpty())
        return nullptr;
    AS_DopeSheetId const iteratorScene =
        iterator.GetDopeSheet() ? iterator.GetDopeSheet()->GetDopeSheetId() : sceneId;
    return new DC_RemoveDrawingCommand(project, changed, true, iterator, iteratorScene);
}
