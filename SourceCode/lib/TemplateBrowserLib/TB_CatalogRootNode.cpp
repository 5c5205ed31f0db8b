#include "TB_CatalogRootNode.h"

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_ErrorLog.h"
#include "DB_SaveLog.h"
#include "TB_FolderReadable.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"

#include <QChar>
#include <QDomDocument>
#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

template <> unsigned short const CPersistentType<TB_CatalogRootNode>::s_id = 100;
static CPersistentType<TB_CatalogRootNode> s_catalogRootNodeType("TB_CatalogRootNode");

namespace
{
constexpr int kEmptyLibraryVersion = 40;
char const* const kSideFileName = "addinf.cti";

bool SideFileWanted()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TemplateThumbnails);
}

} // namespace

bool TB_CatalogSuppInfo::store(PL_FileSpec const& path) const
{
    if (path.IsFile())
        path.Delete();
    if (m_thumbnailSource.empty())
        return true;
    QDomDocument document(QStringLiteral("catalogExtraInfo"));
    QDomElement infos = document.createElement(QStringLiteral("infos"));
    document.appendChild(infos);
    QDomElement thumbnail = document.createElement(QStringLiteral("thumbnail"));
    thumbnail.setAttribute(QStringLiteral("templateid"), m_thumbnailSource.ToQString());
    infos.appendChild(thumbnail);
    QFile file(path.GetFilePath().ToQString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    document.save(out, 4);
    return true;
}

bool TB_CatalogSuppInfo::load(PL_FileSpec const& path)
{
    QFile file(path.GetFilePath().ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QDomDocument document;
    if (!document.setContent(&file))
        return false;
    for (QDomElement e = document.documentElement().firstChildElement(); !e.isNull();
         e = e.nextSiblingElement())
        if (e.tagName() == QStringLiteral("thumbnail"))
            m_thumbnailSource = UT_String(e.attribute(QStringLiteral("templateid")));
    return true;
}

// The file names a library's file nodes use, as a node is asked about them: a name is in use when a node's
// file name equals it ignoring case (UT_CompareNoCase). Names equal ignoring case have equal keys (each unit
// folded as that comparison folds it, every surrogate as one mark), so a name is looked for among the names
// of its key only.
class TB_CatalogRootNode::SavePathIndex
{
public:
    explicit SavePathIndex(TB_CatalogNode const& catalog) { AddFileNodes(catalog); }

    void Add(UT_String const& path)
    {
        if (!path.empty())
            m_paths[Key(path)].push_back(path);
    }
    void Remove(UT_String const& path)
    {
        auto const bucket = m_paths.find(Key(path));
        if (bucket == m_paths.end())
            return;
        auto const found = std::find(bucket->second.begin(), bucket->second.end(), path);
        if (found != bucket->second.end())
            bucket->second.erase(found);
    }
    bool IsFree(UT_String const& name) const
    {
        auto const bucket = m_paths.find(Key(name));
        return bucket == m_paths.end() ||
               std::none_of(bucket->second.begin(), bucket->second.end(),
                            [&name](UT_String const& path) { return UT_CompareNoCase(name, path) == 0; });
    }

private:
    // As IsUniqueSavePath asks: a catalog asks its children, any other node compares its own file name.
    void AddFileNodes(TB_CatalogNode const& catalog)
    {
        for (auto child = catalog.Begin(); child != catalog.End(); ++child)
        {
            if (auto const* inner = dynamic_cast<TB_CatalogNode const*>(*child))
                AddFileNodes(*inner);
            else
                Add((*child)->GetSavePath());
        }
    }
    static std::u16string Key(UT_String const& text)
    {
        std::u16string key;
        key.reserve(text.size());
        for (UT_Char const unit : text)
        {
            auto const code = static_cast<char16_t>(unit);
            key.push_back(QChar::isSurrogate(code) ? u'\xD800'
                                                   : static_cast<char16_t>(QChar::toCaseFolded(code)));
        }
        return key;
    }

    std::unordered_map<std::u16string, std::vector<UT_String>> m_paths;
};

TB_CatalogRootNode::TB_CatalogRootNode() = default;

TB_CatalogRootNode::TB_CatalogRootNode(UT_String const& name) : TB_CatalogNode(nullptr, name, false) {}

TB_CatalogRootNode::~TB_CatalogRootNode() = default;

TB_Node* TB_CatalogRootNode::DuplicateNode()
{
    return new TB_CatalogRootNode(GetName());
}

void TB_CatalogRootNode::Load(CPersistentStore& store)
{
    if (store.GetFileVersion() == kEmptyLibraryVersion)
        return;
    TB_CatalogNode::Load(store);
    SetParentNode(nullptr);
    SetModif(false);
    m_storedVersion = store.GetFileVersion();
}

void TB_CatalogRootNode::Store(CPersistentStore& store) const
{
    bool const file = !store.IsStream1File();
    std::set<UT_String> collected;
    if (file)
    {
        bool const usable = m_templateFolder.IsValid() &&
                            (TB_FolderReadable(m_templateFolder) || m_templateFolder.CreateFolder() == 0);
        if (!usable)
        {
            UT_String message =
                UT_FormatMessage(UT_Translate(m_global ? "The global library path doesn't exist %1$S"
                                                       : "The local library path doesn't exist %1$S"),
                                 m_templateFolder.GetFilePath());
            if (m_global && !m_templateFolder.IsValid())
                message += UT_String("\n") +
                           UT_Translate("(In this case, you can go change the global library path in the "
                                        "preferences\nand it will take effect immediately.)");
            CDatabaseManager::GetErrorLog()->AddErrorMessage(message);
        }
        GetAllSavePath(collected);
        m_savePaths = std::make_unique<SavePathIndex>(*this);
    }
    // The index goes with the write, however it ends: the tree may change once it is written.
    struct Forget
    {
        std::unique_ptr<SavePathIndex>& index;
        ~Forget() { index.reset(); }
    } const forget{m_savePaths};
    TB_CatalogNode::Store(store);
    auto* self = const_cast<TB_CatalogRootNode*>(this);
    if (file)
        self->DeleteObsoleteFiles(collected);
    if (SideFileWanted())
    {
        PL_FileSpec side;
        if (TB_Names::JoinInFolder(m_templateFolder, UT_String(kSideFileName), side))
            m_suppInfo.store(side);
    }
}

void TB_CatalogRootNode::SaveWasSuccessfull()
{
    TB_CatalogNode::SaveWasSuccessfull();
    m_deleteList.clear();
}

bool TB_CatalogRootNode::GetTemplateFolder(PL_FileSpec& folder) const
{
    folder = m_templateFolder;
    return m_templateFolder.IsValid();
}

void TB_CatalogRootNode::SetTemplateFolder(PL_FileSpec const& folder)
{
    m_templateFolder = folder;
    PL_FileSpec side;
    if (SideFileWanted() && TB_Names::JoinInFolder(folder, UT_String(kSideFileName), side))
        m_suppInfo.load(side);
}

void TB_CatalogRootNode::DeleteObsoleteFiles(std::set<UT_String> const& extra)
{
    std::set<UT_String> candidates(extra);
    candidates.insert(m_deleteList.begin(), m_deleteList.end());
    std::set<UT_String> current;
    GetAllSavePath(current);
    for (UT_String const& name : candidates)
    {
        if (name.empty() || current.count(name))
            continue;
        // Names come from library bytes: only a plain name inside the folder is ever deleted.
        PL_FileSpec file;
        if (TB_Names::JoinInFolder(m_templateFolder, name, file) && file.IsFile())
            CDatabaseManager::GetSaveLog()->AddDeleteFileEntry(file);
    }
}

PL_FileSpec TB_CatalogRootNode::GetSavePath(UT_String const& name) const
{
    if (!TB_FolderReadable(m_templateFolder))
        return PL_FileSpec();
    UT_String candidate = name;
    // Asked with a name from library bytes, fall back to a plain one.
    for (UT_Char& unit : candidate)
        if (unit == '/' || unit == 0)
            unit = '_';
    if (!TB_Names::IsPlainName(candidate))
        candidate = UT_String("Untitled");
    auto const inUse = [this](UT_String const& tried)
    { return m_savePaths ? !m_savePaths->IsFree(tried) : !IsUniqueSavePath(tried); };
    while (inUse(candidate))
    {
        auto const dot = candidate.rfind('.');
        if (dot == UT_String::npos)
            candidate += UT_String("1");
        else
            candidate.insert(dot, UT_String("1"));
    }
    PL_FileSpec path;
    TB_Names::JoinInFolder(m_templateFolder, candidate, path);
    return path;
}

void TB_CatalogRootNode::SavePathChanged(UT_String const& before, UT_String const& after) const
{
    if (!m_savePaths || before == after)
        return;
    m_savePaths->Remove(before);
    m_savePaths->Add(after);
}

bool TB_CatalogRootNode::UpgradeWantedOrNotNeeded(bool ask) const
{
    if (m_storedVersion > 67)
        return true;
    if (!ask)
        return false;
    UT_ConfigCore* config = UT_Config<UT_ConfigCore>::GetInstance();
    UT_String const display = config ? config->BuildProductNameTextForDisplay() : UT_String();
    UT_String const product = config ? config->BuildProductNameText() : UT_String();
    UT_String const text =
        UT_FormatMessage(UT_Translate("Saving the library \"%S\" will convert it to "),
                         GetFullDisplayName()) +
        display +
        UT_Translate(
            ".\nOnce converted, you will not be able to open this library in a previous version of ") +
        product + UT_Translate(".\nDo you want to continue?");
    return UT_MessageBox(2, UT_String(), text, UT_Translate("Yes"), UT_Translate("No"), UT_String()) == 1;
}

bool TB_CatalogRootNode::GetLockFilePath(PL_FileSpec& path) const
{
    if (!m_global)
        return false;
    return TB_Names::JoinInFolder(m_templateFolder, GetName() + UT_String(".lock"), path);
}

bool TB_CatalogRootNode::Lock(bool lock)
{
    if (lock == m_locked)
        return true;
    bool const folderUsable =
        m_global && (TB_FolderReadable(m_templateFolder) ||
                     (m_templateFolder.IsValid() && m_templateFolder.CreateFolder() == 0));
    if (folderUsable)
    {
        PL_FileSpec lockPath;
        if (!lock)
        {
            // A library name that cannot name a file in the folder cannot be locked: it stays read-only.
            if (!GetLockFilePath(lockPath) || !m_lockFile.Lock(lockPath))
                return false;
        }
        else
            m_lockFile.Unlock();
    }
    m_locked = lock;
    return true;
}

void TB_CatalogRootNode::SetThumbnailSource(TB_Node const* node)
{
    if (SideFileWanted() && node)
        m_suppInfo.m_thumbnailSource = node->GetId().AsString();
}

TB_Node* TB_CatalogRootNode::GetThumbnailSource()
{
    if (!SideFileWanted() || m_suppInfo.m_thumbnailSource.empty())
        return nullptr;
    for (auto it = Begin(); it != End(); ++it)
        if ((*it)->GetId().AsString() == m_suppInfo.m_thumbnailSource)
            return *it;
    return nullptr;
}
