#include "TB_TemplateMgr.h"

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "DB_SaveLog.h"
#include "PL_FileChange.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "TB_CatalogRootNode.h"
#include "TB_FolderReadable.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <algorithm>

namespace
{
UT_String const kSection("Template");
UT_String const kCountKey("GlobalTemplateCount");

std::unique_ptr<TB_TemplateMgr>& Instance()
{
    static std::unique_ptr<TB_TemplateMgr> instance;
    return instance;
}

int s_catalogCounter = 0;

UT_String ListedKey(int n)
{
    return UT_FormatMessage("%s%i", "GlobalTemplatePath", n);
}

PL_FileSpec GlobalTemplateBase()
{
    PL_FileSpec documents;
    documents.InitUserDocumentsFolder();
    return PR_Preferences::LoadUserPathPref(kSection, UT_String("globaltemplatepath"), documents);
}

void RegisterSubtree(TB_Node* node)
{
    if (TB_CatalogNode* catalog = node->AsCatalog())
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            RegisterSubtree(*it);
    TB_NodeRegistry::GetCurrent()->InsertTemplateNode(node);
}

void UnregisterSubtree(TB_Node* node)
{
    if (TB_CatalogNode* catalog = node->AsCatalog())
        for (auto it = catalog->Begin(); it != catalog->End(); ++it)
            UnregisterSubtree(*it);
    // Only this node's own registration goes: another node of the same identifier keeps its own.
    if (TB_NodeRegistry::GetCurrent()->FindTemplateNode(node->GetId()) == node)
        TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(node->GetId());
}

// Reads a catalog file as the persistence layer's template-root loader does, but from its bytes in memory:
// a library of thousands of nodes is then read at the cost of one read of the file. A DB_Exception goes to
// the error log and is thrown on; another class than a root gives null.
TB_CatalogRootNode* LoadRoot(PL_FileSpec const& path)
{
    try
    {
        DB_File file;
        if (!file.OpenForInput(path))
            throw DB_Exception(path.GetFilePath());
        std::vector<unsigned char> bytes(file.Size());
        if (!bytes.empty())
            file.Read(bytes.data(), bytes.size());
        DB_BufferFile buffer;
        buffer.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
        CPersistentStore store(&buffer, false);
        DB_FileIO::ParseHeader(store, DB_FileIO::eTemplateLibraryFile);
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        auto* root = dynamic_cast<TB_CatalogRootNode*>(object.get());
        if (root)
            object.release();
        return root;
    }
    catch (DB_Exception const& exception)
    {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(exception);
        throw;
    }
}

// The folder of a catalog file: the path without its last component.
PL_FileSpec FolderOf(PL_FileSpec const& file)
{
    PL_FileSpec folder(file);
    folder.Up();
    return folder;
}
} // namespace

TB_TemplateMgr* TB_TemplateMgr::GetInstance()
{
    if (!Instance())
        Instance().reset(new TB_TemplateMgr());
    return Instance().get();
}

TB_TemplateMgr::~TB_TemplateMgr()
{
    DestroyRoots();
}

void TB_TemplateMgr::DestroyRoots()
{
    for (Roots* roots : {&m_roots, &m_hiddenRoots})
    {
        for (TB_CatalogRootNode* root : *roots)
        {
            UnregisterSubtree(root);
            delete root;
        }
        roots->clear();
    }
}

void TB_TemplateMgr::Clear()
{
    GetInstance()->DestroyRoots();
}

UT_String TB_TemplateMgr::GetNextCatalogName()
{
    return UT_FormatMessage("Catalog %d", ++s_catalogCounter);
}

void TB_TemplateMgr::SetProject(PL_FileSpec const& projectFolder, UT_UndoRedoManager* undoManager)
{
    m_projectFolder = projectFolder;
    m_undoManager = undoManager;
    TB_ZorvaneTemplate::SetProjectFolder(projectFolder);
}

bool TB_TemplateMgr::GetTemplateFolder(PL_FileSpec& folder, bool local)
{
    folder = local ? GetInstance()->m_projectFolder : GlobalTemplateBase();
    if (!folder.IsValid() || !folder.IsFolder())
        return false;
    UT_String const child = local ? UT_String("Templates")
                                  : UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::GlobalLibrariesFolder);
    if (!TB_Names::IsPlainName(child))
        return false;
    folder.Add(child);
    return true;
}

void TB_TemplateMgr::InsertRootNode(TB_CatalogRootNode* root, PL_FileSpec const& catalogFile, bool hidden)
{
    (hidden ? m_hiddenRoots : m_roots).push_back(root);
    RegisterSubtree(root);
    root->SetSavePath(catalogFile.GetName(true));
    root->SetThumbnailSavePath(UT_String());
    root->SetTemplateFolder(FolderOf(catalogFile));
}

TB_CatalogRootNode* TB_TemplateMgr::OpenGlobalRootNode(PL_FileSpec const& catalogFile, bool insert,
                                                       bool hidden, bool lock)
{
    if (!catalogFile.IsValid() || !catalogFile.IsFile() || catalogFile.TestAccess(false) != 0)
        return nullptr;
    TB_CatalogRootNode* root = nullptr;
    try
    {
        root = LoadRoot(catalogFile);
    }
    catch (DB_Exception const&)
    {
        return nullptr;
    }
    if (!root)
        return nullptr;
    if (insert)
        InsertRootNode(root, catalogFile, hidden);
    bool readOnly = lock;
    if (!readOnly)
    {
        PL_FileSpec folder = FolderOf(catalogFile);
        if (!UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ShippedLibraryDepth))
            folder.Up();
        UT_String resources = RM_CoreResource::RM_TemplatePath();
        while (!resources.empty() && resources.back() == '/')
            resources.pop_back();
        readOnly = !resources.empty() && folder.GetFilePath() == resources;
    }
    if (readOnly)
        root->Lock(true);
    return root;
}

void TB_TemplateMgr::SetRootNode(UT_String const& name, bool local)
{
    TB_TemplateMgr* self = GetInstance();
    PL_FileSpec folder;
    bool const known = GetTemplateFolder(folder, local);
    TB_CatalogRootNode* root = nullptr;
    PL_FileSpec catalogFile;
    if (known)
    {
        // The project's own library folder is made when the library is first saved: opening a project
        // writes nothing into its folder.
        if (!local)
            folder.CreateFolder();
        if (TB_FolderReadable(folder))
        {
            catalogFile = folder;
            catalogFile.Add(UT_String(local ? "Local.zvc" : "Global.zvc"));
            if (catalogFile.IsFile() && catalogFile.TestAccess(false) == 0)
            {
                try
                {
                    root = LoadRoot(catalogFile);
                }
                catch (DB_Exception const&)
                {
                    return;
                }
            }
        }
    }
    if (!root)
        root = new TB_CatalogRootNode(name);
    root->SetGlobal(!local);
    self->m_roots.push_back(root);
    RegisterSubtree(root);
    root->SetSavePath(UT_String(local ? "Local.zvc" : "Global.zvc"));
    root->SetThumbnailSavePath(UT_String());
    if (known)
        root->SetTemplateFolder(folder);
    if (local)
    {
        root->SetModif(true);
        root->Lock(false);
    }
}

int TB_TemplateMgr::LoadPreferedGlobals()
{
    int const count = PR_Preferences::LoadUserPref(kSection, kCountKey, 0);
    for (int n = 1; n <= count; ++n)
    {
        PL_FileSpec const file = PR_Preferences::LoadUserPathPref(kSection, ListedKey(n), PL_FileSpec());
        if (!OpenGlobalRootNode(file, true, false, false))
            UT_MessageBox(1, UT_Translate("Error"), UT_Translate("Cannot open library.\n[E1038]"));
    }
    return count;
}

void TB_TemplateMgr::BuildCatalogList(std::list<UT_String>& visible, std::list<UT_String>& hidden,
                                      std::list<UT_String>& preferred) const
{
    RM_CoreResource::RM_TemplateCatalogFilesLists(visible, hidden);
    if (!UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::UserGlobalLibraries))
        return;
    int const count = PR_Preferences::LoadUserPref(kSection, kCountKey, 0);
    for (int n = 1; n <= count; ++n)
        preferred.push_back(
            PR_Preferences::LoadUserPathPref(kSection, ListedKey(n), PL_FileSpec()).GetFilePath());
}

void TB_TemplateMgr::LoadGlobals()
{
    std::list<UT_String> visible, hidden, preferred;
    BuildCatalogList(visible, hidden, preferred);
    auto open = [this](std::list<UT_String> const& files, bool hiddenList, bool lock)
    {
        for (UT_String const& file : files)
            if (!OpenGlobalRootNode(PL_FileSpec(file), true, hiddenList, lock))
                UT_MessageBox(1, UT_Translate("Error"), UT_Translate("Cannot open library.\n[E1039]"));
    };
    open(visible, false, true);
    open(hidden, true, true);
    open(preferred, false, false);
}

TB_CatalogRootNode* TB_TemplateMgr::NewGlobalRootNode(PL_FileSpec const& catalogFile, UT_String const& name)
{
    auto* root = new TB_CatalogRootNode(name);
    InsertRootNode(root, catalogFile, false);
    return root;
}

bool TB_TemplateMgr::DeleteRootNode(TB_CatalogRootNode* root)
{
    for (Roots* roots : {&m_roots, &m_hiddenRoots})
    {
        auto const found = std::find(roots->begin(), roots->end(), root);
        if (found == roots->end())
            continue;
        roots->erase(found);
        UnregisterSubtree(root);
        delete root;
        return true;
    }
    return false;
}

TB_CatalogRootNode* TB_TemplateMgr::ReloadRootNode(TB_CatalogRootNode* root)
{
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder) || !folder.IsFolder())
        return nullptr;
    PL_FileSpec catalogFile;
    if (!TB_Names::JoinInFolder(folder, root->GetSavePath(), catalogFile))
        return nullptr;
    TB_CatalogRootNode* fresh = OpenGlobalRootNode(catalogFile, false, false, false);
    if (!fresh)
        return nullptr;
    DeleteRootNode(root);
    InsertRootNode(fresh, catalogFile, false);
    return fresh;
}

bool TB_TemplateMgr::IsTemplateLoaded(PL_FileSpec const& file) const
{
    PL_FileSpec const folder = FolderOf(file);
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [&folder](TB_CatalogRootNode const* root)
                       {
                           PL_FileSpec own;
                           return root->GetTemplateFolder(own) && own == folder;
                       });
}

bool TB_TemplateMgr::IsRootNodeLoaded(PL_FileSpec const& path) const
{
    for (Roots const* roots : {&m_roots, &m_hiddenRoots})
        for (TB_CatalogRootNode const* root : *roots)
            if (root->GetFileName().GetFilePath() == path.GetFilePath())
                return true;
    return false;
}

bool TB_TemplateMgr::ListedPathOf(TB_CatalogRootNode* root, PL_FileSpec const& defaultGlobal,
                                  PL_FileSpec& listed) const
{
    if (!root->IsGlobal())
        return false;
    PL_FileSpec folder;
    if (!root->GetTemplateFolder(folder) && defaultGlobal.IsValid())
    {
        folder = defaultGlobal;
        root->SetTemplateFolder(folder);
    }
    if (!folder.IsValid() || (defaultGlobal.IsValid() && folder == defaultGlobal))
        return false;
    if (root->IsMovedDefault())
        return false;
    if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::SkipLockedLibraryPaths) && root->IsLocked())
        return false;
    return TB_Names::JoinInFolder(folder, root->GetSavePath(), listed);
}

bool TB_TemplateMgr::IsGlobalTemplateListModified() const
{
    // Compared by the rule the save lists by, so that the list a save or an opening stored is not modified.
    int n = 0;
    PL_FileSpec defaultGlobal;
    if (!GetTemplateFolder(defaultGlobal, false))
        defaultGlobal = PL_FileSpec();
    for (TB_CatalogRootNode* root : m_roots)
    {
        PL_FileSpec listed;
        if (!ListedPathOf(root, defaultGlobal, listed))
            continue;
        ++n;
        if (listed.GetFilePath() !=
            PR_Preferences::LoadUserPathPref(kSection, ListedKey(n), PL_FileSpec()).GetFilePath())
            return true;
    }
    return PR_Preferences::LoadUserPref(kSection, kCountKey, 0) != n;
}

void TB_TemplateMgr::StoreGlobalTemplateList() const
{
    PL_FileSpec defaultGlobal;
    if (!GetTemplateFolder(defaultGlobal, false))
        defaultGlobal = PL_FileSpec();
    int count = 0;
    for (TB_CatalogRootNode* root : m_roots)
    {
        PL_FileSpec listed;
        // A library not yet written has no file to open at the next start: the save lists it.
        if (!ListedPathOf(root, defaultGlobal, listed) || !listed.IsFile())
            continue;
        ++count;
        PR_Preferences::StoreUserPathPref(kSection, ListedKey(count), listed);
    }
    PR_Preferences::StoreUserPref(kSection, kCountKey, count);
}

bool TB_TemplateMgr::IsSomethingModified() const
{
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [](TB_CatalogRootNode const* root) { return root->IsSomethingModified(); }) ||
           IsGlobalTemplateListModified();
}

bool TB_TemplateMgr::AreGlobalsTemplateModified() const
{
    return std::any_of(m_roots.begin(), m_roots.end(),
                       [](TB_CatalogRootNode const* root)
                       { return root->IsGlobal() && root->IsSomethingModified() && !root->IsLocked(); }) ||
           IsGlobalTemplateListModified();
}

void TB_TemplateMgr::StoreLibraryTemplatesPath(TB_CatalogRootNode* root, PL_FileSpec const& folder,
                                               PL_FileSpec const& defaultGlobal, int& count) const
{
    if (!root->IsGlobal() || !folder.IsValid())
        return;
    if (defaultGlobal.IsValid() && folder == defaultGlobal)
        return;
    if (root->IsMovedDefault())
        return;
    if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::SkipLockedLibraryPaths) && root->IsLocked())
        return;
    PL_FileSpec listed;
    if (!TB_Names::JoinInFolder(folder, root->GetSavePath(), listed))
        return;
    ++count;
    m_listing.push_back(listed);
    // A library saved for the first time has no catalog file before the save commits: its path is stored
    // again by SaveWasSuccessfull.
    PR_Preferences::StoreUserPathPref(kSection, ListedKey(count), listed);
}

void TB_TemplateMgr::SaveTemplates(bool onlyGlobals, bool onlyLocals, bool askUpgrade)
{
    GetInstance()->SaveAll(onlyGlobals, onlyLocals, askUpgrade);
}

void TB_TemplateMgr::SaveAll(bool onlyGlobals, bool onlyLocals, bool askUpgrade)
{
    SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();
    SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
    if (errorLog->GetTitle().empty())
        errorLog->SetTitle(UT_Translate("Unable to save template %S.\n[E1042]"));
    // The libraries' folders made here (a project's first "Templates") are names in their parents, which the
    // save log flushes before it renames the catalogs into place.
    PL_FolderCreationRecord const created;
    struct Hand
    {
        SmPtr<DB_SaveLog> const& log;
        PL_FolderCreationRecord const& made;
        ~Hand() { log->AddCreatedFolders(made.Folders()); }
    } const hand{saveLog, created};
    int count = 0;
    m_listing.clear();
    PL_FileSpec defaultGlobal;
    GetTemplateFolder(defaultGlobal, false);
    for (TB_CatalogRootNode* root : m_roots)
    {
        bool const global = root->IsGlobal();
        PL_FileSpec folder;
        bool folderKnown = global && root->GetTemplateFolder(folder);
        bool const skipped = (onlyGlobals && !global) || (onlyLocals && global) ||
                             (global && !root->UpgradeWantedOrNotNeeded(askUpgrade));
        if (skipped)
        {
            // A library not written this time keeps its place among the listed libraries.
            if (global)
            {
                if (!folderKnown)
                    folder = defaultGlobal;
                StoreLibraryTemplatesPath(root, folder, defaultGlobal, count);
            }
            continue;
        }
        if (!folderKnown)
        {
            folderKnown = GetTemplateFolder(folder, !global);
            if (folderKnown)
                root->SetTemplateFolder(folder);
        }
        if (root->IsLocked())
        {
            StoreLibraryTemplatesPath(root, folder, defaultGlobal, count);
            continue;
        }
        PL_FileSpec catalogFile;
        bool const usable = folderKnown && (TB_FolderReadable(folder) || folder.CreateFolder() == 0) &&
                            TB_Names::JoinInFolder(folder, root->GetSavePath(), catalogFile);
        if (usable)
        {
            try
            {
                PL_FileSpec const entry = saveLog->AddNewFileEntry(catalogFile);
                if (!entry.IsValid())
                    throw DB_Exception(catalogFile.GetFilePath());
                CDatabaseManager::StoreTemplateRoot(entry, root);
                root->SetStoredVersion(TB_CatalogRootNode::kNewVersion);
                StoreLibraryTemplatesPath(root, folder, defaultGlobal, count);
            }
            catch (DB_Exception const& exception)
            {
                saveLog->SetFailed(true);
                errorLog->AddErrorMessage(UT_FormatMessage(
                    "%S%S", UT_Translate(global ? "\nGlobal templates library: " : "\nProject templates: "),
                    exception.GetMessage()));
            }
        }
        else
        {
            PL_FileSpec rootFolder;
            bool const hasFolder = root->GetTemplateFolder(rootFolder);
            UT_String message =
                UT_FormatMessage(UT_Translate(global ? "The global library path doesn't exist %1$S"
                                                     : "The local library path doesn't exist %1$S"),
                                 folder.GetDisplayFilePath(true));
            if (global && !hasFolder)
                message += UT_String("\n") +
                           UT_Translate("(In this case, you can go change the global library path in the "
                                        "preferences\nand it will take effect immediately.)");
            errorLog->AddErrorMessage(message);
        }
    }
    PR_Preferences::StoreUserPref(kSection, kCountKey, count);
}

void TB_TemplateMgr::SaveWasSuccessfull(bool globals, bool locals)
{
    for (TB_CatalogRootNode* root : m_roots)
    {
        if (root->IsLocked())
            continue;
        if ((globals && root->IsGlobal()) || (locals && !root->IsGlobal()))
            root->SaveWasSuccessfull();
    }
    for (std::size_t i = 0; i < m_listing.size(); ++i)
        PR_Preferences::StoreUserPathPref(kSection, ListedKey(static_cast<int>(i) + 1), m_listing[i]);
    if (globals && m_undoManager)
        m_undoManager->SetGlobalTemplatesUnmodifiedMarker();
}

TB_Node* TB_TemplateMgr::TryRecover(UT_String const& path, bool local) const
{
    PL_FileSpec folder;
    if (!GetTemplateFolder(folder, local))
        return nullptr;
    if (!local)
        folder.Up();
    auto const slash = path.find('/');
    if (slash == UT_String::npos)
        return nullptr;
    // The components after the library's name: catalogs, then the file name. Each one is a name read from a
    // project: only plain names walk the folder.
    std::vector<UT_String> components;
    std::size_t start = slash;
    while (start < path.size())
    {
        while (start < path.size() && path[start] == '/')
            ++start;
        if (start >= path.size())
            break;
        auto const next = path.find('/', start);
        UT_String const component =
            path.substr(start, next == UT_String::npos ? UT_String::npos : next - start);
        if (!TB_Names::IsPlainName(component))
            return nullptr;
        components.push_back(component);
        if (next == UT_String::npos)
            break;
        start = next;
    }
    if (components.empty())
        return nullptr;
    PL_FileSpec file(folder);
    for (UT_String const& component : components)
        if (!TB_Names::JoinInFolder(file, component, file))
            return nullptr;
    if (!file.IsFile() || file.TestAccess(false) != 0)
        return nullptr;
    auto const rootFound =
        std::find_if(m_roots.begin(), m_roots.end(),
                     [local](TB_CatalogRootNode const* root) { return root->IsGlobal() != local; });
    if (rootFound == m_roots.end())
        return nullptr;
    TB_CatalogNode* catalog = *rootFound;
    UT_String displayPath = catalog->GetName();
    for (std::size_t i = 0; i + 1 < components.size(); ++i)
    {
        displayPath += UT_String("/") + components[i];
        auto* found = dynamic_cast<TB_CatalogNode*>(catalog->Find(displayPath));
        if (!found)
        {
            found = new TB_CatalogNode(catalog, components[i], true);
            catalog->AddChild(found);
        }
        catalog = found;
    }
    TB_Node* node = TB_Node::BuildNode(file, catalog);
    if (node)
        catalog->AddChild(node);
    return node;
}
