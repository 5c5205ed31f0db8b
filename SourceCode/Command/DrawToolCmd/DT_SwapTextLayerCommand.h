#pragma once
// The undoable change of one text object of a vector drawing: creating, deleting, editing, moving or
// re-ordering it. The command keeps the text node as it was before the change, in stream form; executing it
// puts that version back (or removes, re-inserts or moves the node) and returns the command that undoes
// that in turn. It also brings the user back to the drawing, cell and tool selection of the change.

#include "AS_COVisIdx.h"
#include "AS_DrawingKey.h"
#include "AS_LevelsSelection.h"
#include "DB_MemFile.h"
#include "UT_NodePosition.h"
#include "UT_SharedPtr.h"
#include "UT_StreamCommand.h"

#include <memory>

class DT_DrawingToolManager;
class GR_VectorDrawingObj;
class UT_Node;

class DT_SwapTextLayerCommand : public UT_StreamCommand
{
public:
    enum Type : int
    {
        // Executing erases the node at the position (undoes a creation).
        eErase = 0,
        // Inserts the stored node at the position (undoes a deletion).
        eInsert = 1,
        // Replaces the node at the position by the stored one (undoes an edit).
        eModify = 2,
        // As eModify, for a move of the text object.
        eMove = 3,
        // Moves the node from the second position to the position (undoes a re-ordering).
        eReorder = 4
    };

    // Stores the node as it is now unless the type is eErase; takes the tool-selection stream (may be null).
    DT_SwapTextLayerCommand(UT_Node const* node, UT_NodePosition const& position,
                            GR_VectorDrawingObj* drawing, int type, std::unique_ptr<DB_MemFile> toolSelection,
                            UT_NodePosition const& otherPosition);
    ~DT_SwapTextLayerCommand() override;

    // The inverse, or null when the node it needs is not there. Throws, before any change, when the drawing
    // cannot be found any more.
    UT_Command* Execute() override;

    static AS_DrawingKey GetDrawingId(GR_VectorDrawingObj const* drawing);
    GR_VectorDrawingObj* GetDrawingWithInfo();

    int GetType() const { return m_type; }
    UT_NodePosition const& GetNodePosition() const { return m_nodePosition; }
    UT_NodePosition const& GetOtherPosition() const { return m_otherPosition; }
    AS_DrawingKey const& GetDrawingKey() const { return m_drawingKey; }
    bool HasStoredNode() const { return m_storedNode.get() != nullptr; }
    bool SelectionChanged() const { return m_selectionChanged; }

private:
    UT_NodePosition m_nodePosition;
    UT_NodePosition m_otherPosition;
    AS_DrawingKey m_drawingKey;
    UT_SharedPtr<DB_MemFile> m_storedNode;
    int m_type;
    AS_LevelsSelection m_levelsSelection;
    CSelection m_cellPosition;
    bool m_selectionChanged = false;
    std::unique_ptr<DB_MemFile> m_toolSelection;
};
