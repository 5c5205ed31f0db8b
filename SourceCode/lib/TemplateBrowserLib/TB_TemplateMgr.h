#pragma once
// The one owner of every open template library: finds where the local and global libraries live, opens them
// or creates them empty, registers their nodes so that they can be found by identifier, tells the document
// whether anything needs saving, saves the libraries within the document's save, remembers the user's extra
// global libraries in the preferences, and rebuilds library entries that old projects refer to by path.
// GUI thread only.

#include "PL_FileSpec.h"
#include "UT_String.h"

#include <list>
#include <memory>
#include <vector>

class TB_CatalogRootNode;
class TB_Node;
class UT_UndoRedoManager;

class TB_TemplateMgr
{
public:
    using Roots = std::vector<TB_CatalogRootNode*>;

    static TB_TemplateMgr* GetInstance();
    // Destroys every root of both lists.
    static void Clear();
    // "Catalog 1", "Catalog 2", ... counted per run.
    static UT_String GetNextCatalogName();
    // The base (the project's folder when local, else the preferences' global template folder) with
    // "Templates" or the global libraries folder name added; false when the base is not an existing folder.
    static bool GetTemplateFolder(PL_FileSpec& folder, bool local);
    static void SetRootNode(UT_String const& name, bool local);
    static void SaveTemplates(bool onlyGlobals, bool onlyLocals, bool askUpgrade);

    // The open project's folder (the local library lives in its "Templates") and undo manager; the document
    // sets them when a project is created or opened.
    void SetProject(PL_FileSpec const& projectFolder, UT_UndoRedoManager* undoManager);
    PL_FileSpec const& GetProjectFolder() const { return m_projectFolder; }

    int LoadPreferedGlobals();
    void LoadGlobals();
    void BuildCatalogList(std::list<UT_String>& visible, std::list<UT_String>& hidden,
                          std::list<UT_String>& preferred) const;
    TB_CatalogRootNode* OpenGlobalRootNode(PL_FileSpec const& catalogFile, bool insert, bool hidden,
                                           bool lock);
    TB_CatalogRootNode* NewGlobalRootNode(PL_FileSpec const& catalogFile, UT_String const& name);
    void InsertRootNode(TB_CatalogRootNode* root, PL_FileSpec const& catalogFile, bool hidden);
    bool DeleteRootNode(TB_CatalogRootNode* root);
    TB_CatalogRootNode* ReloadRootNode(TB_CatalogRootNode* root);

    bool IsTemplateLoaded(PL_FileSpec const& file) const;
    bool IsRootNodeLoaded(PL_FileSpec const& path) const;
    bool IsSomethingModified() const;
    bool AreGlobalsTemplateModified() const;
    bool IsGlobalTemplateListModified() const;
    // Lists the open global libraries that have a catalog file in the preferences, as a save lists them,
    // without writing any library: a library opened or closed is then remembered, and not a change to save.
    void StoreGlobalTemplateList() const;
    void SaveWasSuccessfull(bool globals, bool locals);
    TB_Node* TryRecover(UT_String const& path, bool local) const;

    Roots const& GetRootNodes() const { return m_roots; }
    Roots const& GetHiddenRootNodes() const { return m_hiddenRoots; }

    ~TB_TemplateMgr();

private:
    TB_TemplateMgr() = default;
    void SaveAll(bool onlyGlobals, bool onlyLocals, bool askUpgrade);
    void StoreLibraryTemplatesPath(TB_CatalogRootNode* root, PL_FileSpec const& folder,
                                   PL_FileSpec const& defaultGlobal, int& count) const;
    void DestroyRoots();
    // Whether the root is listed among the user's global libraries, and the path it is listed by; a global
    // root without folder takes the default one.
    bool ListedPathOf(TB_CatalogRootNode* root, PL_FileSpec const& defaultGlobal, PL_FileSpec& listed) const;

    Roots m_roots;       // owned
    Roots m_hiddenRoots; // owned
    // The catalog files listed by the last save; written again once it committed, when they all exist.
    mutable std::vector<PL_FileSpec> m_listing;
    PL_FileSpec m_projectFolder;
    UT_UndoRedoManager* m_undoManager = nullptr; // not owned
};
