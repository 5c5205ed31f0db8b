#include "TB_CatalogNode.h"

#include "CPersistentStore.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DropMode.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <typeinfo>
#include <vector>

template <> unsigned short const CPersistentType<TB_CatalogNode>::s_id = 101;
static CPersistentType<TB_CatalogNode> s_catalogNodeType("TB_CatalogNode");

namespace
{
// Catalogs nest in library bytes; a hostile file must not nest them deeper than the stack allows.
constexpr int kMaxCatalogDepth = 200;
int s_loadDepth = 0;

class DepthGuard
{
public:
    explicit DepthGuard(CPersistentStore& store)
    {
        if (s_loadDepth >= kMaxCatalogDepth)
            store.ThrowUnexpectedData();
        ++s_loadDepth;
    }
    DepthGuard(DepthGuard const&) = delete;
    DepthGuard& operator=(DepthGuard const&) = delete;
    ~DepthGuard() { --s_loadDepth; }
};

// Whole path components: fullPath is path itself or lies below it.
bool IsOnPath(UT_String const& path, UT_String const& fullPath)
{
    if (fullPath.size() < path.size() || fullPath.compare(0, path.size(), path) != 0)
        return false;
    return fullPath.size() == path.size() || fullPath[path.size()] == '/';
}

// The integer at the start of text: optional blanks and sign, then digits; 0 without digits.
long long LeadingInteger(UT_String const& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000000000LL)
        value = value * 10 + (text[i++] - '0');
    return negative ? -value : value;
}
// What a drag carries for a library: a file descriptor with its dragged file, or level descriptors with
// their levels, directly or as entries of a descriptor list.
struct DragParts
{
    DD_DragFileDescriptor* fileDescriptor = nullptr;
    DD_DragFile* dragFile = nullptr;
    DD_DragLevelDescriptorList* levelDescriptors = nullptr;
    DD_DragLevelList* levels = nullptr;
};

void TakePart(DD_DragObjectDescriptor* descriptor, CPersistentObjBase* data, DragParts& parts)
{
    if (auto* file = dynamic_cast<DD_DragFileDescriptor*>(descriptor))
    {
        parts.fileDescriptor = file;
        parts.dragFile = dynamic_cast<DD_DragFile*>(data);
    }
    else if (auto* levels = dynamic_cast<DD_DragLevelDescriptorList*>(descriptor))
    {
        parts.levelDescriptors = levels;
        parts.levels = dynamic_cast<DD_DragLevelList*>(data);
    }
}

DragParts SplitDrag(DD_DragObject& drag)
{
    DragParts parts;
    DD_DragObjectDescriptor* descriptor = drag.GetDragObjectDescriptor();
    CPersistentObjBase* data = drag.GetDragDataObject();
    // A level descriptor list is a descriptor list too, but it describes the drag's one data object.
    auto* list = dynamic_cast<DD_DragLevelDescriptorList*>(descriptor)
                     ? nullptr
                     : dynamic_cast<DD_DragObjectDescriptorList*>(descriptor);
    if (list)
    {
        auto* dataList = dynamic_cast<DD_DragObjectDataList*>(data);
        for (int i = 0; i < list->CountObjectDescriptor(); ++i)
        {
            auto const index = static_cast<unsigned int>(i);
            TakePart(list->GetObjectDescriptor(index),
                     dataList && i < dataList->CountData() ? dataList->GetData(index) : nullptr, parts);
        }
    }
    else
        TakePart(descriptor, data, parts);
    return parts;
}
// The node a loaded object is, or null. A library holds thousands of objects of a handful of classes, and a
// dynamic_cast into a class of several bases compares type names: it is made once per class, and the distance
// it found between the two views of the object (fixed for a class without virtual bases) serves the rest.
TB_Node* AsNode(CPersistentObjBase* object)
{
    if (!object)
        return nullptr;
    struct Known
    {
        std::type_info const* type;
        bool node;
        std::ptrdiff_t offset;
    };
    static thread_local std::vector<Known> known;
    std::type_info const* const type = &typeid(*object);
    for (Known const& k : known)
        if (k.type == type)
            return k.node ? reinterpret_cast<TB_Node*>(reinterpret_cast<char*>(object) + k.offset) : nullptr;
    auto* node = dynamic_cast<TB_Node*>(object);
    // Bounded: only the classes the type registry can create are ever seen.
    if (known.size() < 64)
        known.push_back({type, node != nullptr,
                         node ? reinterpret_cast<char*>(node) - reinterpret_cast<char*>(object) : 0});
    return node;
}

} // namespace

TB_CatalogNode::TB_CatalogNode() = default;

TB_CatalogNode::TB_CatalogNode(TB_CatalogNode* parent, UT_String const& name, bool modified)
    : TB_Node(parent, name, eCatalog, modified)
{
}

TB_CatalogNode::~TB_CatalogNode()
{
    for (TB_Node* child : m_children)
        delete child;
}

void TB_CatalogNode::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_children.size());
    for (TB_Node const* child : m_children)
        store.StoreObject(child);
    TB_Node::Store(store);
}

void TB_CatalogNode::Load(CPersistentStore& store)
{
    DepthGuard const guard(store);
    for (TB_Node* child : m_children)
        delete child;
    m_children.clear();
    ChildrenChanged();
    // Every child takes at least its type id.
    unsigned int const count = store.ReadCount(2);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        TB_Node* node = AsNode(object.get());
        // A library root is never a child; other stored classes are discarded.
        if (!node || node->IsLibraryRoot())
            continue;
        object.release();
        node->SetParentNode(this);
        m_children.push_back(node);
        ChildrenChanged();
    }
    TB_Node::Load(store);
}

DD_DragFileDescriptor* TB_CatalogNode::CreateDragFileDescriptor() const
{
    return new DD_DragCatalogFileDescriptor();
}

UT_String TB_CatalogNode::DetermineFileName(UT_String& name, DD_DragObject& drag, DD_DropMode const& mode,
                                            TB_Node* sourceNode, bool& renameWanted) const
{
    renameWanted = false;
    DragParts const parts = SplitDrag(drag);
    if (parts.fileDescriptor && parts.dragFile)
    {
        UT_String base = sourceNode ? sourceNode->GetName() : parts.dragFile->GetName();
        UT_String extension;
        auto const dot = base.rfind('.');
        if (dot != UT_String::npos)
        {
            extension = base.substr(dot + 1);
            base = base.substr(0, dot);
        }
        name = base;
        if (!mode.m_move)
            renameWanted = true;
        return extension;
    }
    if (parts.levels && parts.levelDescriptors)
    {
        renameWanted = true;
        name = parts.levels->GetName();
        return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TemplateExtension);
    }
    return name;
}

TB_Node* TB_CatalogNode::CreateFileNode(UT_String const& name, DD_DragObject& drag, TB_Node* sourceNode)
{
    DragParts const parts = SplitDrag(drag);
    if (parts.fileDescriptor)
    {
        if (!parts.dragFile)
            return nullptr;
        TB_Node* found = TB_NodeRegistry::GetCurrent()->FindTemplateNode(parts.dragFile->GetGuid());
        if (!found)
            throw std::runtime_error("can't paste");
        auto* file = dynamic_cast<TB_TemplateNode*>(found);
        DD_DragFileDescriptor* descriptor = parts.fileDescriptor;
        if (dynamic_cast<DD_DragMovieFileDescriptor*>(descriptor))
            return file ? new TB_MovieFileNode(this, name, *file, false) : nullptr;
        if (dynamic_cast<DD_DragSoundFileDescriptor*>(descriptor))
            return file ? new TB_SoundFileNode(this, name, *file, false) : nullptr;
        if (dynamic_cast<DD_DragImageFileDescriptor*>(descriptor))
            return file ? new TB_ImageFileNode(this, name, *file, false) : nullptr;
        if (dynamic_cast<DD_DragTemplateFileDescriptor*>(descriptor))
        {
            auto* source = dynamic_cast<TB_ZorvaneTemplate*>(found);
            return source ? new TB_ZorvaneTemplate(this, name, *source) : nullptr;
        }
        if (dynamic_cast<DD_DragCatalogFileDescriptor*>(descriptor))
        {
            auto* catalog = new TB_CatalogNode(this, name, false);
            catalog->SetLinkSrcId(parts.dragFile->GetGuid());
            if (auto* sourceCatalog = dynamic_cast<TB_CatalogNode*>(sourceNode))
                sourceCatalog->CopyChildren(catalog);
            return catalog;
        }
        return nullptr;
    }
    if (parts.levels && parts.levelDescriptors)
        return new TB_ZorvaneTemplate(this, name, drag);
    return nullptr;
}

TB_Node* TB_CatalogNode::DuplicateNode()
{
    return new TB_CatalogNode(GetParentNode(), GetName(), false);
}

bool TB_CatalogNode::IsSomethingModified() const
{
    if (TB_Node::IsSomethingModified())
        return true;
    return std::any_of(m_children.begin(), m_children.end(),
                       [](TB_Node const* child) { return child->IsSomethingModified(); });
}

void TB_CatalogNode::SaveWasSuccessfull()
{
    TB_Node::SaveWasSuccessfull();
    for (TB_Node* child : m_children)
        child->SaveWasSuccessfull();
}

void TB_CatalogNode::SetParentNode(TB_CatalogNode* parent)
{
    for (TB_Node* child : m_children)
        child->SetParentNode(this);
    TB_Node::SetParentNode(parent);
}

void TB_CatalogNode::RemoveFromOldPath(PL_FileSpec const& folder)
{
    for (TB_Node* child : m_children)
        child->RemoveFromOldPath(folder);
}

bool TB_CatalogNode::IsUniqueSavePath(UT_String const& name) const
{
    return std::all_of(m_children.begin(), m_children.end(),
                       [&name](TB_Node const* child) { return child->IsUniqueSavePath(name); });
}

void TB_CatalogNode::GetAllSavePath(std::set<UT_String>& paths) const
{
    for (TB_Node const* child : m_children)
        child->GetAllSavePath(paths);
}

bool TB_CatalogNode::HasChildren() const
{
    LearnCatalogs();
    return m_anyCatalogKind;
}

std::vector<TB_CatalogNode*> const& TB_CatalogNode::SubCatalogs() const
{
    LearnCatalogs();
    return m_catalogs;
}

void TB_CatalogNode::LearnCatalogs() const
{
    if (m_catalogsKnown)
        return;
    // A child's class and kind stay what they were when it joined.
    m_catalogs.clear();
    m_anyCatalogKind = false;
    for (TB_Node* const child : m_children)
    {
        m_anyCatalogKind = m_anyCatalogKind || child->GetFileType() == eCatalog;
        if (TB_CatalogNode* const catalog = child->AsCatalog())
            m_catalogs.push_back(catalog);
    }
    m_catalogsKnown = true;
}

bool TB_CatalogNode::IsPresentInVisibleList(UT_String const& name) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [&name](TB_Node const* child)
                       { return UT_CompareNoCase(child->GetName(), name) == 0; });
}

bool TB_CatalogNode::IsAParent(TB_Node const* node) const
{
    for (TB_CatalogNode const* parent = GetParentNode(); parent; parent = parent->GetParentNode())
        if (parent == node)
            return true;
    return false;
}

TB_Node* TB_CatalogNode::Find(UT_String const& fullPath)
{
    if (GetFullDisplayName() == fullPath)
        return this;
    for (TB_Node* child : m_children)
    {
        UT_String const childPath = child->GetFullDisplayName();
        if (!IsOnPath(childPath, fullPath))
            continue;
        if (auto* catalog = dynamic_cast<TB_CatalogNode*>(child))
            return catalog->Find(fullPath);
        return childPath == fullPath ? child : nullptr;
    }
    return nullptr;
}

void TB_CatalogNode::RegisterSubtree(TB_Node* node)
{
    auto* catalog = dynamic_cast<TB_CatalogNode*>(node);
    if (!catalog)
        return;
    for (TB_Node* child : catalog->m_children)
        catalog->AddChild(child);
}

void TB_CatalogNode::AddChild(TB_Node* node)
{
    if (!node)
        return;
    bool const present =
        std::any_of(m_children.begin(), m_children.end(),
                    [node](TB_Node const* child) { return child->GetId() == node->GetId(); });
    if (!present)
    {
        m_children.push_back(node);
        ChildrenChanged();
    }
    TB_NodeRegistry::GetCurrent()->InsertTemplateNode(node);
    RegisterSubtree(node);
    SetModif(true);
}

bool TB_CatalogNode::DetachChild(TB_Node* node)
{
    auto const found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end())
        return false;
    m_children.erase(found);
    ChildrenChanged();
    return true;
}

void TB_CatalogNode::DeleteChild(TB_Node* node)
{
    auto const found = std::find(m_children.begin(), m_children.end(), node);
    if (found == m_children.end())
        return;
    if (auto* catalog = dynamic_cast<TB_CatalogNode*>(node))
        while (!catalog->m_children.empty())
            catalog->DeleteChild(catalog->m_children.front());
    TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(node->GetId());
    if (TB_CatalogRootNode* root = GetRoot())
    {
        if (!node->GetSavePath().empty())
            root->AddToDelList(node->GetSavePath());
        if (!node->GetThumbnailSavePath().empty())
            root->AddToDelList(node->GetThumbnailSavePath());
    }
    m_children.erase(std::find(m_children.begin(), m_children.end(), node));
    ChildrenChanged();
    delete node;
    SetModif(true);
}

void TB_CatalogNode::Move(UT_Id const& childId, UT_Id const& destinationId)
{
    auto const found = std::find_if(m_children.begin(), m_children.end(),
                                    [&childId](TB_Node const* child) { return child->GetId() == childId; });
    if (found == m_children.end())
        return;
    auto* destination =
        dynamic_cast<TB_CatalogNode*>(TB_NodeRegistry::GetCurrent()->FindTemplateNode(destinationId));
    TB_Node* child = *found;
    // A catalog never moves into itself or below itself.
    if (!destination || destination == child || destination->IsAParent(child))
        return;
    if (destination->GetRoot() != GetRoot())
    {
        if (auto* catalog = dynamic_cast<TB_CatalogNode*>(child))
            catalog->LoadAllChild();
        else if (auto* file = dynamic_cast<TB_TemplateNode*>(child))
            file->PrepareForOtherLibrary();
    }
    destination->m_children.push_back(child);
    destination->ChildrenChanged();
    destination->SetModif(true);
    child->SetParentNode(destination);
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    ChildrenChanged();
    SetModif(true);
}

void TB_CatalogNode::LoadAllChild()
{
    for (TB_Node* child : m_children)
    {
        if (auto* catalog = dynamic_cast<TB_CatalogNode*>(child))
            catalog->LoadAllChild();
        else if (auto* file = dynamic_cast<TB_TemplateNode*>(child))
            file->PrepareForOtherLibrary();
    }
}

void TB_CatalogNode::CopyChildren(TB_CatalogNode* target)
{
    if (!target || m_children.empty())
        return;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
    {
        TB_Node* source = *it;
        TB_Node* copy = source->DuplicateNode();
        if (!copy)
            continue;
        copy->SetParentNode(target);
        copy->SetLinkSrcId(source->GetId());
        target->m_children.push_back(copy);
        target->ChildrenChanged();
        if (auto* catalog = dynamic_cast<TB_CatalogNode*>(source))
            catalog->CopyChildren(dynamic_cast<TB_CatalogNode*>(copy));
        else if (auto* fileCopy = dynamic_cast<TB_TemplateNode*>(copy))
            if (auto* fileSource = dynamic_cast<TB_TemplateNode*>(source))
                fileCopy->SetVersionId(fileSource->GetVersionId());
    }
}

UT_String TB_CatalogNode::GetNewName(UT_String const& name)
{
    auto const dot = name.rfind('.');
    UT_String const extension = dot == UT_String::npos ? UT_String() : name.substr(dot + 1);
    UT_String base;
    auto const bracket = name.rfind('(');
    if (bracket == UT_String::npos)
        base = (dot == UT_String::npos ? name : name.substr(0, dot)) + UT_String("(2)");
    else
    {
        long long const n = LeadingInteger(name.substr(bracket + 1));
        base = UT_FormatMessage("%S(%i)", UT_String(name.substr(0, bracket)), static_cast<long long>(n + 1));
    }
    return extension.empty() ? base : base + UT_String(".") + extension;
}

UT_String TB_CatalogNode::GetUniqName(UT_String name) const
{
    // Each round either finds a free name or raises the number; a bounded number of rounds ends even with
    // names that never grow the number (a name ending in "(" and a huge count).
    for (int round = 0; round < 100000 && IsPresentInVisibleList(name); ++round)
        name = GetNewName(name);
    return name;
}

TB_Node* TB_CatalogNode::CreateNodeFromFile(PL_FileSpec const& file, int kind, UT_String name)
{
    if (name.empty())
        name = file.GetName(true);
    name = GetUniqName(name);
    switch (kind)
    {
    case 1:
    {
        auto node = std::make_unique<TB_ZorvaneTemplate>(this, name, file);
        return node->HasContents() || node->GetVersionNumber() > 0 ? node.release() : nullptr;
    }
    case 2:
        return new TB_ImageFileNode(this, name, file, false);
    case 3:
        return new TB_MovieFileNode(this, name, file, false);
    case 4:
        return new TB_SoundFileNode(this, name, file, false);
    default:
        UT_WarningMessage(
            UT_FormatMessage(QCoreApplication::translate("QObject", "Unable to open the file %S.\n[E1035]"),
                             file.GetFilePath()));
        return nullptr;
    }
}
