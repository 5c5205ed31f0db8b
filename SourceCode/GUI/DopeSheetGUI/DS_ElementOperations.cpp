// The controller's operations on elements: adding, deleting, renaming, reordering, cloning and annotating
// them, hiding and showing them, moving them in the stacking order, and the thumbnail display switch.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_PageCommands.h"
#include "DS_DopeSheetViewImpl.h"
#include "PR_UserColorSettings.h"
#include "SP_BoneDrawingTool.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

namespace
{

constexpr auto kGroup = AS_COVisIdx::eExposureGroup;

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

void Run(UT_Command& command, UT_String const& label)
{
    Project()->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetDopeSheet()
               ? AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()
               : nullptr;
}

// The node of the composition order the current column shows, or -1.
int CurrentNode(AS_SPCompositionOrder const& order)
{
    AS_COVisIdx const column = AS_GlobalCellIteratorObservable.GetCurrentLevelIdx(kGroup);
    return column.m_index < 0 ? -1 : order.GetIdxFromVisIdx(column);
}

} // namespace

void DS_DopeSheetViewImpl::DopeSheetAddLevel(unsigned count, UT_String const& name, int levelType,
                                             int factoryOption)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_CellIterator const copy(AS_GlobalCellIteratorObservable);
    DC_CreateLevelCommand command(Project(), true, count, name, AS_DopeSheetLevelType(levelType), false,
                                  copy.GetCurrentPos().m_idx, factoryOption, scene->GetDopeSheetId(), true);
    Run(command, Label("Add an Element"));
    if (levelType == AS_DopeSheetLevelType::ePeg || levelType == AS_DopeSheetLevelType::eCamera ||
        levelType == AS_DopeSheetLevelType::eEffect)
        UT_WarningMessage(
            Label("The new element(s) you added cannot be seen or modified in Drawing Mode. To see and "
                  "modify these elements, you must switch to Sceneplanning Mode.\n[E1065]"));
}

void DS_DopeSheetViewImpl::DopeSheetAddFxLevel(unsigned count, UT_String const& name, int effectKind, int)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    DC_CreateEffectCommand command(Project(), true, name, static_cast<int>(count), effectKind,
                                   AS_COVisIdx(kGroup, 0), scene->GetDopeSheetId());
    Run(command, Label("Add an Element"));
    UT_WarningMessage(
        Label("The new element(s) you added cannot be seen or modified in Drawing Mode. To see and "
              "modify these elements, you must switch to Sceneplanning Mode.\n[E1066]"));
}

void DS_DopeSheetViewImpl::DopeSheetAddSkeleton(unsigned count, UT_String const& name)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_CellIterator const copy(AS_GlobalCellIteratorObservable);
    DC_CreateSkeletonCommand command(Project(), true, name, static_cast<int>(count),
                                     AS_DopeSheetLevelType::eSkeleton, copy.GetCurrentPos().m_idx, 0,
                                     scene->GetDopeSheetId());
    Run(command, Label("Add a Skeleton"));
}

void DS_DopeSheetViewImpl::DopeSheetAddBones(unsigned count)
{
    UT_UndoRedoManager* const undo = Project() ? Project()->GetUndoRedoManager() : nullptr;
    if (!undo || !GetCurrentDopeSheet())
        return;
    SP_BoneDrawingTool::AddBones(Project(), undo, count);
}

void DS_DopeSheetViewImpl::DopeSheetDeleteElement()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!scene || !level)
        return;
    std::vector<DopeSheetLevelId> const ids{level->GetLevelId()};
    if (!scene->CanDeleteLevelList(ids))
        return;
    DC_RemoveLevelCommand command(Project(), true, scene->GetDopeSheetId(), ids);
    Run(command, Label("Delete Element"));
}

void DS_DopeSheetViewImpl::DopeSheetRenameLevel()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!scene || !level)
        return;
    DopeSheetLevelId const id = level->GetLevelId();
    UT_String const old = level->GetLevelName();
    UT_String label;
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        label = Label("Rename Drawing Element");
        break;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        label = Label("Rename Image Element");
        break;
    case AS_DopeSheetLevelType::eSound:
        label = Label("Rename Sound Element");
        break;
    case AS_DopeSheetLevelType::eMedia:
        label = Label("Rename Media Element");
        break;
    default:
        break;
    }
    UT_String name = old;
    if (!m_dialogs->AskElementName(DialogParent(), label, scene, name) || name == old)
        return;
    DC_RenameLevelCommand command(Project(), true, id, name, scene->GetDopeSheetId());
    Run(command, label);
}

void DS_DopeSheetViewImpl::DopeSheetListReorder(int from, int to)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (from == to || !scene)
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    if (from < 0 || from >= order->GetSize())
        return;
    DC_SwitchLevelCommand command(Project(), true, AS_GlobalCellIteratorObservable, {order->GetLevelId(from)},
                                  from, to, nullptr, scene->GetDopeSheetId());
    Run(command, Label("Reorder Element"));
    ReloadListBox();
}

void DS_DopeSheetViewImpl::CloneColumn()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!scene || !level)
        return;
    DC_CloneLevelCommand command(Project(), true, AS_GlobalCellIteratorObservable, scene->GetDopeSheetId(),
                                 level->GetLevelId());
    Run(command, Label("Clone Element"));
}

void DS_DopeSheetViewImpl::InsertLevelAnnotation()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene)
        return;
    UT_String text = GetLevelAnnotation();
    if (!m_dialogs->AskAnnotation(DialogParent(), text))
        return;
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!level)
        return;
    DC_ModifyElementNoteCommand command(Project(), text, level->GetLevelId(), scene->GetDopeSheetId());
    Run(command, Label("Modify Element Note..."));
}

// The current position gives a column of the sheet; the levels are named by their nodes of the composition
// order, which differ from the columns once a hidden level or a level the sheet does not show stands before.
void DS_DopeSheetViewImpl::HideCurrent()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || GetVisibleNumber() <= 1)
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    int const node = CurrentNode(*order);
    if (node < 0 || node >= order->GetSize())
        return;
    HideShowColumn({order->GetLevelId(node)}, false, Label("Hide Element"));
}

void DS_DopeSheetViewImpl::HideAllOthers()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || GetVisibleNumber() <= 1)
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    int const current = CurrentNode(*order);
    std::vector<DopeSheetLevelId> others;
    for (int column = 0; column < order->GetVisibleSize(kGroup); ++column)
    {
        int const node = order->GetIdxFromVisIdx(AS_COVisIdx(kGroup, column));
        if (node != current && node >= 0)
            others.push_back(order->GetLevelId(node));
    }
    HideShowColumn(others, false, Label("Hide All Others"));
}

void DS_DopeSheetViewImpl::ShowAll()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || GetVisibleNumber() == GetNumberOfElements())
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    std::vector<DopeSheetLevelId> hidden;
    for (int node = 0; node < order->GetSize(); ++node)
        if (!order->IsLevelVisible(node))
            hidden.push_back(order->GetLevelId(node));
    if (!hidden.empty())
        HideShowColumn(hidden, true, Label("Show Element"));
}

namespace
{
// Moves the current element to the column target(current column, last column) through the controller's
// reorder, which works on nodes of the composition order.
template <class Target> void SendTo(DS_DopeSheetViewImpl& controller, char const* label, Target target)
{
    CDopeSheetObj* const scene = controller.GetCurrentDopeSheet();
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!scene || !level)
        return;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    int const column = order->GetVisIdxFromLevelId(kGroup, level->GetLevelId()).m_index;
    int const last = order->GetVisibleSize(kGroup) - 1;
    if (column < 0)
        return;
    int const wanted = std::clamp(target(column, last), 0, std::max(last, 0));
    int const from = order->GetIdxFromVisIdx(AS_COVisIdx(kGroup, column));
    int const to = order->GetIdxFromVisIdx(AS_COVisIdx(kGroup, wanted));
    if (from < 0 || to < 0)
        return;
    controller.ElementSendTo(Label(label), from, to);
}
} // namespace

void DS_DopeSheetViewImpl::ElementBringToFront()
{
    SendTo(*this, "Send To Back", [](int, int) { return 0; });
}

void DS_DopeSheetViewImpl::ElementSendToBack()
{
    SendTo(*this, "Bring To Front", [](int, int last) { return last; });
}

void DS_DopeSheetViewImpl::ElementBringForward()
{
    SendTo(*this, "Send Backward", [](int column, int) { return column - 1; });
}

void DS_DopeSheetViewImpl::ElementSendBackward()
{
    SendTo(*this, "Bring Forward", [](int column, int) { return column + 1; });
}

void DS_DopeSheetViewImpl::DopeSheetShowBmp()
{
    bool const show = !m_showThumbnails;
    if (PR_UserColorSettings* const settings = Project() ? Project()->GetTimelineSettings() : nullptr)
    {
        settings->m_showThumbnails = show;
        settings->SetModified();
    }
    DopeSheetShowBmp(show);
}
