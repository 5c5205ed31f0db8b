#include "TB_TemplateDrawingCommands.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelType.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "DC_TemplateCommands.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtilCmd.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_TemplateCommandsService.h"
#include "DT_ToolContext.h"
#include "GR_DrawingObj.h"
#include "GR_PageObj.h"
#include "TB_BrowserInterfaces.h"
#include "TB_CatalogRootNode.h"
#include "TB_RightListCtrl.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"
#include "ZVSAppCommandInterface.h"

#include <memory>

namespace
{
AS_CellIterator CurrentCells()
{
    return static_cast<AS_CellIterator const&>(AS_GlobalCellIteratorObservable);
}

AS_DopeSheetId CurrentSceneId(CAnimationSetObj const* project)
{
    CDopeSheetObj const* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

CGraphicOps* ToolOps(DT_DrawingToolManager* tools)
{
    CDrawTool* const selectionTool = tools->GetCurrentSelectionTool();
    if (selectionTool && selectionTool->GetCurrentGrOps())
        return selectionTool->GetCurrentGrOps();
    DT_ToolContext* const context = tools->GetCurrentToolContext();
    return context ? context->GetGrOps() : nullptr;
}

// Makes `item` of the list current and selected when it exists.
void ShowInList(TB_RightListCtrl* list, UI_MultipleListViewItem* item)
{
    if (!item)
        return;
    list->setCurrentItem(item);
    list->setSelected(item, true);
    list->activateWindow();
}
} // namespace

namespace TB_TemplateDrawingCommands
{
DT_DrawingToolManager* DrawingTools()
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    DT_ToolManager* const current = app ? app->GetCurrentToolManager() : nullptr;
    if (!current)
        return nullptr;
    if (auto* const drawing = dynamic_cast<DT_DrawingToolManager*>(current))
        return drawing;
    return dynamic_cast<DT_DrawingToolManager*>(current->GetTwinToolManager());
}

TB_CatalogNode* WritableSelectedCatalog(TB_LeftTreeCtrlIntr const* leftPane, TB_ItemCol const& items)
{
    if (!leftPane)
        return nullptr;
    // A new template goes into a library itself, not into one of its folders.
    TB_Node* const node = items.At(leftPane->GetSelectedItemId()).GetNode();
    TB_CatalogNode* const catalog = node && node->IsLibraryRoot() ? node->AsCatalog() : nullptr;
    return catalog && !catalog->IsLocked() ? catalog : nullptr;
}

bool CanExport(DT_DrawingToolManager* tools, TB_CatalogNode const* catalog)
{
    return tools && catalog && !catalog->IsLocked() && !tools->GetSelection().Empty() &&
           tools->GetCurrentSelectionTool() != nullptr;
}

bool Export(CAnimationSetObj* project, DT_DrawingToolManager* tools, TB_CatalogNode* catalog,
            TB_RightListCtrl* list, TB_LeftTreeCtrlIntr* leftPane, UT_String const& label)
{
    if (!project || !CanExport(tools, catalog))
        return false;
    AS_CellIterator const cells = CurrentCells();
    UT_String const levelName = cells.GetCurrentLevelName();
    // The command reads the selection while it runs, before anything else can change it.
    DT_TemplateSelection const selection(tools->GetSelection());
    DC_NewTemplateFromSelectionCommand command(project, CurrentSceneId(project), true, catalog, selection,
                                               ToolOps(tools), cells, levelName, list, leftPane);
    UT_Command* const inverse = command.Execute();
    if (inverse)
        project->GetUndoRedoManager()->AddUndo(inverse, label);
    // The new template is named after the current level: find it from the current item on, wrapping round.
    if (list && list->count() > 0)
    {
        QString const prefix = levelName.ToQString();
        int const n = list->count();
        UI_MultipleListViewItem* const current = list->currentItem();
        int const start = current ? std::max(0, list->index(current)) : 0;
        for (int k = 0; k < n; ++k)
        {
            UI_MultipleListViewItem* const item = list->itemAt((start + k) % n);
            if (item && item->text(0).startsWith(prefix, Qt::CaseInsensitive))
            {
                ShowInList(list, item);
                break;
            }
        }
    }
    return inverse != nullptr;
}

bool IsVectorTemplate(TB_Node* node)
{
    auto* const made = dynamic_cast<TB_ZorvaneTemplate*>(node);
    if (!made)
        return true;
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bitmaps;
    int version = 0;
    made->GetDragLevelList(levels, descriptors, bitmaps, version);
    if (!levels)
        return true;
    return !DD_DragUtilCmd::ContainsObjectWithTypeID(CPersistentType<GR_PageObj>::s_id, levels.get(),
                                                     descriptors.get());
}

bool CanImportInto(bool vectorTemplate)
{
    AS_CellIterator const cells = CurrentCells();
    AS_DopeSheetLevelObj const* const level = cells.GetCurrentLevelPtr();
    bool const pageLevel = level && level->GetLevelType() == AS_DopeSheetLevelType::ePage;
    return !(vectorTemplate && pageLevel && !cells.GetCurrentPageElement());
}

bool CanImport(CAnimationSetObj const* project, DT_DrawingToolManager* tools, TB_Node* node)
{
    if (!project || !tools || !tools->GetTwinToolManager() || !dynamic_cast<TB_ZorvaneTemplate*>(node))
        return false;
    return CanImportInto(IsVectorTemplate(node));
}

bool Import(CAnimationSetObj* project, DT_DrawingToolManager* tools, TB_ZorvaneTemplate* templateNode,
            bool vectorTemplate, bool loadDrawing, UT_String const& label)
{
    if (!project || !templateNode || !tools || !tools->GetTwinToolManager())
        return false;
    CGraphicOps* const ops = ToolOps(tools);
    UT_Rect const viewRect = ops ? ops->GetWindowCoord() : UT_Rect();
    AS_CellIterator const cells = CurrentCells();
    UT_UndoRedoManager* const undo = project->GetUndoRedoManager();
    undo->OpenUndoMark();
    if (loadDrawing)
    {
        bool existed = false;
        tools->LoadDrawingObj(&existed);
    }
    GR_DrawingObj* const drawing = tools->GetDrawingObj();
    GR_Box2d const pasteBox = drawing ? drawing->GetWorldBBox() : GR_Box2d();
    DC_ImportAndMergeTemplateCommand command(templateNode, project, CurrentSceneId(project), cells, true,
                                             viewRect, pasteBox, ops, vectorTemplate, nullptr);
    UT_Command* const inverse = command.Execute();
    if (!inverse)
    {
        // A drawing made for the merge goes again with it.
        undo->RevertUndoMark();
        return false;
    }
    // The merge is kept in the step also when the drawing was made for it, so that a redo brings both back.
    undo->AddUndo(inverse, label);
    undo->CloseUndoMark(label);
    return true;
}
} // namespace TB_TemplateDrawingCommands
