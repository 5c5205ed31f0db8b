#pragma once
// What the library commands tell the template browser's two views after each change. The browser implements
// both; the commands call them in a fixed order with identifiers, never keeping node pointers.

#include "UT_Id.h"

class TB_Node;

class TB_RightListCtrlIntr;

class TB_LeftTreeCtrlIntr
{
public:
    virtual ~TB_LeftTreeCtrlIntr();
    virtual void SetRightPane(TB_RightListCtrlIntr* list) = 0;
    virtual void ConnectToAnimationSet() = 0;
    virtual void CrtlSyncToRootNodes() = 0;
    virtual bool RemoveTBItem(TB_Node* node, UT_Id const& nodeId) = 0;
    virtual bool InsertTBItem(TB_Node* node, UT_Id const& parentId) = 0;
    virtual void SetParentNameAndSort(TB_Node* node, UT_Id const& nodeId) = 0;
    virtual void OpenTemplateLibrary() = 0;
    virtual UT_Id GetSelectedItemId() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void Paste() = 0;
    virtual void RefreshForRemove(UT_Id const& parentId, UT_Id const& nodeId) = 0;
    virtual void RefreshForAdd(UT_Id const& parentId, TB_Node* node) = 0;
    virtual void ReloadRoot() = 0;
    virtual void triggerUpdate() = 0;
};

class TB_RightListCtrlIntr
{
public:
    virtual ~TB_RightListCtrlIntr();
    virtual void RefreshForRemove(UT_Id const& parentId, UT_Id const& nodeId, TB_Node* node) = 0;
    virtual void RefreshForAdd(UT_Id const& parentId, TB_Node* node) = 0;
    virtual void RefreshForRename(UT_Id const& parentId, UT_Id const& nodeId) = 0;
    virtual void triggerUpdate() = 0;
};
