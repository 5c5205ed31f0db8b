#include "TB_Commands.h"

#include "DB_Exception.h"
#include "TB_BrowserInterfaces.h"
#include "TB_CatalogNode.h"
#include "TB_NodeRegistry.h"

#include <memory>

TB_LeftTreeCtrlIntr::~TB_LeftTreeCtrlIntr() = default;
TB_RightListCtrlIntr::~TB_RightListCtrlIntr() = default;
TB_LeftTreeCtrlItemIntr::~TB_LeftTreeCtrlItemIntr() = default;

bool TB_LeftTreeCtrlIntr::CopyToClipboard(TB_ItemElem const&)
{
    return false;
}

void TB_LeftTreeCtrlIntr::Paste() {}
void TB_LeftTreeCtrlIntr::RefreshForRemove(UT_Id const&, UT_Id const&) {}
void TB_LeftTreeCtrlIntr::RefreshForAdd(UT_Id const&, TB_Node*) {}
void TB_LeftTreeCtrlIntr::triggerUpdate() {}

TB_LeftTreeCtrlItemIntr* TB_LeftTreeCtrlItemIntr::PreviousSibling() const
{
    return nullptr;
}

namespace
{
TB_Node* FindNode(UT_Id const& id)
{
    return TB_NodeRegistry::GetCurrent()->FindTemplateNode(id);
}

UT_Id ParentIdOf(TB_Node const* node)
{
    return node && node->GetParentNode() ? node->GetParentNode()->GetId() : UT_Id(0);
}

bool IsCatalog(TB_Node const* node)
{
    return node->GetFileType() == TB_Node::eCatalog;
}
} // namespace

TB_StreamCommand::TB_StreamCommand(TB_Node* node, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                                   UT_Id const& parentId, AS_DopeSheetId const& sceneId)
    : UT_StreamCommand(sceneId, nullptr), TB_BaseCommand(parentId, list, tree, sceneId)
{
    if (node)
    {
        StreamIn(node);
        m_hasSnapshot = true;
    }
}

TB_NewNodeCommand::TB_NewNodeCommand(TB_Node* node, TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                                     UT_Id const& parentId, UT_String const& name,
                                     AS_DopeSheetId const& sceneId)
    : TB_StreamCommand(node, list, tree, parentId, sceneId), m_newName(name)
{
}

TB_NewNodeCommand::TB_NewNodeCommand(DD_DragObject& drag, TB_RightListCtrlIntr* list,
                                     TB_LeftTreeCtrlIntr* tree, UT_Id const& parentId, UT_String const& name,
                                     AS_DopeSheetId const& sceneId, TB_Node* sourceNode)
    : TB_StreamCommand(nullptr, list, tree, parentId, sceneId)
{
    auto* catalog = dynamic_cast<TB_CatalogNode*>(FindNode(parentId));
    if (!catalog)
        return;
    std::unique_ptr<TB_Node> node(catalog->CreateFileNode(name, drag, sourceNode));
    if (!node)
        return;
    StreamIn(node.get());
    m_hasSnapshot = true;
}

UT_Command* TB_NewNodeCommand::Execute()
{
    if (!m_hasSnapshot)
        return nullptr;
    std::unique_ptr<CPersistentObjBase> object(StreamOut());
    auto* node = dynamic_cast<TB_Node*>(object.get());
    if (!node)
        return nullptr;
    object.release();
    std::unique_ptr<TB_Node> owned(node);
    auto* parent = dynamic_cast<TB_CatalogNode*>(FindNode(m_parentId));
    if (!parent)
        return nullptr;
    if (!m_newName.empty())
        node->Rename(m_newName);
    node->SetParentNode(parent);
    auto* inverse = new TB_DeleteNodeCommand(node, m_list, m_tree, GetSceneId());
    parent->AddChild(owned.release());
    if (IsCatalog(node) && m_tree && m_tree->InsertTBItem(node, m_parentId))
        m_tree->triggerUpdate();
    if (m_list)
        m_list->RefreshForAdd(m_parentId, node);
    if (m_tree)
        m_tree->RefreshForAdd(m_parentId, node);
    return inverse;
}

TB_DeleteNodeCommand::TB_DeleteNodeCommand(TB_Node* node, TB_RightListCtrlIntr* list,
                                           TB_LeftTreeCtrlIntr* tree, AS_DopeSheetId const& sceneId)
    : TB_Command(ParentIdOf(node), list, tree, sceneId), m_nodeId(node ? node->GetId() : UT_Id(0))
{
}

UT_Command* TB_DeleteNodeCommand::Execute()
{
    TB_Node* node = FindNode(m_nodeId);
    if (!node)
        return nullptr;
    TB_CatalogNode* parent = node->GetParentNode();
    if (!parent)
        return nullptr;
    // The snapshot holds the node as it is now, file contents included, so that undo brings the file back
    // even after a save has deleted it.
    std::unique_ptr<TB_NewNodeCommand> inverse;
    try
    {
        inverse = std::make_unique<TB_NewNodeCommand>(node, m_list, m_tree, parent->GetId(), node->GetName(),
                                                      m_sceneId);
    }
    catch (DB_Exception const&)
    {
        return nullptr;
    }
    try
    {
        if (IsCatalog(node))
        {
            if (m_tree && m_tree->RemoveTBItem(node, m_nodeId))
                m_tree->triggerUpdate();
        }
        else if (m_list)
            m_list->RefreshForRemove(parent->GetId(), m_nodeId, node);
        parent->DeleteChild(node);
        if (m_tree)
            m_tree->RefreshForRemove(parent->GetId(), m_nodeId);
    }
    catch (...)
    {
        return nullptr;
    }
    return inverse.release();
}

TB_RenameNodeCommand::TB_RenameNodeCommand(UT_Id const& nodeId, UT_String const& newName,
                                           TB_RightListCtrlIntr* list, TB_LeftTreeCtrlIntr* tree,
                                           AS_DopeSheetId const& sceneId)
    : TB_Command(ParentIdOf(FindNode(nodeId)), list, tree, sceneId), m_newName(newName), m_nodeId(nodeId)
{
}

UT_Command* TB_RenameNodeCommand::Execute()
{
    TB_Node* node = FindNode(m_nodeId);
    if (!node)
        return nullptr;
    UT_String const previous = node->GetName();
    node->Rename(m_newName);
    if (IsCatalog(node) && m_tree)
        m_tree->SetParentNameAndSort(node, m_nodeId);
    if (!(m_parentId == UT_Id(0)) && m_list)
        m_list->RefreshForRename(m_parentId, m_nodeId);
    return new TB_RenameNodeCommand(m_nodeId, previous, m_list, m_tree, m_sceneId);
}

TB_MoveNodeCommand::TB_MoveNodeCommand(TB_Node* node, UT_Id const& destinationId, TB_RightListCtrlIntr* list,
                                       TB_LeftTreeCtrlIntr* tree, AS_DopeSheetId const& sceneId)
    : TB_Command(ParentIdOf(node), list, tree, sceneId), m_nodeId(node ? node->GetId() : UT_Id(0)),
      m_destinationId(destinationId)
{
}

UT_Command* TB_MoveNodeCommand::Execute()
{
    TB_Node* node = FindNode(m_nodeId);
    if (!node || !node->GetParentNode())
        return nullptr;
    UT_Id const previousParent = node->GetParentNode()->GetId();
    if (IsCatalog(node) && m_tree && !m_tree->RemoveTBItem(node, m_nodeId))
        m_tree->triggerUpdate();
    node->GetParentNode()->Move(m_nodeId, m_destinationId);
    if (IsCatalog(node) && m_tree)
        m_tree->InsertTBItem(node, m_destinationId);
    if (m_list)
        m_list->RefreshForRemove(previousParent, m_nodeId, node);
    if (m_tree)
        m_tree->RefreshForRemove(previousParent, m_nodeId);
    if (m_list)
        m_list->RefreshForAdd(m_destinationId, node);
    if (m_tree)
        m_tree->RefreshForAdd(m_destinationId, node);
    return new TB_MoveNodeCommand(node, previousParent, m_list, m_tree, m_sceneId);
}
