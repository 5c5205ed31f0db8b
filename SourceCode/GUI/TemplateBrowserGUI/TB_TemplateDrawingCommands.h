#pragma once
// The two commands that join the template list to the drawing view, shared by the browser window and the art
// library: a template merged into the current drawing, and a new template made from the drawing selection.

#include "TB_ItemRecords.h"
#include "UT_String.h"

class CAnimationSetObj;
class DT_DrawingToolManager;
class TB_CatalogRootNode;
class TB_LeftTreeCtrlIntr;
class TB_Node;
class TB_RightListCtrl;
class TB_ZorvaneTemplate;

namespace TB_TemplateDrawingCommands
{
// The drawing tools the commands work with: the current tool manager when it draws, else its twin when that
// one does; null when neither does or the program has no tools.
DT_DrawingToolManager* DrawingTools();

// The left pane's selected library when a new template can go into it: a library root with write access.
TB_CatalogNode* WritableSelectedCatalog(TB_LeftTreeCtrlIntr const* leftPane, TB_ItemCol const& items);

// Whether a new template can be made now: drawing tools with a selection and a selection tool, and a catalog
// with write access selected.
bool CanExport(DT_DrawingToolManager* tools, TB_CatalogNode const* catalog);

// Makes the template and records its undo step under the label; then makes the list's item named after the
// current level current. False when nothing was made.
bool Export(CAnimationSetObj* project, DT_DrawingToolManager* tools, TB_CatalogNode* catalog,
            TB_RightListCtrl* list, TB_LeftTreeCtrlIntr* leftPane, UT_String const& label);

// Whether the template's first frame holds no page object; a missing node or another kind of file counts as
// a vector template.
bool IsVectorTemplate(TB_Node* node);

// Whether the template may go into the current cell: a vector template needs a page element when the
// current level is a page.
bool CanImportInto(bool vectorTemplate);

// Whether Import Template can do anything now: a project, drawing tools with a scene-planning twin, a
// template of our own format, and a current cell that takes it.
bool CanImport(CAnimationSetObj const* project, DT_DrawingToolManager* tools, TB_Node* node);

// Merges the template into the current drawing of the tools as one undo step under the label, first making
// that drawing when asked to; a merge that makes nothing takes back what it started (a drawing made for it).
// Nothing without tools that have a scene-planning twin. False when nothing was merged.
bool Import(CAnimationSetObj* project, DT_DrawingToolManager* tools, TB_ZorvaneTemplate* templateNode,
            bool vectorTemplate, bool loadDrawing, UT_String const& label);
} // namespace TB_TemplateDrawingCommands
