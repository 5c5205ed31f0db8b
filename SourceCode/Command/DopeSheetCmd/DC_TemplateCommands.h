#pragma once
// The template library meets the scenes: a vector template merged into the drawings of the current cells,
// placed in the view as a pasted selection would be; a new template made from the objects selected in the
// drawing view; and the update of drawings that came from templates to the templates' current state.

#include "AS_CellIterator.h"
#include "DC_Command.h"
#include "GR_Box2d.h"
#include "GR_Point2d.h"
#include "UT_Id.h"
#include "UT_Rect.h"
#include "UT_String.h"

#include <map>
#include <utility>
#include <vector>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CGraphicOps;
class DC_TemplateSelection;
class DD_DrawingUpdateInfoCol;
class TB_CatalogNode;
class TB_LeftTreeCtrlIntr;
class TB_Node;
class TB_RightListCtrlIntr;
class TB_ZorvaneTemplate;
class UT_ComplexCommand;
class UT_Progress;

class DC_ImportAndMergeTemplateCommand : public DC_Command
{
public:
    // The view rectangle and the paste box are copied, as the command outlives its caller in the undo list;
    // the progress is not kept.
    DC_ImportAndMergeTemplateCommand(TB_Node* templateNode, CAnimationSetObj* project,
                                     AS_DopeSheetId const& sceneId, AS_CellIterator const& iterator,
                                     bool notify, UT_Rect const& viewRect, GR_Box2d const& pasteBox,
                                     CGraphicOps* graphicOps, bool pageFlag, UT_Progress* progress);
    ~DC_ImportAndMergeTemplateCommand() override;

    // The offset the template lands at, remembered per template, frame and page element for the whole run.
    void CalcOffset();
    GR_Vector2d const& GetOffset() const { return m_offset; }
    // The inverse of the merge; null when nothing was merged (also for a template that is not a vector one).
    UT_Command* Execute() override;
    void RestoreContext() override;

    // Forgets every remembered offset (tests start each case afresh).
    static void ClearOffsets();

private:
    // (template id, (frame, page element id)).
    using OffsetKey = std::pair<UT_Id, std::pair<int, UT_Id>>;
    static std::map<OffsetKey, GR_Vector2d> m_offsetMap;

    GR_Vector2d m_offset;
    TB_ZorvaneTemplate* m_template; // not owned
    AS_CellIterator m_selection;
    UT_Rect m_viewRect;
    GR_Box2d m_pasteBox;
    CGraphicOps* m_graphicOps; // not owned
    bool m_pageFlag;
};

class DC_NewTemplateFromSelectionCommand : public DC_Command
{
public:
    DC_NewTemplateFromSelectionCommand(CAnimationSetObj* project, AS_DopeSheetId const& sceneId, bool notify,
                                       TB_CatalogNode* catalog, DC_TemplateSelection const& drawingSelection,
                                       CGraphicOps* graphicOps, AS_CellIterator const& iterator,
                                       UT_String const& name, TB_RightListCtrlIntr* rightList,
                                       TB_LeftTreeCtrlIntr* leftTree);
    ~DC_NewTemplateFromSelectionCommand() override;

    // The inverse (the library command that deletes the new template) or null: silently when nothing
    // suitable is selected or the current level is no drawing level; after "Cannot create template.\n[E1177]"
    // when the template could not be made. The level keeps no trace of the drawing made for the template.
    UT_Command* Execute() override;

    // The name the template's file gets: the name with the extension, made unique in the catalog.
    UT_String const& GetName() const { return m_name; }

private:
    AS_CellIterator m_selection;
    DC_TemplateSelection const& m_drawingSelection;
    CGraphicOps* m_graphicOps; // not owned
    TB_CatalogNode* m_catalog; // not owned
    UT_String m_name;
    TB_RightListCtrlIntr* m_rightList; // not owned
    TB_LeftTreeCtrlIntr* m_leftTree;   // not owned
};

class DC_UpdateFromTemplate
{
public:
    DC_UpdateFromTemplate(CAnimationSetObj* project, AS_CellIterator const& iterator,
                          AS_COVisIdxCol const& columns);

    // The template ids the level's drawings carry (the empty id for drawings made by hand), sorted, once
    // each.
    static void GetTemplateIds(AS_DopeSheetLevelObj const& level, std::vector<UT_Id>& ids);
    // Lists the drawings of the columns' levels that differ from their templates' current state.
    void CheckChangedDrawings(DD_DrawingUpdateInfoCol& infos);
    // Updates the drawings the list authorises; a new group of the inverses, or null when none changed.
    UT_ComplexCommand* Update(DD_DrawingUpdateInfoCol& infos, bool updateColours);

private:
    AS_CellIterator m_selection;
    CAnimationSetObj* m_project; // not owned
    AS_COVisIdxCol m_columns;
};
