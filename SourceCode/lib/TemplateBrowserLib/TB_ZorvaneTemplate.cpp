#include "TB_ZorvaneTemplate.h"

#include "AS_CompositionOrder.h"
#include "AS_MediaObj.h"
#include "BM_System.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "DB_MemFile.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_SharedCellsBank.h"
#include "PR_Preferences.h"
#include "UT_Cache.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>

template <> unsigned short const CPersistentType<TB_ZorvaneTemplate>::s_id = 105;
static CPersistentType<TB_ZorvaneTemplate> s_zorvaneTemplateType("TB_ZorvaneTemplate");

namespace
{
constexpr int kBodySizeFrom = 58;
constexpr unsigned int kSignatureMax = 42;

// Same with the signature itself at 40 characters, set once and never changed: files carry it.
static_assert(sizeof("Zorvane Studio Template File - Format 01") == 41);

PL_FileSpec& ProjectFolder()
{
    static PL_FileSpec folder;
    return folder;
}

UT_String Message(char const* format, PL_FileSpec const& file)
{
    return UT_FormatMessage(QCoreApplication::translate("QObject", format), file.GetFilePath());
}

// The canonical path of an existing item, empty when it does not exist.
QString Canonical(UT_String const& path)
{
    return QFileInfo(path.ToQString()).canonicalFilePath();
}

bool IsInside(QString const& canonicalFile, UT_String const& folder)
{
    if (folder.empty() || canonicalFile.isEmpty())
        return false;
    QString const root = Canonical(folder);
    return !root.isEmpty() && canonicalFile.startsWith(root + QLatin1Char('/'));
}

// A bitmap a template may carry: an existing readable image inside the project or the cache folder.
bool IsEmbeddable(PL_FileSpec const& candidate)
{
    if (!candidate.IsValid() || !candidate.IsFile())
        return false;
    if (!BM_System::GetInstance()->IsFormatSupported(candidate.GetExtension()))
        return false;
    QString const file = Canonical(candidate.GetFilePath());
    return IsInside(file, UT_Cache::Instance()->GetPrivateCacheFolder()) ||
           IsInside(file, ProjectFolder().GetFilePath());
}
template <class T> std::unique_ptr<T> TakeAs(CPersistentObjBase* object)
{
    std::unique_ptr<CPersistentObjBase> owned(object);
    auto* typed = dynamic_cast<T*>(owned.get());
    if (typed)
        owned.release();
    return std::unique_ptr<T>(typed);
}
} // namespace

// Version strings.
char const* TB_Version::kSignature()
{
    return "Zorvane Studio Template File - Format 01";
}
char const* TB_Version::kVersionCurrent()
{
    return "v6.0";
}
char const* TB_Version::kVersion5_0()
{
    return "v5.0";
}
char const* TB_Version::kVersion4_5_1()
{
    return "v4.5.1";
}
char const* TB_Version::kVersion4_5()
{
    return "v4.5";
}
char const* TB_Version::kVersion4_0()
{
    return "v4.0";
}
char const* TB_Version::kVersion3_5()
{
    return "v3.5";
}
char const* TB_Version::kVersion3_0()
{
    return "3.0";
}
char const* TB_Version::kVersion2_0()
{
    return "2.0";
}
char const* TB_Version::kVersionGM()
{
    return "1.0";
}
char const* TB_Version::kVersionMac1_2()
{
    return "1.2";
}
char const* TB_Version::kVersionPreview1_1()
{
    return "Preview 1.1";
}

int TB_Version::StoreVersionOf(std::string const& versionString)
{
    static std::map<std::string, int> const versions = {
        {kVersionCurrent(), 68}, {kVersion5_0(), 64}, {kVersion4_5_1(), 61},     {kVersion4_5(), 58},
        {kVersion4_0(), 57},     {kVersion3_5(), 56}, {kVersion3_0(), 53},       {kVersion2_0(), 51},
        {kVersionMac1_2(), 31},  {kVersionGM(), 30},  {kVersionPreview1_1(), 40}};
    auto const found = versions.find(versionString);
    return found == versions.end() ? 0 : found->second;
}

// Reader.
TB_ZorvaneTemplateReader::TB_ZorvaneTemplateReader(CPersistentStore& store, Section section)
{
    LoadHeader(store);
    if (section == eHeaderAndBody && m_valid)
        LoadBody(store);
}

TB_ZorvaneTemplateReader::~TB_ZorvaneTemplateReader() = default;

void TB_ZorvaneTemplateReader::LoadHeader(CPersistentStore& store)
{
    try
    {
        char signature[kSignatureMax + 1] = {};
        if (!store.ReadStringNull(signature, kSignatureMax))
            return;
        m_signature = signature;
        if (m_signature != TB_Version::kSignature())
            return;
        std::unique_ptr<char[]> version(store.ReadStringNull());
        m_versionString = version.get();
    }
    catch (DB_Exception const&)
    {
        return;
    }
    int const storeVersion = TB_Version::StoreVersionOf(m_versionString);
    m_valid = storeVersion != 0 && DB_FileIO::IsVersionSupported(storeVersion);
    if (m_valid)
    {
        m_storeVersion = storeVersion;
        store.SetFileVersion(storeVersion);
    }
    store >> m_copyright >> m_artistName;
    if (m_valid && m_storeVersion >= kBodySizeFrom)
    {
        bool hasBmpList = false;
        store >> m_bodySize >> hasBmpList;
        if (hasBmpList)
            m_bmpList = TakeAs<DD_DragBmpList>(store.LoadDynamic());
    }
}

void TB_ZorvaneTemplateReader::LoadBody(CPersistentStore& store)
{
    // An object of another class leaves that part null.
    m_descriptors = TakeAs<DD_DragLevelDescriptorList>(store.LoadDynamic());
    m_levels = TakeAs<DD_DragLevelList>(store.LoadDynamic());
}

DD_DragLevelDescriptorList* TB_ZorvaneTemplateReader::GetLevelDescriptorList(bool release)
{
    return release ? m_descriptors.release() : m_descriptors.get();
}

DD_DragLevelList* TB_ZorvaneTemplateReader::GetLevelList(bool release)
{
    return release ? m_levels.release() : m_levels.get();
}

DD_DragBmpList* TB_ZorvaneTemplateReader::GetBmpList(bool release)
{
    return release ? m_bmpList.release() : m_bmpList.get();
}

// Writer.
TB_ZorvaneTemplateWriter::TB_ZorvaneTemplateWriter(CPersistentStore& store, char const* signature,
                                                   UT_String const& copyright, UT_String const& artistName,
                                                   char const* versionString,
                                                   CPersistentObjBase const* levelDescriptors,
                                                   CPersistentObjBase const* levels,
                                                   CPersistentObjBase const* bmpList)
{
    DB_MemFile body;
    {
        CPersistentStore bodyStore(&body, false);
        SaveBody(bodyStore, levelDescriptors, levels);
    }
    SaveHeader(store, signature, versionString, copyright, artistName, body.GetLength(), bmpList);
    if (body.GetLength())
        store.StoreBuffer(body.GetBuffer(), body.GetLength());
}

void TB_ZorvaneTemplateWriter::SaveHeader(CPersistentStore& store, char const* signature,
                                          char const* versionString, UT_String const& copyright,
                                          UT_String const& artistName, unsigned int bodySize,
                                          CPersistentObjBase const* bmpList)
{
    store.WriteStringNull(signature);
    store.WriteStringNull(versionString);
    store << copyright << artistName;
    if (store.GetFileVersion() >= kBodySizeFrom)
    {
        store << bodySize << (bmpList != nullptr);
        if (bmpList)
            store.StoreObject(bmpList);
    }
}

void TB_ZorvaneTemplateWriter::SaveBody(CPersistentStore& store, CPersistentObjBase const* levelDescriptors,
                                        CPersistentObjBase const* levels)
{
    store.StoreObject(levelDescriptors);
    store.StoreObject(levels);
}

// The node.
TB_ZorvaneTemplate::TB_ZorvaneTemplate() = default;

TB_ZorvaneTemplate::TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name,
                                       UT_String const& artistName, UT_String const& copyright,
                                       std::string const& versionString, Bytes const& contents)
    : TB_TemplateNode(parent, name, eTemplateFile, contents, false), m_artistName(artistName),
      m_copyright(copyright), m_versionString(versionString)
{
    ExtractInfo();
}

TB_ZorvaneTemplate::TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, PL_FileSpec const& file)
    : TB_TemplateNode(parent, name, eTemplateFile, false)
{
    LoadTemplateFromDisk(file);
}

TB_ZorvaneTemplate::TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name,
                                       TB_ZorvaneTemplate& source)
    : TB_TemplateNode(parent, name, eTemplateFile, source, false), m_artistName(source.m_artistName),
      m_copyright(source.m_copyright), m_versionString(source.m_versionString), m_version(source.m_version),
      m_bitmapPaths(source.m_bitmapPaths)
{
}

TB_ZorvaneTemplate::TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, DD_DragObject& drag)
    : TB_TemplateNode(parent, name, eTemplateFile, false)
{
    Drop(drag);
}

TB_ZorvaneTemplate::~TB_ZorvaneTemplate()
{
    // The media object may outlive the node (the project holds it too): it must not call a node that is gone.
    if (m_media && m_media->GetTemplateNode() == this)
        m_media->NotifyNodeDeleted();
}

bool TB_ZorvaneTemplate::DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                       CAnimationSetObj* project) const
{
    DD_SharedCellsBankList banks;
    // Reading the contents may load them from the file and release them again: the node's state, not its
    // meaning.
    auto& self = const_cast<TB_ZorvaneTemplate&>(*this);
    // The scene's palettes start empty: the drawings bring the colours they were made with.
    DD_DropMode mode(DD_DropMode::eOverwrite);
    mode.m_updateColors = true;
    return DD_DropTemplateNodeUtil::DropTemplateSequence(
        self, scene, order, project, true, AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false, banks, mode);
}

AS_MediaObj* TB_ZorvaneTemplate::GetMediaObj(bool create, bool load)
{
    if (!m_media)
    {
        AS_MediaManager* manager = AS_MediaManager::GetInstance();
        if (!create || !manager)
            return nullptr;
        m_media = manager->FindOrAddTemplate(*this);
    }
    if (load)
    {
        m_media->LoadFirstTime();
        if (m_media->IsLoaded())
            ReleaseIfNotModified();
    }
    return m_media.get();
}

DD_DragFileDescriptor* TB_ZorvaneTemplate::CreateDragFileDescriptor() const
{
    return new DD_DragTemplateFileDescriptor();
}

void TB_ZorvaneTemplate::Drop(DD_DragObject& drag)
{
    auto* descriptors = dynamic_cast<DD_DragLevelDescriptorList*>(drag.GetDragObjectDescriptor());
    auto* levels = dynamic_cast<DD_DragLevelList*>(drag.GetDragDataObject());
    if (!descriptors || !levels)
        return;
    UT_String const section("Template");
    UT_String const artist = PR_Preferences::LoadUserPref(
        section, UT_String("name"), UT_String(QCoreApplication::translate("QObject", "No Name")));
    UT_String const copyright = PR_Preferences::LoadUserPref(
        section, UT_String("copyright"), UT_String(QCoreApplication::translate("QObject", "No Copyright")));
    WriteContents(descriptors, levels, drag.GetDragBmpList(), copyright, artist);
    SetModif(false);
    m_bitmapPaths = drag.GetDragBmpList() ? drag.GetDragBmpList()->GetBitmapPathList() : BitmapPaths();
}

void TB_ZorvaneTemplate::GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                                          std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                                          std::unique_ptr<DD_DragBmpList>& bmpList, int& version)
{
    levels.reset();
    descriptors.reset();
    bmpList.reset();
    AutoLoadFromFile();
    if (Bytes const* contents = GetContents())
    {
        // Read in place: a buffer stream only reads from what it is given (its writes do nothing), and the
        // contents stay until the reading is done; every thumbnail and drop reads a template this way.
        DB_BufferFile stream;
        stream.SetBuffer(const_cast<unsigned char*>(contents->data()),
                         static_cast<unsigned int>(contents->size()), false);
        // The drawings the levels carry view the contents rather than copy them, keeping them while they do.
        stream.SetKeeper(ShareContents());
        CPersistentStore store(&stream, false);
        try
        {
            TB_ZorvaneTemplateReader reader(store, TB_ZorvaneTemplateReader::eHeaderAndBody);
            if (reader.IsValid() && reader.GetLevelList(false) && reader.GetLevelDescriptorList(false))
            {
                levels.reset(reader.GetLevelList(true));
                descriptors.reset(reader.GetLevelDescriptorList(true));
                bmpList.reset(reader.GetBmpList(true));
                if (!bmpList)
                    bmpList = std::make_unique<DD_DragBmpList>();
                bmpList->m_templateFile = GetFileName().GetFilePath();
                bmpList->m_templateId = GetId();
            }
        }
        catch (DB_Exception const&)
        {
            levels.reset();
            descriptors.reset();
            bmpList.reset();
        }
        version = m_version;
    }
    ReleaseIfNotModified();
}

DD_DragObject* TB_ZorvaneTemplate::ConvertToDragObject()
{
    std::unique_ptr<DD_DragLevelList> levels;
    std::unique_ptr<DD_DragLevelDescriptorList> descriptors;
    std::unique_ptr<DD_DragBmpList> bmpList;
    int version = CPersistentStore::kCurrentVersion;
    GetDragLevelList(levels, descriptors, bmpList, version);
    if (!levels || !descriptors)
        return nullptr;
    auto descriptorList = std::make_unique<DD_DragObjectDescriptorList>();
    auto dataList = std::make_unique<DD_DragObjectDataList>();
    descriptorList->AddObjectDescriptor(descriptors.release(), true);
    dataList->AddData(levels.release(), true);
    descriptorList->AddObjectDescriptor(CreateDragFileDescriptor(), true);
    dataList->AddData(ConvertToDragFile(), true);
    return new DD_DragObject(dataList.release(), descriptorList.release(), bmpList.release(), version);
}

void TB_ZorvaneTemplate::SetProjectFolder(PL_FileSpec const& folder)
{
    ProjectFolder() = folder;
}

void TB_ZorvaneTemplate::Load(CPersistentStore& store)
{
    TB_TemplateNode::Load(store);
    if (store.IsStream1File())
        ExtractInfo();
}

UT_String TB_ZorvaneTemplate::GetArtistName()
{
    AutoLoadProperties();
    return m_artistName;
}

UT_String TB_ZorvaneTemplate::GetCopyright()
{
    AutoLoadProperties();
    return m_copyright;
}

std::string TB_ZorvaneTemplate::GetVersion()
{
    AutoLoadProperties();
    return m_versionString;
}

TB_Node* TB_ZorvaneTemplate::DuplicateNode()
{
    AutoLoadFromFile();
    TB_ZorvaneTemplate* copy = nullptr;
    if (Bytes const* contents = GetContents())
        copy = new TB_ZorvaneTemplate(GetParentNode(), GetName(), m_artistName, m_copyright, m_versionString,
                                      *contents);
    ReleaseIfNotModified();
    return copy;
}

void TB_ZorvaneTemplate::AutoLoadFromFile()
{
    if (!HasContents() && m_media && m_media->IsLoaded() && RecreateTemplateStore())
        return;
    TB_TemplateNode::AutoLoadFromFile();
}

void TB_ZorvaneTemplate::Store(CPersistentStore& store) const
{
    // Rewriting changes the node's bytes and header facts, not what it means.
    auto& self = const_cast<TB_ZorvaneTemplate&>(*this);
    if (m_media && m_media->IsLoaded())
        self.RecreateTemplateStore();
    else if (!store.IsStream1File())
        self.UpgradeOldTemplate();
    TB_TemplateNode::Store(store);
}

namespace
{

// The template written from the levels of a loaded media object's scene.
struct MediaLevels
{
    explicit MediaLevels(UT_String const& name, CDopeSheetObj& scene) : levels(name, scene.GetDopeSheetId())
    {
        DD_CellItrDragUtil::DragAllLevels(*scene.GetSPCompositionOrder(), DD_DragMode(),
                                          scene.GetDopeSheetId(), levels, descriptors, &bitmaps);
    }

    DD_DragLevelList levels;
    DD_DragLevelDescriptorList descriptors;
    DD_DragBmpList bitmaps;
};

} // namespace

bool TB_ZorvaneTemplate::RecreateTemplateStore()
{
    if (!m_media || !m_media->IsLoaded())
        return false;
    return RewriteFrom(*m_media);
}

bool TB_ZorvaneTemplate::RewriteFrom(AS_MediaObj const& media)
{
    CDopeSheetObj* scene = media.GetDopeSheet();
    if (!scene || !scene->GetSPCompositionOrder())
        return false;
    MediaLevels const parts(GetName(), *scene);
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    TB_ZorvaneTemplateWriter const writer(store, TB_Version::kSignature(), m_copyright, m_artistName,
                                          TB_Version::kVersionCurrent(), &parts.descriptors, &parts.levels,
                                          &parts.bitmaps);
    SetContents(std::make_unique<Bytes>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
    m_versionString = TB_Version::kVersionCurrent();
    m_version = CPersistentStore::kCurrentVersion;
    m_bitmapPaths = parts.bitmaps.GetBitmapPathList();
    return true;
}

bool TB_ZorvaneTemplate::UpgradeOldTemplate()
{
    try
    {
        AutoLoadProperties();
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    if (m_version < 1 || m_version >= CPersistentStore::kCurrentVersion)
        return false;
    if (m_media)
    {
        m_media->LoadFirstTime();
        return m_media->IsLoaded() && RecreateTemplateStore();
    }
    // The scene id only names the media's private scene, which lives for this rewrite.
    AS_MediaObj media(*this, AS_DopeSheetId(AS_MediaManager::kFirstSceneId));
    media.LoadFirstTime();
    return media.IsLoaded() && RewriteFrom(media);
}

bool TB_ZorvaneTemplate::ExtractInfo()
{
    Bytes const* contents = GetContents();
    if (contents && !contents->empty())
    {
        Bytes copy(*contents);
        DB_BufferFile stream;
        stream.SetBuffer(copy.data(), static_cast<unsigned int>(copy.size()), false);
        CPersistentStore store(&stream, false);
        try
        {
            TB_ZorvaneTemplateReader reader(store, TB_ZorvaneTemplateReader::eHeader);
            if (reader.IsValid())
            {
                if (DD_DragBmpList const* bmpList = reader.GetBmpList(false))
                    m_bitmapPaths = bmpList->GetBitmapPathList();
                m_version = reader.GetStoreVersion();
                m_artistName = reader.GetArtistName();
                m_copyright = reader.GetCopyright();
                m_versionString = reader.GetFileVersion();
                return true;
            }
        }
        catch (DB_Exception const&)
        {
        }
    }
    m_version = 0;
    return false;
}

bool TB_ZorvaneTemplate::LoadTemplateFromDisk(PL_FileSpec const& file)
{
    unsigned long long keep = 0;
    try
    {
        if (!file.IsFile())
            throw DB_Exception("not a file");
        DB_File stream;
        if (!stream.OpenForInput(file))
            throw DB_Exception("cannot open");
        CPersistentStore store(&stream, false);
        TB_ZorvaneTemplateReader const reader(store, TB_ZorvaneTemplateReader::eHeader);
        // Appended bitmaps are not held in memory: only header and body, bounded by the file's length.
        if (reader.IsValid() && reader.GetStoreVersion() >= kBodySizeFrom)
            keep = static_cast<unsigned long long>(stream.GetPos()) + reader.GetBodySize();
    }
    catch (DB_Exception const&)
    {
        UT_WarningMessage(Message("Unable to open template %S.\n[E1044]", file));
        return false;
    }
    if (ReadFileBytes(file, keep) && ExtractInfo())
        return true;
    DropContents();
    return false;
}

bool TB_ZorvaneTemplate::SaveTemplateToDisk(PL_FileSpec const& file)
{
    if (!TB_TemplateNode::SaveTemplateToDisk(file))
        return false;
    if (file.IsFile())
        return AppendBitmapsToTemplate(file, m_bitmapPaths);
    return true;
}

void TB_ZorvaneTemplate::WriteContents(CPersistentObjBase const* levelDescriptors,
                                       CPersistentObjBase const* levels, CPersistentObjBase const* bmpList,
                                       UT_String const& copyright, UT_String const& artistName)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    TB_ZorvaneTemplateWriter const writer(store, TB_Version::kSignature(), copyright, artistName,
                                          TB_Version::kVersionCurrent(), levelDescriptors, levels, bmpList);
    UpdateDataStore(Bytes(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength()));
    m_copyright = copyright;
    m_artistName = artistName;
    m_versionString = TB_Version::kVersionCurrent();
    m_version = CPersistentStore::kCurrentVersion;
}

bool TB_ZorvaneTemplate::AppendBitmapsToTemplate(PL_FileSpec const& file, BitmapPaths const& paths)
{
    if (!file.IsFile())
        return true;
    try
    {
        DB_File stream;
        if (!stream.OpenForAppend(file))
            throw DB_Exception("cannot append");
        CPersistentStore store(&stream, false);
        store << static_cast<unsigned int>(paths.size());
        UT_String const cache = UT_Cache::Instance()->GetPrivateCacheFolder();
        for (auto const& [key, value] : paths)
        {
            PL_FileSpec chosen;
            PL_FileSpec const byKey(key);
            PL_FileSpec inCache;
            TB_Names::JoinInFolder(PL_FileSpec(cache), byKey.GetName(true), inCache);
            for (PL_FileSpec const& candidate : {byKey, inCache, PL_FileSpec(value)})
                if (candidate.IsValid() && candidate.IsFile())
                {
                    chosen = candidate;
                    break;
                }
            Bytes bytes;
            bool found = false;
            if (chosen.IsValid() && IsEmbeddable(chosen))
            {
                DB_File input;
                if (input.OpenForInput(chosen))
                {
                    bytes.resize(input.Size());
                    if (!bytes.empty())
                        input.Read(bytes.data(), bytes.size());
                    found = true;
                }
            }
            store << (found ? chosen.GetName(true) : UT_String()) << static_cast<unsigned int>(bytes.size());
            if (!bytes.empty())
                store.StoreBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()));
        }
        if (!stream.Close())
            throw DB_Exception("cannot close");
        return true;
    }
    catch (DB_Exception const&)
    {
        UT_WarningMessage(Message("Unable to save template %S.\n[E1045]", file));
        return false;
    }
}

void TB_ZorvaneTemplate::ExtractBitmaps(CPersistentStore& store)
{
    DB_Stream* stream = store.GetStream();
    TB_ZorvaneTemplateReader const reader(store, TB_ZorvaneTemplateReader::eHeader);
    // Without a valid header what follows is no bitmap list.
    if (!reader.IsValid())
        return;
    if (store.GetFileVersion() < kBodySizeFrom)
        return;
    store.RequireBytes(reader.GetBodySize());
    stream->Seek(static_cast<long>(reader.GetBodySize()));
    if (stream->BytesLeft() == 0)
        return;
    PL_FileSpec const cache(UT_Cache::Instance()->GetPrivateCacheFolder());
    // Each entry takes at least its name's count and its length.
    unsigned int const count = store.ReadCount(8);
    for (unsigned int i = 0; i < count; ++i)
    {
        UT_String name;
        unsigned int length = 0;
        store >> name >> length;
        if (length == 0)
            continue;
        store.RequireBytes(length);
        if (PL_FileSpec::CreatePrivateFolder(cache) != 0)
            throw DB_Exception(UT_String(QCoreApplication::translate("QObject", "Cannot create a folder ")) +
                               cache.GetDisplayName());
        // The name comes from the file: one plain name, written only inside the cache folder, never over
        // an existing file.
        PL_FileSpec target;
        if (!TB_Names::JoinInFolder(cache, name, target) || target.EntryExists())
        {
            stream->Seek(static_cast<long>(length));
            continue;
        }
        Bytes bytes(length);
        store.LoadBuffer(bytes.data(), length);
        QFile out(target.GetFilePath().ToQString());
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (out.write(reinterpret_cast<char const*>(bytes.data()), length) != static_cast<qint64>(length))
        {
            out.close();
            out.remove();
            throw DB_Exception(UT_String(QCoreApplication::translate("QObject", "Cannot write ")) +
                               target.GetDisplayName());
        }
    }
}

void TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec const& file)
{
    if (!file.IsFile())
        return;
    try
    {
        DB_File stream;
        if (!stream.OpenForInput(file))
            throw DB_Exception("cannot open");
        CPersistentStore store(&stream, false);
        ExtractBitmaps(store);
    }
    catch (DB_Exception const&)
    {
        UT_WarningMessage(Message("Unable to save template %S.\n[E1046]", file));
    }
}

void TB_ZorvaneTemplate::ExtractBitmapsFromTemplate()
{
    Bytes const* contents = GetContents();
    if (!contents || contents->empty())
        return;
    Bytes copy(*contents);
    DB_BufferFile stream;
    stream.SetBuffer(copy.data(), static_cast<unsigned int>(copy.size()), false);
    CPersistentStore store(&stream, false);
    try
    {
        ExtractBitmaps(store);
    }
    catch (DB_Exception const&)
    {
        // Extraction from memory is best effort: the template file itself is the source the drop code uses.
    }
}
