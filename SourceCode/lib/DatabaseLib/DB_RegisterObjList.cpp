#include "DB_RegisterObjList.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "CTypeInfoRepository.h"
#include "DB_Exception.h"

#include <typeinfo>

#include <algorithm>

DB_RegisterObjList::DB_RegisterObjList()
{
    Clear();
}

void DB_RegisterObjList::StoreRegisteredObj(CPersistentObjBase* object, CPersistentStore& store)
{
    unsigned short typeId = 0;
    if (!IsRegistered(object) && !CTypeInfoRepository::FindTypeId(object, typeId))
        throw DB_Exception(UT_String("Unable to write to file: the class ") +
                           UT_String(typeid(*object).name()) + UT_String(" has no stored form"));
    if (!BeginStoreShared(object, store))
        return;
    store.StoreObject(object);
    RegisterStore(object);
}

bool DB_RegisterObjList::BeginStoreShared(CPersistentObjBase const* object, CPersistentStore& store)
{
    unsigned int index = 0;
    if (GetRegisteredIdStore(const_cast<CPersistentObjBase*>(object), index))
    {
        store << kReference << index;
        return false;
    }
    store << kFullObject;
    return true;
}

CPersistentObjBase* DB_RegisterObjList::LoadRegisteredObj(CPersistentStore& store)
{
    unsigned short marker = 0;
    store >> marker;
    if (marker == kReference)
        return LoadRegisteredObjReference(store);
    CPersistentObjBase* object = store.LoadDynamic();
    RegisterLoad(object);
    return object;
}

CPersistentObjBase* DB_RegisterObjList::LoadRegisteredObjReference(CPersistentStore& store)
{
    unsigned int index = 0;
    store >> index;
    return static_cast<CPersistentObjBase*>(GetRegisteredObj(index));
}

unsigned int DB_RegisterObjList::RegisterStore(void* object)
{
    m_stored.emplace(object, static_cast<unsigned int>(m_stored.size()));
    return static_cast<unsigned int>(m_stored.size() - 1);
}

bool DB_RegisterObjList::ReplaceRegisteredObject(unsigned int index, void* object)
{
    if (index >= m_loaded.size())
        return false;
    m_loaded[index] = object;
    return true;
}

bool DB_RegisterObjList::GetRegisteredIdStore(void* object, unsigned int& index) const
{
    auto const it = m_stored.find(object);
    if (it == m_stored.end())
        return false;
    index = it->second;
    return true;
}

bool DB_RegisterObjList::GetRegisteredIdLoad(void* object, unsigned int& index) const
{
    auto const it = std::find(m_loaded.begin(), m_loaded.end(), object);
    if (it == m_loaded.end())
        return false;
    index = static_cast<unsigned int>(it - m_loaded.begin());
    return true;
}

bool DB_RegisterObjList::IsRegistered(void* object) const
{
    return m_stored.count(object) != 0;
}

void DB_RegisterObjList::Clear()
{
    m_stored.clear();
    m_loaded.clear();
    m_stored.emplace(nullptr, 0u);
    m_loaded.push_back(nullptr);
}
