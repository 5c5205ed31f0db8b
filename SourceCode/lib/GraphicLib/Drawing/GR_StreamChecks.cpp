#include "GR_StreamChecks.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"

#include <QCoreApplication>

#include <cmath>

namespace
{
// Markers before a shared object, as the store's table writes them.
constexpr unsigned short kReference = 0;
constexpr unsigned short kFullObject = 1;
} // namespace

unsigned int GR_ReadCount(CPersistentStore& store, unsigned long long minBytesPerItem)
{
    unsigned int count = 0;
    store >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * minBytesPerItem);
    return count;
}

void GR_ThrowUnexpectedData(CPersistentStore& store)
{
    throw DB_Exception(
        UT_String(QCoreApplication::translate("QObject", "Unexpected data found while reading")) +
        UT_String(" ") + store.GetStreamName() + UT_String(".\n[E1026]"));
}

double GR_ReadFinite(CPersistentStore& store)
{
    double value = 0.0;
    store >> value;
    if (!std::isfinite(value))
        GR_ThrowUnexpectedData(store);
    return value;
}

bool GR_BeginStoreShared(CPersistentStore& store, CPersistentObjBase const* object)
{
    DB_RegisterObjList& table = store.GetRegisteredObjList();
    unsigned int index = 0;
    auto* key = const_cast<CPersistentObjBase*>(object);
    if (table.GetRegisteredIdStore(key, index))
    {
        store << kReference << index;
        return false;
    }
    store << kFullObject;
    return true;
}

void GR_EndStoreShared(CPersistentStore& store, CPersistentObjBase const* object)
{
    store.GetRegisteredObjList().RegisterStore(const_cast<CPersistentObjBase*>(object));
}

bool GR_BeginLoadShared(CPersistentStore& store, CPersistentObjBase*& existing)
{
    existing = nullptr;
    unsigned short marker = 0;
    store >> marker;
    if (marker == kFullObject)
        return true;
    if (marker != kReference)
        GR_ThrowUnexpectedData(store);
    unsigned int index = 0;
    store >> index;
    // Every entry of the tables our drawings read through is a stored object (typed or not).
    existing = static_cast<CPersistentObjBase*>(store.GetRegisteredObjList().GetRegisteredObj(index));
    if (index != 0 && !existing)
        GR_ThrowUnexpectedData(store);
    return false;
}

void GR_EndLoadShared(CPersistentStore& store, CPersistentObjBase* object)
{
    store.GetRegisteredObjList().RegisterLoad(object);
}
