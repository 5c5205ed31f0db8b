#pragma once
// A catalog of a template library: owns its children (catalogs and file nodes) in insertion order and holds
// at most one child with a given identifier. Adding a node registers it (and everything below it) with the
// node registry; deleting it unregisters it and puts its files on the library's delete list.

#include "CPersistentType.h"
#include "TB_Node.h"

#include <vector>

class DD_DropMode;

class TB_CatalogNode : public TB_Node
{
public:
    using Children = std::vector<TB_Node*>;

    TB_CatalogNode(TB_CatalogNode* parent, UT_String const& name, bool modified);
    TB_CatalogNode* AsCatalog() override { return this; }
    TB_CatalogNode(); // for loading
    ~TB_CatalogNode() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    UT_String GetArtistName() override { return UT_String(); }
    UT_String GetCopyright() override { return UT_String(); }
    int GetSize() override { return 0; }
    TB_Node* DuplicateNode() override;
    bool IsSomethingModified() const override;
    void SaveWasSuccessfull() override;
    void SetParentNode(TB_CatalogNode* parent) override;
    void RemoveFromOldPath(PL_FileSpec const& folder) override;
    bool IsUniqueSavePath(UT_String const& name) const override;
    void GetAllSavePath(std::set<UT_String>& paths) const override;

    Children::iterator Begin() { return m_children.begin(); }
    Children::iterator End() { return m_children.end(); }
    Children::const_iterator Begin() const { return m_children.begin(); }
    Children::const_iterator End() const { return m_children.end(); }
    std::size_t CountChildren() const { return m_children.size(); }

    // At least one child is a catalog.
    bool HasChildren() const;
    // The children that are catalogs, in order: what a tree of catalogs shows, known without going through
    // every file of a large catalog each time it is asked.
    std::vector<TB_CatalogNode*> const& SubCatalogs() const;
    bool IsPresentInVisibleList(UT_String const& name) const;
    bool IsDuplicateName(UT_String const& name) const { return IsPresentInVisibleList(name); }
    // node is a strict ancestor of this catalog.
    bool IsAParent(TB_Node const* node) const;

    // The node below this catalog (or this catalog) whose full display name is fullPath; whole path
    // components are compared, so "Global/Tree" never answers for "Global/Trees/x".
    TB_Node* Find(UT_String const& fullPath);
    void AddChild(TB_Node* node);
    void DeleteChild(TB_Node* node);
    void Move(UT_Id const& childId, UT_Id const& destinationId);
    void LoadAllChild();
    void CopyChildren(TB_CatalogNode* target);
    // Tree.zvt → Tree(2).zvt, Tree(2).zvt → Tree(3).zvt, Walk → Walk(2).
    static UT_String GetNewName(UT_String const& name);
    UT_String GetUniqName(UT_String name) const;
    // A new node for a file (kind 1 template, 2 image, 3 movie, 4 sound) whose parent is this catalog; the
    // caller adds it. Null when the kind is unknown (with a warning) or a template file cannot be read.
    TB_Node* CreateNodeFromFile(PL_FileSpec const& file, int kind, UT_String name);

    // The base name (and, as answer, the extension) of a node made from a drop; renameWanted tells whether
    // the caller should offer a new name. Callers append "." and the extension and make the name unique.
    UT_String DetermineFileName(UT_String& name, DD_DragObject& drag, DD_DropMode const& mode,
                                TB_Node* sourceNode, bool& renameWanted) const;
    // A new node for a drop into this catalog (the caller adds it): a copy of a dragged library file, a
    // catalog linked to a dragged catalog with copies of its children, or a template made from dragged
    // levels. Null when the drag carries none of these; std::runtime_error "can't paste" when the dragged
    // library file no longer exists.
    TB_Node* CreateFileNode(UT_String const& name, DD_DragObject& drag, TB_Node* sourceNode);

    // Takes the node out of the children without destroying it; false when it is not a child.
    bool DetachChild(TB_Node* node);

private:
    void AppendChild(TB_Node* node)
    {
        m_children.push_back(node);
        ChildrenChanged();
    }
    void RegisterSubtree(TB_Node* node);
    // Every change to the children forgets what was learnt of them.
    void ChildrenChanged() { m_catalogsKnown = false; }
    void LearnCatalogs() const;

    Children m_children;
    mutable std::vector<TB_CatalogNode*> m_catalogs;
    mutable bool m_anyCatalogKind = false;
    mutable bool m_catalogsKnown = false;
};

template <> unsigned short const CPersistentType<TB_CatalogNode>::s_id;
