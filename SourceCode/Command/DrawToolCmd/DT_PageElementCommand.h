#pragma once
// The undoable changes of comic-page elements (panels and bubbles). Elements are named across undo steps by
// drawing keys (scene, page level, page drawing, element id), so that a command still finds its elements
// after the pages were reloaded or the elements recreated by an earlier undo. Each Execute changes the page,
// tells the cell observers, puts back the exposure-sheet and tool selections the command was made with,
// and returns its inverse.

#include "AS_CellIterator.h"
#include "AS_DrawingKey.h"
#include "DB_MemFile.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElmPenStyle.h"
#include "GUT_CommandContext.h"
#include "UT_Command.h"
#include "UT_Id.h"

#include <memory>
#include <vector>

class DT_DrawingSelection;
class DT_DrawingToolManager;
class GR_PageElementObj;
class GR_PageObj;
class GR_VectorDrawingObj;

class DT_PageElementCommand : public UT_Command
{
public:
    using Keys = std::vector<AS_DrawingKey>;
    using Elements = std::vector<GR_PageElementObj*>;

    ~DT_PageElementCommand() override;

    int GetSize() override { return 4; }
    void RestoreContext() override;

    // The page a key names: the key's page level's drawing, when that drawing is a page; else null.
    static GR_PageObj* GetPageObjPtr(AS_DrawingKey const& key);
    static GR_PageElementObj* GetPageElementObjPtr(AS_DrawingKey const& key);
    // The key of an element on a page exposed in the current scene, the current level searched first; an
    // element found nowhere gives an empty key (all ids -1).
    static AS_DrawingKey GetPageElementObjId(GR_PageElementObj const* element);
    static Keys GetPageElementObjIds(Elements const& elements);
    // The id of the project's current scene, in which the tools' page-element changes are made.
    static AS_DopeSheetId CurrentSceneId();
    // The selection's page elements from the back to the front.
    static Elements SelectedElements(DT_DrawingSelection const& selection);

protected:
    DT_PageElementCommand(AS_DopeSheetId const& scene, DT_DrawingToolManager* manager);

    // After a change: the exposure sheet takes the command's selection back, the cell observers hear the
    // state (1: elements appeared, went or were restacked; 2: inserted, moved or restyled), and the tool
    // selection the command holds is put back.
    void UpdateAndRestore(int state);
    // The tool selection as it is now, for an inverse.
    std::unique_ptr<DB_MemFile> TakeToolSelection() const;
    // Hands an inverse what every inverse receives: this command's cell iterator and a tool selection.
    void PassOn(DT_PageElementCommand& inverse, std::unique_ptr<DB_MemFile> toolSelection) const;
    int ToolSelectionLength() const
    {
        return m_toolSelection ? static_cast<int>(m_toolSelection->GetLength()) : 0;
    }

    DT_DrawingToolManager* m_manager;
    AS_DopeSheetId m_sceneId;

private:
    GUT_CommandContext m_context;
    std::unique_ptr<DB_MemFile> m_toolSelection;
    AS_CellIterator m_iterator;
};

// A new panel (style type 0) or bubble placed in the visible part of the drawing view, each next one on the
// same page cascading down and to the right of the last.
class DT_CreatePageElementCommand : public DT_PageElementCommand
{
public:
    // Takes the drawing the element will show (null: none).
    DT_CreatePageElementCommand(AS_DopeSheetId const& scene, UT_Id const& styleId, GR_PageObj* page,
                                GR_VectorDrawingObj* drawing, DT_DrawingToolManager* manager);
    ~DT_CreatePageElementCommand() override;

    UT_Command* Execute() override;
    int GetSize() override { return 20; }

    GR_PageElementObj* GetCreatedElement() const { return m_created; }
    // The cascade is shared by every creation of the run; tests start from a known state.
    static void ResetCascade();

private:
    UT_Id m_styleId;
    std::unique_ptr<GR_VectorDrawingObj> m_drawing;
    GR_PageObj* m_page;
    GR_PageElementObj* m_created = nullptr;
};

class DT_InsertPageElementCommand : public DT_PageElementCommand
{
public:
    // The elements are the caller's until the command runs; the page owns them afterwards.
    DT_InsertPageElementCommand(AS_DopeSheetId const& scene, Elements const& elements, GR_PageObj* page,
                                DT_DrawingToolManager* manager);

    UT_Command* Execute() override;
    int GetSize() override { return 8 + 4 * static_cast<int>(m_elements.size()); }

private:
    GR_PageObj* m_page;
    Elements m_elements;
};

class DT_RemovePageElementCommand : public DT_PageElementCommand
{
public:
    DT_RemovePageElementCommand(AS_DopeSheetId const& scene, Elements const& elements,
                                DT_DrawingToolManager* manager);
    DT_RemovePageElementCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                DT_DrawingToolManager* manager);

    UT_Command* Execute() override;
    int GetSize() override { return 4 + 20 * static_cast<int>(m_keys.size()); }

private:
    Keys m_keys;
};

// Puts removed elements back into their pages with the pages' former stacking and current element.
class DT_RestorePageElementCommand : public DT_PageElementCommand
{
public:
    // Stores the named elements and the order of their pages now.
    DT_RestorePageElementCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                 DT_DrawingToolManager* manager);

    UT_Command* Execute() override;
    int GetSize() override;

private:
    DB_MemFile m_stream;
};

class DT_TransformPageElementCommand : public DT_PageElementCommand
{
public:
    DT_TransformPageElementCommand(AS_DopeSheetId const& scene, Elements const& elements,
                                   GR_Matrix2x3 const& matrix, DT_DrawingToolManager* manager, bool contents);
    DT_TransformPageElementCommand(AS_DopeSheetId const& scene, Keys const& keys, GR_Matrix2x3 const& matrix,
                                   DT_DrawingToolManager* manager, bool contents);

    UT_Command* Execute() override;
    int GetSize() override { return 52 + 20 * static_cast<int>(m_keys.size()); }

private:
    Keys m_keys;
    GR_Matrix2x3 m_matrix;
    bool m_contents;
};

class DT_ChangePageElementStyleCommand : public DT_PageElementCommand
{
public:
    // One style for every element.
    DT_ChangePageElementStyleCommand(UT_Id const& styleId, Keys const& keys, AS_DopeSheetId const& scene,
                                     DT_DrawingToolManager* manager);
    // The styles of the list, in the order of the keys.
    DT_ChangePageElementStyleCommand(std::vector<UT_Id> const& styleIds, Keys const& keys,
                                     AS_DopeSheetId const& scene, DT_DrawingToolManager* manager);

    // Null, changing nothing, when the style list and the keys differ in length.
    UT_Command* Execute() override;
    int GetSize() override;

private:
    Keys m_keys;
    std::vector<UT_Id> m_styleIds;
    UT_Id m_styleId;
};

class DT_ChangePageElemPenStyleCommand : public DT_PageElementCommand
{
public:
    DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene, Elements const& elements,
                                     DT_DrawingToolManager* manager,
                                     std::vector<GR_PageElmPenStyle> const& pens);
    DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                     DT_DrawingToolManager* manager,
                                     std::vector<GR_PageElmPenStyle> const& pens);

    UT_Command* Execute() override;
    int GetSize() override { return 112; }

private:
    Keys m_keys;
    std::vector<GR_PageElmPenStyle> m_pens;
};

class DT_ChangePageElementZOrderCommand : public DT_PageElementCommand
{
public:
    enum ZOrderAction : int
    {
        eBringToFront = 0,
        eBringForward = 1,
        eSendBackward = 2,
        eSendToBack = 3
    };

    DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene, Elements const& elements,
                                      DT_DrawingToolManager* manager, ZOrderAction action);
    DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                      DT_DrawingToolManager* manager, ZOrderAction action);

    UT_Command* Execute() override;
    int GetSize() override { return 104; }

private:
    ZOrderAction m_action;
    Keys m_keys;
};

class DT_RestorePageElementZOrderCommand : public DT_PageElementCommand
{
public:
    // Stores the order of every page the keys name now.
    DT_RestorePageElementZOrderCommand(AS_DopeSheetId const& scene, Keys const& keys,
                                       DT_DrawingToolManager* manager,
                                       DT_ChangePageElementZOrderCommand::ZOrderAction action);

    UT_Command* Execute() override;
    int GetSize() override;

private:
    Keys m_keys;
    DB_MemFile m_stream;
    DT_ChangePageElementZOrderCommand::ZOrderAction m_action;
};
