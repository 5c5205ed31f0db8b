#pragma once
// The top node of one template library: knows the library's folder, its read-only state (with the lock file
// that keeps a second running copy from editing the same global library), the files that may have become
// obsolete, the stream version it was read with, and the optional side file naming its thumbnail template.

#include "CPersistentType.h"
#include "PL_LockFile.h"
#include "TB_CatalogNode.h"

#include <memory>
#include <set>

// The side file "addinf.cti": the identifier, as text, of the child whose thumbnail stands for the library.
class TB_CatalogSuppInfo
{
public:
    // Deletes the file, then writes it unless the text is empty; false when it cannot be written.
    bool store(PL_FileSpec const& path) const;
    // The last "thumbnail" element's "templateid"; false (text unchanged) for a missing or malformed file.
    bool load(PL_FileSpec const& path);

    UT_String m_thumbnailSource;
};

class TB_CatalogRootNode : public TB_CatalogNode
{
public:
    static constexpr int kNewVersion = 68;

    explicit TB_CatalogRootNode(UT_String const& name);
    TB_CatalogRootNode(); // for loading
    ~TB_CatalogRootNode() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    TB_Node* DuplicateNode() override;
    TB_CatalogRootNode const* GetRoot() const override { return this; }
    TB_CatalogRootNode* GetRoot() override { return this; }
    bool IsLibraryRoot() const override { return true; }
    UT_String GetFullDisplayName() const override { return GetName(); }
    void SaveWasSuccessfull() override;

    bool IsGlobal() const { return m_global; }
    void SetGlobal(bool global) { m_global = global; }
    bool IsLocked() const { return m_locked; }
    bool GetTemplateFolder(PL_FileSpec& folder) const;
    void SetTemplateFolder(PL_FileSpec const& folder);
    // true: read-only (a held lock file is released); false: editable, which for a global library means
    // taking its lock file. False when another copy of the program holds it.
    bool Lock(bool lock);
    void AddToDelList(UT_String const& fileName) { m_deleteList.insert(fileName); }
    std::set<UT_String> const& GetDelList() const { return m_deleteList; }
    void DeleteObsoleteFiles(std::set<UT_String> const& extra);
    // A path in the folder for a new file of that name that no node of the library uses (ignoring case):
    // Tree.zvt, Tree1.zvt, Tree11.zvt, ... Empty when the folder cannot be read.
    PL_FileSpec GetSavePath(UT_String const& name) const;
    // A node written with the library took a new file name (before may be empty). While the library is
    // written, GetSavePath knows the names in use from these instead of asking every node for each name.
    void SavePathChanged(UT_String const& before, UT_String const& after) const;
    using TB_Node::GetSavePath;
    // Whether saving may go on; asks before converting an older library when ask is set.
    bool UpgradeWantedOrNotNeeded(bool ask) const;
    int GetStoredVersion() const { return m_storedVersion; }
    void SetStoredVersion(int version) { m_storedVersion = version; }
    bool IsMovedDefault() const { return m_movedDefault; }
    void SetMovedDefault(bool moved) { m_movedDefault = moved; }
    void SetThumbnailSource(TB_Node const* node);
    TB_Node* GetThumbnailSource();
    // The lock file's path; false when the library has none (not global, no folder, no plain name).
    bool GetLockFilePath(PL_FileSpec& path) const;

private:
    class SavePathIndex;

    std::set<UT_String> m_deleteList;
    // Only while the library is written.
    mutable std::unique_ptr<SavePathIndex> m_savePaths;
    PL_FileSpec m_templateFolder;
    bool m_locked = false;
    PL_LockFile m_lockFile;
    bool m_global = true;
    int m_storedVersion = kNewVersion;
    bool m_movedDefault = false;
    TB_CatalogSuppInfo m_suppInfo;
};

template <> unsigned short const CPersistentType<TB_CatalogRootNode>::s_id;
