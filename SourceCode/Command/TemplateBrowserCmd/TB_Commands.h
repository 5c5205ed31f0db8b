#pragma once
// Every change the user makes to a template library's tree is one of these undoable commands. Commands keep
// identifiers and snapshots, never node pointers: undo and redo destroy and recreate nodes, which are found
// again through the node registry each time a command runs. Deleting keeps a snapshot of the node (subtree
// and file contents included) inside the add command it returns; adding recreates the node from it with
// the same identifier.

#include "AS_DopeSheetId.h"
#include "UT_Command.h"
#include "UT_Id.h"
#include "UT_StreamCommand.h"
#include "UT_String.h"

class DD_DragObject;
class TB_LeftTreeCtrlIntr;
class TB_Node;
class TB_RightListCtrlIntr;

class TB_BaseCommand
{
public:
    TB_BaseCommand(UT_Id const& parentId, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                   AS_DopeSheetId const& sceneId)
        : m_parentId(parentId), m_list(list), m_tree(tree), m_sceneId(sceneId)
    {
    }

protected:
    UT_Id m_parentId;
    TB_RightListCtrlIntr* m_list; // not owned
    TB_LeftTreeCtrlIntr* m_tree;  // not owned
    AS_DopeSheetId m_sceneId;     // the scene in which the command was made
};

class TB_Command : public UT_Command, public TB_BaseCommand
{
public:
    using TB_BaseCommand::TB_BaseCommand;
};

class TB_StreamCommand : public UT_StreamCommand, public TB_BaseCommand
{
public:
    // Keeps a snapshot of node (which stays the caller's) when it is given.
    TB_StreamCommand(TB_Node* node, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                     UT_Id const& parentId, AS_DopeSheetId const& sceneId);

protected:
    bool m_hasSnapshot = false;
};

class TB_NewNodeCommand : public TB_StreamCommand
{
public:
    TB_NewNodeCommand(TB_Node* node, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                      UT_Id const& parentId, UT_String const& name, AS_DopeSheetId const& sceneId);
    // Makes the node from a drop into the catalog parentId; passes on std::runtime_error "can't paste".
    TB_NewNodeCommand(DD_DragObject& drag, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                      UT_Id const& parentId, UT_String const& name, AS_DopeSheetId const& sceneId,
                      TB_Node* sourceNode);
    UT_Command* Execute() override;
    bool HasSnapshot() const { return m_hasSnapshot; }

private:
    UT_String m_newName;
};

class TB_DeleteNodeCommand : public TB_Command
{
public:
    TB_DeleteNodeCommand(TB_Node* node, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                         AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;

private:
    UT_Id m_nodeId;
};

class TB_RenameNodeCommand : public TB_Command
{
public:
    TB_RenameNodeCommand(UT_Id const& nodeId, UT_String const& newName, TB_RightListCtrlIntr* list,
                         TB_LeftTreeCtrlIntr* tree, AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;

private:
    UT_String m_newName;
    UT_Id m_nodeId;
};

class TB_MoveNodeCommand : public TB_Command
{
public:
    TB_MoveNodeCommand(TB_Node* node, UT_Id const& destinationId, TB_RightListCtrlIntr* list,
                       TB_LeftTreeCtrlIntr* tree, AS_DopeSheetId const& sceneId);
    UT_Command* Execute() override;

private:
    UT_Id m_nodeId;
    UT_Id m_destinationId;
};
