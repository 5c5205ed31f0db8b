#include "TB_FileNodes.h"

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SaveLog.h"
#include "TB_CatalogRootNode.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

#include <ctime>

template <> unsigned short const CPersistentType<TB_MovieFileNode>::s_id = 103;
template <> unsigned short const CPersistentType<TB_SoundFileNode>::s_id = 104;
template <> unsigned short const CPersistentType<TB_ImageFileNode>::s_id = 106;
static CPersistentType<TB_MovieFileNode> s_movieFileNodeType("TB_MovieFileNode");
static CPersistentType<TB_SoundFileNode> s_soundFileNodeType("TB_SoundFileNode");
static CPersistentType<TB_ImageFileNode> s_imageFileNodeType("TB_ImageFileNode");

namespace
{
constexpr int kVersionIdFrom = 10002;

long Now()
{
    return static_cast<long>(std::time(nullptr));
}
} // namespace

TB_TemplateNode::TB_TemplateNode() : m_modifTime(Now()) {}

TB_TemplateNode::TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind, bool modified)
    : TB_Node(parent, name, kind, modified), m_modifTime(Now())
{
}

TB_TemplateNode::TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind,
                                 PL_FileSpec const& file, bool modified)
    : TB_TemplateNode(parent, name, kind, modified)
{
    // Templates read their own way once constructed (their override is not in force yet here).
    if (kind != eTemplateFile)
        LoadTemplateFromDisk(file);
}

TB_TemplateNode::TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind,
                                 Bytes const& contents, bool modified)
    : TB_TemplateNode(parent, name, kind, modified)
{
    SetContents(std::make_unique<Bytes>(contents));
}

TB_TemplateNode::TB_TemplateNode(TB_CatalogNode* parent, UT_String const& name, NodeType kind,
                                 TB_TemplateNode& source, bool modified)
    : TB_TemplateNode(parent, name, kind, modified)
{
    source.AutoLoadFromFile();
    if (source.m_contents)
        SetContents(std::make_unique<Bytes>(*source.m_contents));
    m_versionId = source.m_versionId;
    m_versionIdSet = source.m_versionIdSet;
    SetLinkSrcId(source.GetId());
    source.ReleaseIfNotModified();
}

TB_TemplateNode::~TB_TemplateNode() = default;

void TB_TemplateNode::SetContents(std::unique_ptr<Bytes> contents)
{
    m_contents = std::move(contents);
    m_size = m_contents ? static_cast<int>(m_contents->size()) : 0;
}

void TB_TemplateNode::Store(CPersistentStore& store) const
{
    // Writing a node may read its file and gives it a file name: state that belongs to the node, not to
    // what it stores.
    const_cast<TB_TemplateNode*>(this)->StoreToFile(store);
}

void TB_TemplateNode::StoreToFile(CPersistentStore& store)
{
    bool written = true;
    try
    {
        if (store.IsStream1File())
        {
            if (!m_contents)
            {
                try
                {
                    AutoLoadFromFile();
                }
                catch (DB_Exception const&)
                {
                    m_contents.reset();
                }
            }
            store << !m_contents;
            if (m_contents)
            {
                store << static_cast<unsigned int>(m_contents->size());
                store.StoreBuffer(m_contents->data(), static_cast<unsigned int>(m_contents->size()));
            }
        }
        else
        {
            if (IsRename() && !m_contents)
                AutoLoadFromFile();
            if (m_contents)
            {
                PL_FileSpec target = GetFileName();
                if (target.IsFolder() || !target.IsValid() || GetSavePath().empty() || IsRename())
                {
                    TB_CatalogRootNode* root = GetRoot();
                    target = root ? root->GetSavePath(GetName()) : PL_FileSpec();
                }
                PL_FileSpec entry;
                if (target.IsValid())
                    entry = CDatabaseManager::GetSaveLog()->AddNewFileEntry(target);
                if (!entry.IsValid())
                    throw DB_Exception(UT_FormatMessage(
                        QCoreApplication::translate("QObject", "Unable to save template %S.\n[E1043]"),
                        target.IsValid() ? target.GetFilePath() : GetName()));
                UT_String const before = GetSavePath();
                SetSavePath(target.GetName(true));
                if (TB_CatalogRootNode const* root = GetRoot())
                    root->SavePathChanged(before, GetSavePath());
                written = SaveTemplateToDisk(entry);
            }
            long change = 0, modification = 0;
            if (GetFileName().GetFileTime(change, modification) == 0)
                m_modifTime = modification;
        }
    }
    catch (DB_Exception const& exception)
    {
        written = false;
        CDatabaseManager::GetErrorLog()->AddErrorMessage(exception);
    }
    if (!written)
    {
        // The save log is marked failed, so no half-written file replaces a good one; the node keeps its
        // bytes and stays modified, ready for the next save. Its fields are still written, so that the
        // stream it is part of stays whole.
        CDatabaseManager::GetSaveLog()->SetFailed(true);
        SetModif(true);
    }
    TB_Node::Store(store);
    if (written)
        ReleaseIfNotModified();
}

void TB_TemplateNode::Load(CPersistentStore& store)
{
    if (store.IsStream1File())
    {
        bool absent = true;
        store >> absent;
        if (!absent)
        {
            unsigned int const n = store.ReadCount(1);
            auto contents = std::make_unique<Bytes>(n);
            if (n)
                store.LoadBuffer(contents->data(), n);
            SetContents(std::move(contents));
        }
        else
            SetContents(nullptr);
    }
    if (store.GetFileVersion() >= kVersionIdFrom)
        store >> m_versionId >> m_versionIdSet;
    TB_Node::Load(store);
    if (!store.IsStream1File())
        m_size = 0;
}

int TB_TemplateNode::GetSize()
{
    AutoLoadProperties();
    return m_size;
}

void TB_TemplateNode::SaveWasSuccessfull()
{
    TB_Node::SaveWasSuccessfull();
    m_contents.reset();
}

void TB_TemplateNode::AutoLoadFromFile()
{
    if (m_contents || m_failedToLoad)
        return;
    if (LoadTemplateFromDisk(GetFileName()))
        m_propertiesLoaded = true;
    else
    {
        m_contents.reset();
        m_failedToLoad = true;
    }
}

bool TB_TemplateNode::ReadFileBytes(PL_FileSpec const& file, unsigned long long maxBytes)
{
    m_sourceFile = file;
    try
    {
        if (!file.IsFile())
            throw DB_Exception("not a file");
        DB_File stream;
        if (!stream.OpenForInput(file))
            throw DB_Exception("cannot open");
        unsigned long long length = stream.Size();
        if (maxBytes && maxBytes < length)
            length = maxBytes;
        auto contents = std::make_unique<Bytes>(static_cast<std::size_t>(length));
        if (length)
            stream.Read(contents->data(), static_cast<unsigned long>(length));
        SetContents(std::move(contents));
        long change = 0, modification = 0;
        m_modifTime = file.GetFileTime(change, modification) == 0 ? modification : Now();
        return true;
    }
    catch (DB_Exception const&)
    {
        SetContents(nullptr);
        m_modifTime = -1;
        return false;
    }
}

bool TB_TemplateNode::LoadTemplateFromDisk(PL_FileSpec const& file)
{
    return ReadFileBytes(file, 0);
}

bool TB_TemplateNode::SaveTemplateToDisk(PL_FileSpec const& file)
{
    try
    {
        DB_File stream;
        if (!stream.CreateForOutput(file))
            throw DB_Exception("cannot create");
        if (m_contents && !m_contents->empty())
            stream.Write(m_contents->data(), m_contents->size());
        if (!stream.Close())
            throw DB_Exception("cannot close");
        return true;
    }
    catch (DB_Exception const&)
    {
        UT_WarningMessage(
            UT_FormatMessage(QCoreApplication::translate("QObject", "Unable to save template %S.\n[E1043]"),
                             file.GetFilePath()));
        return false;
    }
}

void TB_TemplateNode::UpdateDataStore(Bytes const& contents)
{
    SetContents(std::make_unique<Bytes>(contents));
    m_propertiesLoaded = false;
    m_failedToLoad = false;
    m_modifTime = Now();
    m_versionId = UT_Id();
    m_versionIdSet = false;
    SetModif(true);
}

void TB_TemplateNode::AutoLoadProperties()
{
    if (m_propertiesLoaded)
        return;
    AutoLoadFromFile();
    ReleaseIfNotModified();
}

void TB_TemplateNode::ReleaseIfNotModified()
{
    // Only bytes the node's file holds as well may go: a node not saved yet keeps its only copy. Without a
    // file name of its own a node's file name is the library's folder, which is no copy of it even when a
    // file stands in its place.
    if (!IsModified() && !GetSavePath().empty() && GetFileName().IsFile())
        m_contents.reset();
}

long TB_TemplateNode::GetModifTime()
{
    if (m_propertiesLoaded)
        return m_modifTime;
    long change = 0, modification = 0;
    m_modifTime = GetFileName().GetFileTime(change, modification) == 0 ? modification : Now();
    return m_modifTime;
}

std::unique_ptr<TB_TemplateNode::Bytes> TB_TemplateNode::CloneFileBuffer()
{
    AutoLoadFromFile();
    std::unique_ptr<Bytes> copy;
    if (m_contents)
        copy = std::make_unique<Bytes>(*m_contents);
    ReleaseIfNotModified();
    return copy;
}

void TB_TemplateNode::UpdateVersionId()
{
    m_versionId = UT_Id();
    m_versionIdSet = true;
}

void TB_TemplateNode::SetVersionId(UT_Id const& id)
{
    m_versionId = id;
    m_versionIdSet = true;
}

PL_FileSpec TB_TemplateNode::GetOrigFile() const
{
    return GetSavePath().empty() ? m_sourceFile : GetFileName();
}

void TB_TemplateNode::PrepareForOtherLibrary()
{
    AutoLoadFromFile();
    SetModif(true);
    if (TB_CatalogRootNode* root = GetRoot())
    {
        if (!GetSavePath().empty())
            root->AddToDelList(GetSavePath());
        if (!GetThumbnailSavePath().empty())
            root->AddToDelList(GetThumbnailSavePath());
    }
    SetSavePath(UT_String());
    SetThumbnailSavePath(UT_String());
}

int TB_MovieFileNode::GetType() const
{
    return UT_CompareNoCase(GetExtension(), UT_String("swf")) == 0 ? 0 : 1;
}
