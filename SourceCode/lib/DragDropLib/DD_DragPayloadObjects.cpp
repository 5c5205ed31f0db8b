#include "DD_DragPayloadObjects.h"

#include "CPersistentType.h"
#include "CTypeInfoRepository.h"

template <> unsigned short const CPersistentType<DD_DragDataStore>::s_id = 50;
template <> unsigned short const CPersistentType<DD_DragFrame>::s_id = 51;
template <> unsigned short const CPersistentType<DD_DragSequence>::s_id = 52;
template <> unsigned short const CPersistentType<DD_DragLevel>::s_id = 62;
template <> unsigned short const CPersistentType<DD_DragLevelList>::s_id = 66;
template <> unsigned short const CPersistentType<DD_DragObjectDataList>::s_id = 70;
template <> unsigned short const CPersistentType<DD_DragFile>::s_id = 71;
template <> unsigned short const CPersistentType<DD_DragOffset>::s_id = 75;
template <> unsigned short const CPersistentType<DD_DragBmpList>::s_id = 77;
static CPersistentType<DD_DragDataStore> s_dataStoreType("DragDataStore");
static CPersistentType<DD_DragFrame> s_frameType("DragFrame");
static CPersistentType<DD_DragSequence> s_sequenceType("DragSequence");
static CPersistentType<DD_DragLevel> s_levelType("DragLevel");
static CPersistentType<DD_DragLevelList> s_levelListType("DragLevelList");
static CPersistentType<DD_DragObjectDataList> s_dataListType("DragObjectDataList");
static CPersistentType<DD_DragFile> s_fileType("DragFile");
static CPersistentType<DD_DragOffset> s_offsetType("DragOffset");
static CPersistentType<DD_DragBmpList> s_bmpListType("DragBmpList");

namespace
{

// The type ids of the drag-and-drop classes.
constexpr unsigned short kFirstDragTypeId = 50;
constexpr unsigned short kLastDragTypeId = 80;
// Stream versions from which sequences and data stores carry their offset, and level lists their name and
// scene id.
constexpr int kOffsetVersion = 54;
constexpr int kLevelListNameVersion = 45;
constexpr int kLevelListSceneVersion = 51;
// Versions above every one written: frames read their ids only from these.
constexpr int kFrameDrawingIdVersion = 10002;
constexpr int kFrameTemplateIdVersion = 10004;

void StoreOffset(CPersistentStore& store, CPersistentObjBase const* offset)
{
    if (store.GetFileVersion() < kOffsetVersion)
        return;
    store << (offset != nullptr);
    if (offset)
        store.StoreObject(offset);
}

std::unique_ptr<CPersistentObjBase> LoadOffset(CPersistentStore& store)
{
    if (store.GetFileVersion() < kOffsetVersion)
        return nullptr;
    bool present = false;
    store >> present;
    if (!present)
        return nullptr;
    return std::unique_ptr<CPersistentObjBase>(DD_LoadPayloadObject(store));
}

} // namespace

CPersistentObjBase* DD_LoadPayloadObject(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    unsigned short id = 0;
    if (!CTypeInfoRepository::FindTypeId(object.get(), id) || id < kFirstDragTypeId || id > kLastDragTypeId)
        store.ThrowUnexpectedData();
    return object.release();
}

DD_DragOffset::~DD_DragOffset() = default;

void DD_DragOffset::Load(CPersistentStore& store)
{
    store >> m_startOffset;
}

void DD_DragOffset::Store(CPersistentStore& store) const
{
    store << m_startOffset;
}

DD_DragDataStore::DD_DragDataStore()
    : m_file(std::make_unique<DB_MemFile>()), m_store(std::make_unique<CPersistentStore>(m_file.get(), true))
{
}

DD_DragDataStore::DD_DragDataStore(unsigned char* bytes, unsigned int length) : DD_DragDataStore()
{
    if (bytes && length > 0)
        m_file->Write(bytes, length);
    m_file->Reset();
    delete[] bytes;
}

DD_DragDataStore::~DD_DragDataStore() = default;

void DD_DragDataStore::Store(CPersistentStore& store) const
{
    unsigned int const length = m_file->GetLength();
    store << length;
    if (length > 0)
        store.StoreBuffer(m_file->GetBuffer(), length);
    StoreOffset(store, m_offset.get());
    m_store->SetFileVersion(store.GetFileVersion());
}

void DD_DragDataStore::Load(CPersistentStore& store)
{
    // The stored form is a memory file's own (the length, then the bytes): the bytes are read once, straight
    // into a block of their size, and become the store's only once the offset after them has been read too.
    DB_MemFile loaded;
    loaded.Load(store);
    std::unique_ptr<CPersistentObjBase> offset = LoadOffset(store);
    m_file->Swap(loaded);
    m_file->Reset();
    m_offset = std::move(offset);
    m_store->SetFileVersion(store.GetFileVersion());
}

unsigned char* DD_DragDataStore::CloneStoreBuffer()
{
    unsigned int const length = m_file->GetLength();
    auto* bytes = new unsigned char[length > 0 ? length : 1];
    m_store->Rewind();
    if (length > 0)
        m_store->LoadBuffer(bytes, length);
    return bytes;
}

void DD_DragDataStore::SetOffset(CPersistentObjBase* offset)
{
    m_offset.reset(offset);
}

DD_DragFrame::DD_DragFrame(CPersistentObjBase* data, bool owned, UT_String const& label,
                           UT_Id const& drawingId, UT_Id const& templateId, UT_Id const& templateVersionId,
                           UT_String const& annotation)
    : m_data(data), m_owned(owned), m_label(label), m_annotation(annotation), m_drawingId(drawingId),
      m_templateId(templateId), m_templateVersionId(templateVersionId)
{
}

DD_DragFrame::~DD_DragFrame()
{
    if (m_owned)
        delete m_data;
}

void DD_DragFrame::Store(CPersistentStore& store) const
{
    store << (m_data == nullptr);
    if (m_data)
        store.StoreObject(m_data);
    store << m_label << m_annotation;
}

void DD_DragFrame::Load(CPersistentStore& store)
{
    bool absent = false;
    store >> absent;
    std::unique_ptr<CPersistentObjBase> data(absent ? nullptr : DD_LoadPayloadObject(store));
    UT_String label;
    UT_String annotation;
    store >> label >> annotation;
    UT_Id drawingId = m_drawingId;
    UT_Id templateId = m_templateId;
    UT_Id templateVersionId = m_templateVersionId;
    if (store.GetFileVersion() >= kFrameDrawingIdVersion)
        store >> drawingId;
    if (store.GetFileVersion() >= kFrameTemplateIdVersion)
        store >> templateId >> templateVersionId;
    if (m_owned)
        delete m_data;
    m_data = data.release();
    m_owned = m_data != nullptr;
    m_label = label;
    m_annotation = annotation;
    m_drawingId = drawingId;
    m_templateId = templateId;
    m_templateVersionId = templateVersionId;
}

DD_DragSequence::~DD_DragSequence() = default;

void DD_DragSequence::Store(CPersistentStore& store) const
{
    m_frames.Store(store);
    StoreOffset(store, m_offset.get());
}

void DD_DragSequence::Load(CPersistentStore& store)
{
    m_frames.Load(store, DD_LoadPayloadObject);
    m_offset = LoadOffset(store);
}

void DD_DragSequence::AddFrame(CPersistentObjBase* frame, bool owned)
{
    m_frames.Add(frame, frame ? owned : false);
}

int DD_DragSequence::CountFrames() const
{
    return m_frames.Count();
}

CPersistentObjBase* DD_DragSequence::GetFrame(unsigned int index) const
{
    return m_frames.Get(index);
}

CPersistentObjBase* DD_DragSequence::ChangeFrameOwnership(unsigned int index, bool owned)
{
    return m_frames.ChangeOwnership(index, owned, false);
}

DD_DragLevel::~DD_DragLevel()
{
    if (m_ownsProperties)
        delete m_properties;
}

void DD_DragLevel::SetProperties(CPersistentObjBase* properties, bool owned)
{
    if (m_ownsProperties && properties != m_properties)
        delete m_properties;
    m_properties = properties;
    m_ownsProperties = owned;
}

void DD_DragLevel::AddSequence(long, CPersistentObjBase* sequence, bool owned)
{
    m_sequences.Add(sequence, sequence ? owned : false);
}

void DD_DragLevel::Store(CPersistentStore& store) const
{
    store << (m_properties == nullptr);
    if (m_properties)
        store.StoreObject(m_properties);
    m_sequences.Store(store);
}

void DD_DragLevel::Load(CPersistentStore& store)
{
    bool absent = false;
    store >> absent;
    std::unique_ptr<CPersistentObjBase> properties(absent ? nullptr : DD_LoadPayloadObject(store));
    m_sequences.Load(store, DD_LoadPayloadObject);
    SetProperties(properties.release(), true);
}

DD_DragLevelList::~DD_DragLevelList() = default;

void DD_DragLevelList::Store(CPersistentStore& store) const
{
    m_levels.Store(store);
    store << m_name << m_sceneId.GetId();
}

void DD_DragLevelList::Load(CPersistentStore& store)
{
    m_levels.Load(store, DD_LoadTypedObject<DD_DragLevel>);
    if (store.GetFileVersion() >= kLevelListNameVersion)
        store >> m_name;
    if (store.GetFileVersion() >= kLevelListSceneVersion)
    {
        int scene = -1;
        store >> scene;
        m_sceneId = AS_DopeSheetId(scene);
    }
}

void DD_DragLevelList::AddLevel(DD_DragLevel* level, bool owned)
{
    m_levels.Add(level, owned);
}

int DD_DragLevelList::CountLevel() const
{
    return m_levels.Count();
}

DD_DragLevel* DD_DragLevelList::GetLevel(unsigned int index) const
{
    return m_levels.Get(index);
}

DD_DragLevel* DD_DragLevelList::ChangeOwnership(unsigned int index, bool owned)
{
    return m_levels.ChangeOwnership(index, owned, true);
}

DD_DragObjectDataList::~DD_DragObjectDataList() = default;

void DD_DragObjectDataList::Store(CPersistentStore& store) const
{
    m_data.Store(store);
}

void DD_DragObjectDataList::Load(CPersistentStore& store)
{
    m_data.Load(store, DD_LoadPayloadObject);
}

void DD_DragObjectDataList::AddData(CPersistentObjBase* data, bool owned)
{
    m_data.Add(data, owned);
}

int DD_DragObjectDataList::CountData() const
{
    return m_data.Count();
}

CPersistentObjBase* DD_DragObjectDataList::GetData(unsigned int index) const
{
    return m_data.Get(index);
}

CPersistentObjBase* DD_DragObjectDataList::ChangeOwnership(unsigned int index, bool owned)
{
    return m_data.ChangeOwnership(index, owned, false);
}

DD_DragFile::~DD_DragFile() = default;

void DD_DragFile::Store(CPersistentStore& store) const
{
    store << m_guid << m_name;
}

void DD_DragFile::Load(CPersistentStore& store)
{
    store >> m_guid >> m_name;
}

DD_DragBmpList::~DD_DragBmpList() = default;

void DD_DragBmpList::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_paths.size());
    for (auto const& [key, value] : m_paths)
        store << key << value;
    store << m_templateFile;
}

void DD_DragBmpList::Load(CPersistentStore& store)
{
    // Each pair is at least two empty strings of four bytes.
    unsigned int const count = store.ReadCount(8);
    std::map<UT_String, UT_String> paths;
    for (unsigned int i = 0; i < count; ++i)
    {
        UT_String key;
        UT_String value;
        store >> key >> value;
        paths[key] = value;
    }
    UT_String templateFile;
    store >> templateFile;
    m_paths = std::move(paths);
    m_templateFile = templateFile;
}
