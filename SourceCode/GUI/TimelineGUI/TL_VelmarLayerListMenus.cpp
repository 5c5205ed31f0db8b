// The context menus of the bound list and the availability tests the timeline's command handler asks before
// a menu opens. Items name actions of the application by id; one item object serves every menu it sits in.

#include "AS_CellIteratorObservable.h"
#include "AS_CellLevelInterface.h"
#include "AS_ClonableLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_ClipBoardInfo.h"
#include "GUT_ConfigGUI.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_LayerKinds.h"
#include "TL_VelmarLayerList.h"
#include "UT_Config.h"

namespace
{
char const* const kItemIds[] = {"changeStartFrame",
                                "changeDuration",
                                "changeLoops",
                                "extendExposure",
                                "extendPegDuration",
                                "dopesheetAddElement",
                                "dopesheetDeleteElement",
                                "dopesheetRenameElement",
                                "cloneColumn",
                                "duplicateElementSP",
                                "insertElementAnnotation",
                                "elementBringToFront",
                                "elementBringForward",
                                "elementSendBackward",
                                "elementSendToBack",
                                "collapseexpand",
                                "selectchildren",
                                "arrangeAttachtonextobject",
                                "arrangeDetachfromparent",
                                "showHideSP",
                                "showAllSP",
                                "hideAllOthersSP",
                                "showeffectparameters",
                                "showalleffectsparameters",
                                "hidealleffectsparameters",
                                "changeElementColor",
                                "changeElementBkcolor",
                                "defaultElementColor",
                                "addVectorElement",
                                "addImageElement",
                                "addSoundElement",
                                "addMediaElement",
                                "addNoteVectorElement",
                                "addCameraElement",
                                "addPegElement",
                                "addSkeletonFxElement",
                                "addColorFxElement",
                                "addClipFxElement",
                                "addDropShadowFxElement",
                                "lockLock",
                                "lockUnlock",
                                "lockLockAll",
                                "lockUnlockAll",
                                "lockLockAllOthers",
                                "setAsNoteLevel",
                                "unsetAsNoteLevel",
                                "showAllNoteLevels",
                                "hideAllNoteLevels",
                                "addExposure",
                                "removeExposure",
                                "dopesheetSetExposure1",
                                "dopesheetSetExposure2",
                                "dopesheetSetExposure3",
                                "dopesheetSetExposureCustom",
                                "dopesheetAddNamedCells",
                                "insertBlankFrame",
                                "createCycle",
                                "advancedCreateCycle",
                                "duplicateDrawingSP",
                                "insertKeyframe",
                                "removeKeyframe",
                                "removeAllKeyframes",
                                "resetSelectedElement",
                                "pegSetConstantInterval",
                                "pegSetNonConstantInterval",
                                "pegEaseInOut",
                                "editCut",
                                "editCopy",
                                "editPaste",
                                "editDelete",
                                "editSound",
                                "modifyLipsync",
                                "dopesheet_ImportSound",
                                "importImageFromPlugin",
                                "dopesheet_importMovie",
                                "dopesheet_vectorizeBitmapLevel",
                                "importFromFile",
                                "dopesheetImportImages",
                                "dopesheetImportImagesWithKeying",
                                "dopesheetCaptureDevice",
                                "MenuAcquireTWAIN",
                                "MenuAcquireAndVectorizeTWAIN",
                                "SelectSourceTWAIN",
                                "SoundPlaybackSP",
                                "SoundScrubbingSP"};

// "" stands for a separator.
void Fill(TL_Menu& menu, std::map<std::string, std::unique_ptr<TL_SimpleMenuItem>> const& items,
          std::initializer_list<char const*> ids)
{
    for (char const* id : ids)
    {
        if (*id == '\0')
            menu.AddItem(TL_MenuSeparator::GetGlobalInstance());
        else
            menu.AddItem(*items.at(id));
    }
}

// Whether a named-cell level shows nothing from first to last.
bool IsEmpty(AS_NamedCellLevelInterface const& level, int first, int last)
{
    for (int frame = first; frame <= last; ++frame)
    {
        AS_MediaName name;
        level.GetCellName(frame, name);
        if (name.m_media != nullptr)
            return false;
        for (UT_String const& part : name.m_parts)
            if (!part.empty())
                return false;
    }
    return true;
}

// The global iterator, reduced to its current cell when it selects whole levels.
AS_CellIterator WorkingCopy(AS_CellIteratorObservable const* iterator)
{
    AS_CellIterator copy(*iterator);
    if (copy.IsByLevel())
        copy.SetSelectionToCurrentPos();
    return copy;
}

bool IsPegLike(TL_Layer const* layer)
{
    return dynamic_cast<TL_PegLayer const*>(layer) || dynamic_cast<TL_SkeletonLayer const*>(layer) ||
           dynamic_cast<TL_BoneLayer const*>(layer);
}
} // namespace

void TL_VelmarLayerList::BuildMenus()
{
    for (char const* id : kItemIds)
        m_items[id] = std::make_unique<TL_SimpleMenuItem>(UT_String(id));
    m_newMenu = TL_Menu(UT_String(tr("New")));
    m_arrangeMenu = TL_Menu(UT_String(tr("Arrange")));
    m_displayMenu = TL_Menu(UT_String(tr("Displa&y")));
    m_displayNoSelectionMenu = TL_Menu(UT_String(tr("Displa&y")));
    m_lockMenu = TL_Menu(UT_String(tr("Lock")));
    m_importImagesMenu = TL_Menu(UT_String(tr("I&mport Images")));
    m_importVectorizeMenu = TL_Menu(UT_String(tr("Import and &Vectorize")));
    m_exposureMenu = TL_Menu(UT_String(tr("Exposure")));
    m_annotationMenu = TL_Menu(UT_String(tr("Annotation Elements")));
    Fill(m_newMenu, m_items,
         {"addVectorElement", "addImageElement", "addSoundElement", "addMediaElement", "addNoteVectorElement",
          "", "addCameraElement", "addPegElement", "", "addSkeletonFxElement", "addColorFxElement",
          "addClipFxElement", "addDropShadowFxElement", "", "dopesheetAddElement"});
    Fill(m_arrangeMenu, m_items,
         {"elementBringToFront", "elementBringForward", "elementSendBackward", "elementSendToBack", "",
          "collapseexpand", "selectchildren", "", "arrangeAttachtonextobject", "arrangeDetachfromparent"});
    Fill(m_displayMenu, m_items,
         {"showHideSP", "showAllSP", "hideAllOthersSP", "", "showeffectparameters",
          "showalleffectsparameters", "hidealleffectsparameters", "", "changeElementColor",
          "changeElementBkcolor", "defaultElementColor"});
    Fill(m_displayNoSelectionMenu, m_items, {"showalleffectsparameters", "hidealleffectsparameters"});
    Fill(m_lockMenu, m_items,
         {"lockLock", "lockUnlock", "lockLockAll", "lockUnlockAll", "lockLockAllOthers"});
    Fill(m_importImagesMenu, m_items,
         {"dopesheetImportImages", "dopesheetImportImagesWithKeying", "", "dopesheetCaptureDevice", "",
          "MenuAcquireTWAIN", "SelectSourceTWAIN"});
    Fill(m_importVectorizeMenu, m_items,
         {"importFromFile", "", "dopesheetCaptureDevice", "", "MenuAcquireAndVectorizeTWAIN",
          "SelectSourceTWAIN"});
    Fill(m_exposureMenu, m_items,
         {"addExposure", "removeExposure", "dopesheetSetExposure1", "dopesheetSetExposure2",
          "dopesheetSetExposure3", "dopesheetSetExposureCustom"});
    Fill(m_annotationMenu, m_items,
         {"setAsNoteLevel", "unsetAsNoteLevel", "", "showAllNoteLevels", "hideAllNoteLevels"});
}

std::vector<UT_String> TL_VelmarLayerList::GetMenuActionIds() const
{
    std::vector<UT_String> ids;
    for (auto const& [id, item] : m_items)
        ids.push_back(item->GetActionId());
    ids.push_back(m_showSoundWaveforms.GetActionId());
    return ids;
}

void TL_VelmarLayerList::FillMenuForLayerSelection(TL_Menu& menu)
{
    TL_Selection const selection = m_selection;
    TL_MenuSeparator const& separator = TL_MenuSeparator::GetGlobalInstance();
    if (selection.GetNumberOfLayers() >= 1)
    {
        for (TL_Menu const* sub : {&m_annotationMenu, &m_arrangeMenu, &m_displayMenu, &m_lockMenu})
        {
            menu.AddItem(*sub);
            menu.AddItem(separator);
        }
        Fill(menu, m_items,
             {"cloneColumn", "duplicateElementSP", "dopesheetDeleteElement", "dopesheetRenameElement", "",
              "removeAllKeyframes", "resetSelectedElement", "", "insertElementAnnotation"});
        if (dynamic_cast<TL_SoundLayer const*>(GetInternalLayer(selection.GetLayerAt(0))))
            Fill(menu, m_items, {"", "editSound", "modifyLipsync"});
        return;
    }
    menu.AddItem(m_newMenu);
    menu.AddItem(separator);
    menu.AddItem(m_displayNoSelectionMenu);
}

void TL_VelmarLayerList::FillMenuForTrackSelection(TL_Menu& menu)
{
    if (m_selection.GetNumberOfLayers() == 0)
        return;
    TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(0));
    if (layer == nullptr)
        return;
    auto const* element = dynamic_cast<TL_ElementLayer const*>(layer);
    if (element != nullptr || dynamic_cast<TL_MediaLayer const*>(layer) != nullptr)
    {
        Fill(menu, m_items, {"dopesheetAddNamedCells", "insertBlankFrame", ""});
        menu.AddItem(m_exposureMenu);
        Fill(menu, m_items,
             {"extendExposure", "", "createCycle", "advancedCreateCycle", "duplicateDrawingSP"});
        if (element != nullptr)
        {
            Fill(menu, m_items, {"", "importImageFromPlugin"});
            if (element->IsBitmapLayer())
            {
                menu.AddItem(m_importImagesMenu);
                Fill(menu, m_items, {"dopesheet_importMovie", "dopesheet_vectorizeBitmapLevel"});
            }
            else
                menu.AddItem(m_importVectorizeMenu);
        }
        Fill(menu, m_items,
             {"", "insertKeyframe", "removeKeyframe", "removeAllKeyframes", "resetSelectedElement", "",
              "pegSetConstantInterval", "pegSetNonConstantInterval", "pegEaseInOut", "", "editCut",
              "editCopy", "editPaste", "editDelete"});
    }
    else if (dynamic_cast<TL_SoundLayer const*>(layer) != nullptr)
        Fill(menu, m_items,
             {"dopesheet_ImportSound", "", "changeStartFrame", "", "editCut", "editCopy", "editPaste",
              "editDelete", "", "editSound", "modifyLipsync"});
    else if (IsPegLike(layer))
        Fill(menu, m_items,
             {"changeStartFrame", "changeLoops", "extendPegDuration", "", "insertKeyframe", "removeKeyframe",
              "removeAllKeyframes", "resetSelectedElement", "", "pegSetConstantInterval",
              "pegSetNonConstantInterval", "pegEaseInOut"});
    else if (auto const* effect = dynamic_cast<TL_EffectLayer const*>(layer))
    {
        if (effect->IsDynamic())
            Fill(menu, m_items,
                 {"changeStartFrame", "changeDuration", "changeLoops", "", "insertKeyframe", "removeKeyframe",
                  ""});
    }
    else if (dynamic_cast<TL_CameraLayer const*>(layer) != nullptr)
        Fill(menu, m_items, {"changeStartFrame", "resetSelectedElement", ""});
}

void TL_VelmarLayerList::ExecuteMenuCommand(int, TL_BasicWindow&) {}

void TL_VelmarLayerList::FillTracksViewMenu(TL_Menu& menu)
{
    menu.AddItem(m_showSoundWaveforms);
    Fill(menu, m_items, {"SoundPlaybackSP", "SoundScrubbingSP"});
}

// --- availability ---

bool TL_VelmarLayerList::CanCloneSelection() const
{
    auto const* level = m_cellIterator != nullptr
                            ? dynamic_cast<AS_ClonableLevel const*>(m_cellIterator->GetCurrentLevelPtr())
                            : nullptr;
    return m_selection.GetNumberOfLayers() == 1 && level != nullptr && level->IsClonable();
}

bool TL_VelmarLayerList::CanDuplicateSelection() const
{
    auto const* level = m_cellIterator != nullptr
                            ? dynamic_cast<AS_ClonableLevel const*>(m_cellIterator->GetCurrentLevelPtr())
                            : nullptr;
    return m_selection.GetNumberOfLayers() == 1 && level != nullptr && level->IsDuplicatable();
}

bool TL_VelmarLayerList::CanRenameSelection() const
{
    return m_selection.GetNumberOfLayers() == 1 &&
           dynamic_cast<TL_GroupLayer const*>(GetInternalLayer(m_selection.GetLayerAt(0))) == nullptr;
}

bool TL_VelmarLayerList::IsSelectionCanBeDeleted() const
{
    if (!IsSelectionComplete())
        return false;
    TL_Selection withChildren = m_selection;
    AddChildsToSelection(withChildren);
    std::vector<DopeSheetLevelId> ids;
    for (int i = 0; i < withChildren.GetNumberOfLayers(); ++i)
    {
        int const index = withChildren.GetLayerAt(i);
        TL_Layer const* layer = GetInternalLayer(index);
        if (dynamic_cast<TL_CameraLayer const*>(layer) != nullptr && layer->IsSpecial())
            return false;
        if (index >= 0 && index < static_cast<int>(m_ids.size()))
            ids.push_back(m_ids[static_cast<std::size_t>(index)]);
    }
    if (ids.empty() || m_set == nullptr || m_set->GetCurrentDopeSheet() == nullptr)
        return false;
    return m_set->GetCurrentDopeSheet()->CanDeleteLevelList(ids);
}

bool TL_VelmarLayerList::IsInsertNotePossible() const
{
    return m_selection.GetNumberOfLayers() == 1;
}

bool TL_VelmarLayerList::IsChangeBackgroundPossible() const
{
    return m_selection.GetNumberOfLayers() == 1;
}

bool TL_VelmarLayerList::IsCollapseExpandPossible() const
{
    return m_selection.GetNumberOfLayers() >= 1;
}

bool TL_VelmarLayerList::IsShowHidePossible() const
{
    if (m_selection.GetNumberOfLayers() < 1)
        return false;
    // A peg or a skeleton draws nothing itself and its children keep their own state: rows of those alone
    // would record a Show or Hide that nothing shows.
    AS_CompositionOrder const* order = Order();
    if (order == nullptr)
        return true;
    for (int index : ListedIndexes(true, false, false, false))
    {
        AS_DopeSheetLevelObj const* level = index >= 0 && index < order->GetSize()
                                                ? order->GetLevelPtr(static_cast<unsigned int>(index))
                                                : nullptr;
        if (level == nullptr)
            continue;
        AS_DopeSheetLevelType::LevelTypes const type = level->GetLevelType().GetType();
        if (type != AS_DopeSheetLevelType::ePeg && type != AS_DopeSheetLevelType::eSkeleton)
            return true;
    }
    return false;
}

bool TL_VelmarLayerList::IsSelectChildrenPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    int const first = m_selection.GetLayerAt(0);
    TL_Layer const* layer = GetInternalLayer(first);
    TL_Layer const* next = GetInternalLayer(first + 1);
    return layer != nullptr && next != nullptr && next->GetDepth() > layer->GetDepth();
}

bool TL_VelmarLayerList::IsAttachToNextObjectPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    int const first = m_selection.GetLayerAt(0);
    TL_Layer const* layer = GetInternalLayer(first);
    if (layer == nullptr || !layer->IsMoveable())
        return false;
    int const next = FindInternalSameLevelNextLayerIndex(first);
    return next != -1 && TestInternalMoveSelectionOnLayer(next, true, false);
}

bool TL_VelmarLayerList::IsDetachFromParentPossible() const
{
    for (int i = 0; i < m_selection.GetNumberOfLayers(); ++i)
    {
        TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(i));
        if (layer != nullptr && layer->GetDepth() >= 2 && layer->IsMoveable())
            return true;
    }
    return false;
}

bool TL_VelmarLayerList::IsShowEffectParametersPossible() const
{
    return m_selection.GetNumberOfLayers() == 1 &&
           dynamic_cast<TL_EffectLayer const*>(GetInternalLayer(m_selection.GetLayerAt(0))) != nullptr;
}

bool TL_VelmarLayerList::IsEditSelectionPossible() const
{
    return m_selection.GetNumberOfLayers() == 1 &&
           dynamic_cast<TL_SoundLayer const*>(GetInternalLayer(m_selection.GetLayerAt(0))) != nullptr;
}

bool TL_VelmarLayerList::IsChangeBarStartFramePossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(0));
    return layer != nullptr && dynamic_cast<TL_GroupLayer const*>(layer) == nullptr &&
           layer->GetTrack().GetNumberOfFrames() >= 1;
}

bool TL_VelmarLayerList::IsChangeDurationPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(0));
    bool const kind = dynamic_cast<TL_PegLayer const*>(layer) || dynamic_cast<TL_CameraLayer const*>(layer) ||
                      dynamic_cast<TL_EffectLayer const*>(layer);
    return kind && layer->GetTrack().GetNumberOfFrames() >= 1;
}

bool TL_VelmarLayerList::IsChangeNumberOfLoopsPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(0));
    bool const kind = IsPegLike(layer) || dynamic_cast<TL_EffectLayer const*>(layer);
    bool sharedEnds = false;
    int length = 0;
    int count = 0;
    // A loop of one keyframe, or an effect of no duration, has nothing to repeat.
    return kind && layer->GetTrack().GetNumberOfFrames() > 1 &&
           GetLoops(m_selection.GetLayerAt(0), sharedEnds, length, count);
}

bool TL_VelmarLayerList::IsInsertCellsPossible() const
{
    if (m_selection.GetNumberOfLayers() != 1)
        return false;
    TL_Layer const* layer = GetInternalLayer(m_selection.GetLayerAt(0));
    bool const kind = dynamic_cast<TL_ElementLayer const*>(layer) ||
                      dynamic_cast<TL_SoundLayer const*>(layer) || dynamic_cast<TL_MediaLayer const*>(layer);
    return kind && layer->GetTrack().GetNumberOfFrames() >= 1;
}

bool TL_VelmarLayerList::IsCreateCyclePossible() const
{
    if (m_selection.GetNumberOfLayers() != 1 || m_cellIterator == nullptr)
        return false;
    AS_CellIterator const copy(*m_cellIterator);
    return copy.GetNamedCellLevel() != nullptr;
}

bool TL_VelmarLayerList::IsEditExposurePossible() const
{
    if (m_selection.GetNumberOfLayers() != 1 || m_cellIterator == nullptr)
        return false;
    AS_CellIterator const copy = WorkingCopy(m_cellIterator);
    AS_NamedCellLevelInterface const* level = copy.GetNamedCellLevel();
    return level != nullptr && !IsEmpty(*level, copy.GetTopFrame(), copy.GetBottomFrame());
}

bool TL_VelmarLayerList::IsRemoveBlankFramePossible() const
{
    if (m_selection.GetNumberOfLayers() != 1 || m_cellIterator == nullptr)
        return false;
    AS_CellIterator const copy = WorkingCopy(m_cellIterator);
    AS_NamedCellLevelInterface const* level = copy.GetNamedCellLevel();
    return level != nullptr && copy.IsOneCellSelection() &&
           IsEmpty(*level, copy.GetTopFrame(), copy.GetTopFrame());
}

bool TL_VelmarLayerList::IsInsertBlankFramePossible() const
{
    if (UT_Config<GUT_ConfigGUI>::GetConfig(static_cast<GUT_ConfigGUI::BoolConfig_t>(29)))
        return true;
    if (m_selection.GetNumberOfLayers() != 1 || m_cellIterator == nullptr)
        return false;
    AS_CellIterator const copy = WorkingCopy(m_cellIterator);
    AS_DopeSheetLevelObj const* level = copy.GetCurrentLevelPtr();
    if (copy.GetNamedCellLevel() == nullptr || level == nullptr || !copy.IsOneCellSelection())
        return false;
    int const frame = copy.GetTopFrame();
    return frame >= level->FirstFrame() && frame <= level->LastFrame();
}

bool TL_VelmarLayerList::IsExtendExposurePossible(bool& oneFilledCell) const
{
    oneFilledCell = false;
    if (m_selection.GetNumberOfLayers() < 1)
        return false;
    if (m_cellIterator != nullptr)
    {
        AS_CellIterator const copy = WorkingCopy(m_cellIterator);
        AS_NamedCellLevelInterface const* level = copy.GetNamedCellLevel();
        oneFilledCell = level != nullptr && copy.IsOneCellSelection() &&
                        !IsEmpty(*level, copy.GetTopFrame(), copy.GetTopFrame());
    }
    return true;
}

bool TL_VelmarLayerList::IsExtendPossible(bool& first, bool& oneFilledCell) const
{
    first = false;
    return IsExtendExposurePossible(oneFilledCell);
}

bool TL_VelmarLayerList::CanAddDefaultKeyframe() const
{
    return m_toolManager != nullptr &&
           m_toolManager->GetCurrentToolID() == SP_ScenePlanningToolManager::eTransformTool;
}

bool TL_VelmarLayerList::IsCellsSelectionEditable() const
{
    AS_CellIterator iterator;
    if (!GetSelectedIterator(iterator))
        return false;
    int const top = iterator.GetTopFrame();
    int const bottom = iterator.GetBottomFrame();
    for (bool more = iterator.TopLeft(); more; more = iterator.NextLevel())
    {
        AS_DopeSheetLevelObj* level = iterator.GetCurrentLevelPtr();
        if (level == nullptr || !level->IsEditable(top, bottom))
            return false;
    }
    return true;
}

bool TL_VelmarLayerList::IsCopyCellsPossible() const
{
    AS_CellIterator iterator;
    if (!GetSelectedIterator(iterator))
        return false;
    for (bool more = iterator.FirstLevel(); more; more = iterator.NextLevel())
    {
        AS_DopeSheetLevelObj const* level = iterator.GetCurrentLevelPtr();
        TL_Layer const* layer = level != nullptr
                                    ? GetInternalLayer(FindInternalLayerIndexFromLevelId(level->GetLevelId()))
                                    : nullptr;
        if (IsPegLike(layer) || dynamic_cast<TL_ElementLayer const*>(layer) ||
            dynamic_cast<TL_SoundLayer const*>(layer) || dynamic_cast<TL_MediaLayer const*>(layer))
            return true;
    }
    return false;
}

bool TL_VelmarLayerList::IsCutCellsPossible() const
{
    return IsCopyCellsPossible() && IsCellsSelectionEditable();
}

bool TL_VelmarLayerList::IsPasteCellsPossible() const
{
    return DC_ClipBoardInfo::IsClipboardDataAvailable() && IsCellsSelectionEditable();
}

bool TL_VelmarLayerList::IsDeleteCellsPossible() const
{
    if (m_selection.GetNumberOfLayers() < 1)
        return false;
    bool const cells =
        m_selection.HasCellSelected() || (m_cellIterator != nullptr && m_cellIterator->IsByLevel());
    return cells && IsCellsSelectionEditable();
}
