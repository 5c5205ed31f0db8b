#include "TB_Node.h"

#include "BM_System.h"
#include "CPersistentStore.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "TB_CatalogNode.h"
#include "TB_CatalogRootNode.h"
#include "TB_NodeRegistry.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QCoreApplication>

namespace
{
// Stream versions from which the optional fields are present.
constexpr int kThumbnailPathAfter = 60;
constexpr int kLinkSourceAfter = 10001;
} // namespace

bool TB_Names::IsPlainName(UT_String const& name)
{
    // Compared unit by unit: this runs for every node of a library being opened.
    std::size_t const n = name.size();
    if (n == 0 || (name[0] == '.' && (n == 1 || (n == 2 && name[1] == '.'))))
        return false;
    for (UT_Char const unit : name)
        if (unit == '/' || unit == 0)
            return false;
    return true;
}

bool TB_Names::JoinInFolder(PL_FileSpec const& folder, UT_String const& name, PL_FileSpec& out)
{
    if (!folder.IsValid() || !IsPlainName(name))
        return false;
    PL_FileSpec joined(folder);
    if (joined.Add(name) != 0)
        return false;
    out = joined;
    return true;
}

TB_Node::TB_Node() = default;

TB_Node::TB_Node(TB_CatalogNode* parent, UT_String const& name, NodeType kind, bool modified)
    : m_modified(modified), m_parent(parent), m_name(name), m_extension(ExtensionOf(name)), m_id(UT_Id()),
      m_kind(kind)
{
}

TB_Node::~TB_Node()
{
    // A node that goes without being unregistered (a whole library closed, a copy thrown away) must not stay
    // findable through a dangling pointer.
    TB_NodeRegistry* registry = TB_NodeRegistry::GetCurrent();
    if (registry->FindTemplateNode(m_id) == this)
        registry->RemoveTemplateNode(m_id);
}

UT_String TB_Node::ExtensionOf(UT_String const& name)
{
    auto const dot = name.rfind('.');
    return dot == UT_String::npos ? UT_String() : name.substr(dot + 1);
}

void TB_Node::Store(CPersistentStore& store) const
{
    if (store.IsStream1File())
        store << m_previousName;
    store << m_name << m_id << m_extension << m_savePath << static_cast<int>(m_kind) << m_thumbnailSavePath;
}

void TB_Node::Load(CPersistentStore& store)
{
    if (store.IsStream1File())
    {
        store >> m_previousName;
        m_modified = true;
    }
    else
        m_modified = false;
    int kind = 0;
    store >> m_name >> m_id >> m_extension >> m_savePath >> kind;
    m_kind = static_cast<NodeType>(kind);
    if (store.GetFileVersion() > kThumbnailPathAfter)
        store >> m_thumbnailSavePath;
    if (store.GetFileVersion() > kLinkSourceAfter)
        store >> m_linkSrcId;
    // A file name that is not one plain name would lead writes and deletions out of the library folder: such
    // a node has no file of its own.
    if (!m_savePath.empty() && !TB_Names::IsPlainName(m_savePath))
        m_savePath.clear();
    if (!m_thumbnailSavePath.empty() && !TB_Names::IsPlainName(m_thumbnailSavePath))
        m_thumbnailSavePath.clear();
}

TB_CatalogRootNode const* TB_Node::GetRoot() const
{
    return m_parent ? static_cast<TB_Node const*>(m_parent)->GetRoot() : nullptr;
}

TB_CatalogRootNode* TB_Node::GetRoot()
{
    return m_parent ? static_cast<TB_Node*>(m_parent)->GetRoot() : nullptr;
}

UT_String TB_Node::GetFullDisplayName() const
{
    if (!m_parent)
        return m_name;
    return static_cast<TB_Node const*>(m_parent)->GetFullDisplayName() + UT_String("/") + m_name;
}

bool TB_Node::IsSomethingModified() const
{
    return m_modified;
}

void TB_Node::SaveWasSuccessfull()
{
    m_modified = false;
    m_previousName = m_name;
}

void TB_Node::SetParentNode(TB_CatalogNode* parent)
{
    m_parent = parent;
}

DD_DragFile* TB_Node::ConvertToDragFile() const
{
    return new DD_DragFile(m_id, m_name);
}

DD_DragObject* TB_Node::ConvertToDragObject()
{
    return new DD_DragObject(ConvertToDragFile(), CreateDragFileDescriptor(), nullptr);
}

bool TB_Node::IsRename() const
{
    return !m_previousName.empty() && m_previousName != m_name;
}

bool TB_Node::Rename(UT_String newName)
{
    if (newName.find('.') == UT_String::npos && m_kind != eCatalog && !m_extension.empty())
        newName += UT_String(".") + m_extension;
    if (UT_CompareNoCase(newName, m_name) == 0)
        return false;
    if (m_previousName.empty())
        m_previousName = m_name;
    m_name = newName;
    m_modified = true;
    return true;
}

bool TB_Node::IsLocked() const
{
    TB_CatalogRootNode const* root = GetRoot();
    return root && root->IsLocked();
}

PL_FileSpec TB_Node::GetFileName() const
{
    PL_FileSpec folder;
    TB_CatalogRootNode const* root = GetRoot();
    if (!root || !root->GetTemplateFolder(folder))
        return folder;
    PL_FileSpec file;
    if (!m_savePath.empty() && TB_Names::JoinInFolder(folder, m_savePath, file))
        return file;
    return folder;
}

PL_FileSpec TB_Node::GetThumbnailFile() const
{
    // Callers use the name alone.
    if (m_kind == eTemplateFile && !m_thumbnailSavePath.empty())
        return PL_FileSpec(UT_String("/") + m_thumbnailSavePath);
    return PL_FileSpec();
}

void TB_Node::GetAllSavePath(std::set<UT_String>& paths) const
{
    if (m_savePath.empty())
        return;
    paths.insert(m_savePath);
    paths.insert(m_thumbnailSavePath);
}

bool TB_Node::IsUniqueSavePath(UT_String const& name) const
{
    return UT_CompareNoCase(name, m_savePath) != 0;
}

void TB_Node::RemoveFromOldPath(PL_FileSpec const& folder)
{
    UT_String const full = GetFullDisplayName();
    auto const first = full.find('/');
    if (first == UT_String::npos || !folder.IsValid())
        return;
    PL_FileSpec file(folder);
    std::size_t start = first + 1;
    bool any = false;
    while (start <= full.size())
    {
        auto const next = full.find('/', start);
        UT_String const component =
            full.substr(start, next == UT_String::npos ? UT_String::npos : next - start);
        // Catalog and node names come from library bytes: each must stay one component of the old layout.
        if (!TB_Names::JoinInFolder(file, component, file))
            return;
        any = true;
        if (next == UT_String::npos)
            break;
        start = next + 1;
    }
    if (any && file.IsFile())
        file.Delete();
}

UT_String TB_Node::GetFileTypeAsString() const
{
    switch (m_kind)
    {
    case eImageFile:
        return UT_String(QCoreApplication::translate("QObject", "Image File"));
    case eSoundFile:
        return UT_String(QCoreApplication::translate("QObject", "Sound File"));
    case eTemplateFile:
        return UT_String(QCoreApplication::translate("QObject", "Template File"));
    case eMovieFile:
        return UT_String(QCoreApplication::translate("QObject", "Movie File"));
    case eCatalog:
        return UT_String(QCoreApplication::translate("QObject", "Catalog"));
    }
    return UT_String();
}

TB_Node* TB_Node::BuildNode(PL_FileSpec const& file, TB_CatalogNode* catalog)
{
    if (!catalog)
        return nullptr;
    UT_String const extension = file.GetExtension();
    int kind = 0;
    if (extension == UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TemplateExtension))
        kind = 1;
    else if (SE_SoundPlayerManagerAbstract::m_impl &&
             SE_SoundPlayerManagerAbstract::m_impl->IsFormatSupported(extension))
        kind = 4;
    else if (extension == UT_String("swf"))
        kind = 3;
    else if (BM_System::GetInstance()->IsFormatSupported(extension))
        kind = 2;
    else
        return nullptr;
    return catalog->CreateNodeFromFile(file, kind, UT_String());
}
