#pragma once
// What the template browser's panes and the library commands know of each other. The window pairs a left
// pane (the library tree or the categories strip) with the template list through these interfaces only, and
// the library commands call them back after each change with identifiers, never keeping node pointers.

#include "TB_ItemRecords.h"
#include "UT_Id.h"

class CAnimationSetObj;
class QPixmap;
class TB_CatalogRootNode;
class TB_Node;
class TB_RightListCtrlIntr;

class TB_LeftTreeCtrlIntr
{
public:
    virtual ~TB_LeftTreeCtrlIntr();
    // The list is held through its refresh interface: the list's class lives in the browser above.
    virtual void SetRightPane(TB_RightListCtrlIntr* list) = 0;
    virtual void ConnectToAnimationSet(CAnimationSetObj* set) = 0;
    virtual void CrtlSyncToRootNodes() = 0;
    virtual bool RemoveTBItem(TB_Node* node, UT_Id const& nodeId) = 0;
    virtual bool InsertTBItem(TB_Node* node, UT_Id const& parentId) = 0;
    virtual bool SetParentNameAndSort(TB_Node* node, UT_Id const& nodeId) = 0;
    virtual void OpenTemplateLibrary() = 0;
    virtual TB_ItemId GetSelectedItemId() const = 0;
    virtual bool CopyToClipboard(TB_ItemElem const& record);
    virtual void Paste();
    virtual void RefreshForRemove(UT_Id const& parentId, UT_Id const& nodeId);
    virtual void RefreshForAdd(UT_Id const& parentId, TB_Node* node);
    virtual TB_CatalogRootNode* ReloadRoot() = 0;
    virtual void triggerUpdate();
};

// An item of a left pane, which a record points to.
class TB_LeftTreeCtrlItemIntr
{
public:
    virtual ~TB_LeftTreeCtrlItemIntr();
    virtual TB_LeftTreeCtrlItemIntr* PreviousSibling() const;
    virtual QPixmap pixmap(int column) const = 0;
    virtual void setup() = 0;
    virtual void setOpen(bool open) = 0;
};

class TB_RightListCtrlIntr
{
public:
    virtual ~TB_RightListCtrlIntr();
    virtual void RefreshForRemove(UT_Id const& parentId, UT_Id const& removedId, TB_Node* node) = 0;
    virtual void RefreshForAdd(UT_Id const& parentId, TB_Node* node) = 0;
    virtual void RefreshForRename(UT_Id const& parentId, UT_Id const& nodeId) = 0;
    virtual void triggerUpdate() = 0;
};
