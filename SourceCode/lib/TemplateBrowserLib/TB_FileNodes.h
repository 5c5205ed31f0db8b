#pragma once
// File nodes: library nodes that stand for one file kept in the library folder. The file's bytes are read
// lazily, kept while the node is modified, written under a unique name when the library is saved, and copied
// whole into undo snapshots. Images, movies and sounds add only their kind; templates derive as well.

#include "CPersistentType.h"
#include "DD_DragFileDescriptor.h"
#include "TB_Node.h"

#include <memory>
#include <vector>

class TB_TemplateNode : public TB_Node
{
public:
    using Bytes = std::vector<unsigned char>;

    TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind, bool modified);
    // Reads the whole file.
    TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind, PL_FileSpec const& file,
                    bool modified);
    TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind, Bytes const& contents,
                    bool modified);
    // A copy of another library node's file (a dragged library file): its contents, size, version and, as
    // link source, its identifier; the source then frees its bytes unless modified.
    TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind, TB_TemplateNode& source,
                    bool modified);
    ~TB_TemplateNode() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    UT_String GetArtistName() override { return UT_String(); }
    UT_String GetCopyright() override { return UT_String(); }
    int GetSize() override;
    void SaveWasSuccessfull() override;

    virtual void AutoLoadFromFile();
    // Reads the file into the contents; false (no contents, size 0) when it cannot be read.
    virtual bool LoadTemplateFromDisk(PL_FileSpec const& file);
    // Writes the contents to the file; false after the warning "[E1043]".
    virtual bool SaveTemplateToDisk(PL_FileSpec const& file);
    virtual void UpdateDataStore(Bytes const& contents);

    void AutoLoadProperties();
    // Frees the bytes when the node is not modified and its file holds them.
    void ReleaseIfNotModified();
    // Seconds since 1970.
    long GetModifTime();
    // A copy of the file's bytes, or null when it cannot be read.
    std::unique_ptr<Bytes> CloneFileBuffer();
    bool HasContents() const { return m_contents != nullptr; }
    Bytes const* GetContents() const { return m_contents.get(); }
    // The contents with a share of their ownership: contents are replaced, never changed, so that a reader
    // holding them may view them after the node has let them go.
    std::shared_ptr<Bytes const> ShareContents() const { return m_contents; }

    void UpdateVersionId();
    void SetVersionId(UT_Id const& id);
    UT_Id const& GetVersionId() const { return m_versionId; }
    void FailToLoad() { m_failedToLoad = true; }
    bool HasFailToLoad() const { return m_failedToLoad; }
    bool ArePropertiesLoaded() const { return m_propertiesLoaded; }
    void SetOrigFile(PL_FileSpec const& file) { m_sourceFile = file; }
    PL_FileSpec GetOrigFile() const;

    // Makes the node ready for another library: its bytes in memory, its old files on the delete list of
    // its present library, and no save paths, so that the next save writes it anew wherever it then is.
    void PrepareForOtherLibrary();

protected:
    TB_TemplateNode(); // for loading
    // Reads at most maxBytes of the file (all of it when 0) into the contents.
    bool ReadFileBytes(PL_FileSpec const& file, unsigned long long maxBytes);
    void SetContents(std::unique_ptr<Bytes> contents);
    void DropContents() { m_contents.reset(); }

private:
    void StoreToFile(CPersistentStore& store);

    std::shared_ptr<Bytes const> m_contents;
    bool m_propertiesLoaded = false;
    bool m_failedToLoad = false;
    int m_size = 0;
    long m_modifTime = 0;
    UT_Id m_versionId{0};
    bool m_versionIdSet = false;
    PL_FileSpec m_sourceFile;
};

template <class Derived, TB_Node::NodeType Kind, class Descriptor>
class TB_FileNodeOf : public TB_TemplateNode
{
public:
    TB_FileNodeOf() = default;
    TB_FileNodeOf(TB_CatalogNode* parent, UT_String const& name, bool modified)
        : TB_TemplateNode(parent, name, Kind, modified)
    {
    }
    TB_FileNodeOf(TB_CatalogNode* parent, UT_String const& name, PL_FileSpec const& file, bool modified)
        : TB_TemplateNode(parent, name, Kind, file, modified)
    {
    }
    TB_FileNodeOf(TB_CatalogNode* parent, UT_String const& name, Bytes const& contents, bool modified)
        : TB_TemplateNode(parent, name, Kind, contents, modified)
    {
    }
    TB_FileNodeOf(TB_CatalogNode* parent, UT_String const& name, TB_TemplateNode& source, bool modified)
        : TB_TemplateNode(parent, name, Kind, source, modified)
    {
    }

    DD_DragFileDescriptor* CreateDragFileDescriptor() const override { return new Descriptor(); }

    TB_Node* DuplicateNode() override
    {
        AutoLoadFromFile();
        Bytes const* contents = GetContents();
        if (!contents)
            return nullptr;
        auto* copy = new Derived(GetParentNode(), GetName(), *contents, IsModified());
        ReleaseIfNotModified();
        return copy;
    }
};

class TB_ImageFileNode
    : public TB_FileNodeOf<TB_ImageFileNode, TB_Node::eImageFile, DD_DragImageFileDescriptor>
{
public:
    using TB_FileNodeOf::TB_FileNodeOf;
};

class TB_SoundFileNode
    : public TB_FileNodeOf<TB_SoundFileNode, TB_Node::eSoundFile, DD_DragSoundFileDescriptor>
{
public:
    using TB_FileNodeOf::TB_FileNodeOf;
};

class TB_MovieFileNode
    : public TB_FileNodeOf<TB_MovieFileNode, TB_Node::eMovieFile, DD_DragMovieFileDescriptor>
{
public:
    using TB_FileNodeOf::TB_FileNodeOf;
    // 0 for a Flash movie, 1 for any other.
    int GetType() const;
};

template <> unsigned short const CPersistentType<TB_ImageFileNode>::s_id;
template <> unsigned short const CPersistentType<TB_SoundFileNode>::s_id;
template <> unsigned short const CPersistentType<TB_MovieFileNode>::s_id;
