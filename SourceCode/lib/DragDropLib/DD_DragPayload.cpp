#include "DD_DragPayload.h"

#include "CPersistentStore.h"
#include "DB_FileIO.h"
#include "DB_MemFile.h"
#include "DD_DragObject.h"
#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayloadObjects.h"

DD_DragPayload::Head::Head() = default;
DD_DragPayload::Head::Head(Head&&) noexcept = default;
DD_DragPayload::Head& DD_DragPayload::Head::operator=(Head&&) noexcept = default;
DD_DragPayload::Head::~Head() = default;

namespace
{

// The two oldest layouts are only read: a drag object that still carries one is written in the current one.
int PayloadVersion(int dataVersion)
{
    return dataVersion == 30 || dataVersion == 31 ? CPersistentStore::kCurrentVersion : dataVersion;
}

void ReadVector(CPersistentStore& store, VS_Vector& v)
{
    v.x = static_cast<float>(store.ReadFinite());
    v.y = static_cast<float>(store.ReadFinite());
    v.z = static_cast<float>(store.ReadFinite());
}

void WriteVector(CPersistentStore& store, VS_Vector const& v)
{
    store << static_cast<double>(v.x) << static_cast<double>(v.y) << static_cast<double>(v.z);
}

DD_DragPayload::Head ReadHeadFrom(CPersistentStore& store)
{
    DD_DragPayload::Head head;
    store >> head.senderMode;
    store >> head.version;
    if (!DB_FileIO::IsVersionSupported(head.version))
        store.ThrowUnexpectedData();
    store.SetFileVersion(head.version);
    if (head.version >= DD_DragPayload::kBitmapListVersion)
    {
        bool present = false;
        store >> present;
        if (present)
            head.bmpList.reset(DD_LoadTypedObject<DD_DragBmpList>(store));
    }
    ReadVector(store, head.previewMin);
    ReadVector(store, head.previewMax);
    store >> head.guid;
    head.descriptor.reset(DD_LoadTypedObject<DD_DragObjectDescriptor>(store));
    return head;
}

void LoadBytes(DB_MemFile& file, QByteArray const& bytes)
{
    if (!bytes.isEmpty())
        file.Write(bytes.constData(), static_cast<unsigned long>(bytes.size()));
    file.Reset();
}

} // namespace

QByteArray DD_DragPayload::Write(DD_DropMode const& mode, DD_DragObject const& object,
                                 VS_Vector const& previewMin, VS_Vector const& previewMax, UT_Id const& guid)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    int const version = PayloadVersion(object.GetDataVersion());
    store << mode;
    store << version;
    store.SetFileVersion(version);
    if (version >= kBitmapListVersion)
    {
        DD_DragBmpList const* bmpList = object.GetDragBmpList();
        store << (bmpList != nullptr);
        if (bmpList)
            store.StoreObject(bmpList);
    }
    WriteVector(store, previewMin);
    WriteVector(store, previewMax);
    store << guid;
    // A drag always carries a descriptor and a data object; a bare root descriptor and an empty data list
    // stand in for missing ones so that every reader finds the typed objects it expects.
    DD_DragObjectDescriptor const rootDescriptor;
    DD_DragObjectDataList const emptyData;
    DD_DragObjectDescriptor const* descriptor = object.GetDragObjectDescriptor();
    store.StoreObject(descriptor ? descriptor : &rootDescriptor);
    CPersistentObjBase const* data = object.GetDragDataObject();
    store.StoreObject(data ? data : &emptyData);
    return QByteArray(reinterpret_cast<char const*>(file.GetBuffer()),
                      static_cast<qsizetype>(file.GetLength()));
}

DD_DragPayload::Head DD_DragPayload::ReadHead(QByteArray const& bytes)
{
    DB_MemFile file;
    LoadBytes(file, bytes);
    CPersistentStore store(&file, true);
    return ReadHeadFrom(store);
}

CPersistentObjBase* DD_DragPayload::ReadDataObject(QByteArray const& bytes, int version)
{
    DB_MemFile file;
    LoadBytes(file, bytes);
    CPersistentStore store(&file, true);
    Head const head = ReadHeadFrom(store);
    if (head.version != version)
        store.ThrowUnexpectedData();
    return DD_LoadPayloadObject(store);
}
