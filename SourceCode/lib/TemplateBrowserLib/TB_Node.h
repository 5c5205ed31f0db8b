#pragma once
// A node of a template library: a catalog, a library root, or a file node that stands for one file kept in
// the library's folder. Every node carries a 64-bit identifier through which the rest of the program finds
// it (TB_NodeRegistry). Nodes are owned by their catalog, roots by the template manager. GUI thread only.

#include "CPersistentObjBase.h"
#include "PL_FileSpec.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <set>

class CPersistentStore;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragObject;
class TB_CatalogNode;
class TB_CatalogRootNode;

// Names read from library bytes become file names inside a library folder: only plain names may.
namespace TB_Names
{
// One path component: not empty, no "/" and no NUL, not "." or "..".
bool IsPlainName(UT_String const& name);
// folder + name when name is a plain name and the folder is set; false (and out untouched) otherwise.
bool JoinInFolder(PL_FileSpec const& folder, UT_String const& name, PL_FileSpec& out);
} // namespace TB_Names

class TB_Node : public CPersistentObjBase
{
public:
    enum NodeType : int
    {
        eImageFile = 0xE822,
        eSoundFile = 0xE823,
        eTemplateFile = 0xE825,
        eMovieFile = 0xE826,
        eCatalog = 0xE833
    };

    TB_Node(TB_CatalogNode* parent, UT_String const& name, NodeType kind, bool modified);
    TB_Node(TB_Node const&) = delete;
    TB_Node& operator=(TB_Node const&) = delete;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    ~TB_Node() override;

    // The descriptor a drag of this node carries; the caller owns it.
    virtual DD_DragFileDescriptor* CreateDragFileDescriptor() const = 0;
    // The node's identifier and name as a dragged library file; the caller owns it.
    DD_DragFile* ConvertToDragFile() const;
    // A drag object of the node (its file descriptor and dragged file); the caller owns it.
    virtual DD_DragObject* ConvertToDragObject();
    virtual UT_String GetArtistName() = 0;
    virtual UT_String GetCopyright() = 0;
    virtual int GetSize() = 0;
    // A copy with a new identifier, or null when the node cannot be copied.
    virtual TB_Node* DuplicateNode() = 0;
    virtual TB_CatalogRootNode const* GetRoot() const;
    virtual TB_CatalogRootNode* GetRoot();
    // The node as a catalog, or null: a library of thousands of nodes is walked without a type search each.
    virtual TB_CatalogNode* AsCatalog() { return nullptr; }
    virtual bool IsLibraryRoot() const { return false; }
    // The parent's full display name, "/", the name (Global/Characters/Tree.zvt).
    virtual UT_String GetFullDisplayName() const;
    virtual bool IsSomethingModified() const;
    virtual void SaveWasSuccessfull();
    virtual void SetParentNode(TB_CatalogNode* parent);
    // Deletes the node's file where an older layout kept it: in folders mirroring the catalogs.
    virtual void RemoveFromOldPath(PL_FileSpec const& folder);
    // The library folder with the save path added; the folder alone when the node has no file.
    virtual PL_FileSpec GetFileName() const;
    virtual PL_FileSpec GetThumbnailFile() const;
    virtual bool IsUniqueSavePath(UT_String const& name) const;
    virtual void GetAllSavePath(std::set<UT_String>& paths) const;

    UT_String const& GetName() const { return m_name; }
    UT_String const& GetPreviousName() const { return m_previousName; }
    UT_String const& GetSavePath() const { return m_savePath; }
    UT_String const& GetThumbnailSavePath() const { return m_thumbnailSavePath; }
    UT_String const& GetExtension() const { return m_extension; }
    NodeType GetFileType() const { return m_kind; }
    UT_Id const& GetId() const { return m_id; }
    UT_Id const& GetLinkSrcId() const { return m_linkSrcId; }
    TB_CatalogNode* GetParentNode() const { return m_parent; }
    bool IsModified() const { return m_modified; }

    void SetSavePath(UT_String const& path) { m_savePath = path; }
    void SetThumbnailSavePath(UT_String const& path) { m_thumbnailSavePath = path; }
    void SetModif(bool modified) { m_modified = modified; }
    void SetLinkSrcId(UT_Id const& id) { m_linkSrcId = id; }

    bool IsRename() const;
    // Appends the old extension to a new name without one; false when nothing changes.
    bool Rename(UT_String newName);
    bool IsLocked() const;
    UT_String GetFileTypeAsString() const;

    // A node for a file of the folder, in the catalog, chosen by the file's extension; null when no kind
    // fits.
    static TB_Node* BuildNode(PL_FileSpec const& file, TB_CatalogNode* catalog);
    // The text after the last "." of name, or nothing.
    static UT_String ExtensionOf(UT_String const& name);

protected:
    TB_Node(); // for loading

private:
    bool m_modified = false;
    TB_CatalogNode* m_parent = nullptr; // not owned
    UT_String m_name;
    UT_String m_previousName;
    UT_String m_savePath;
    UT_String m_thumbnailSavePath;
    UT_String m_extension;
    // A loaded node takes its stored identifier: only new nodes draw a fresh one.
    UT_Id m_id{0};
    UT_Id m_linkSrcId{0};
    NodeType m_kind = eCatalog;
};
