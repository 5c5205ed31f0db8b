#include "CPersistentObjBase.h"

#include "CPersistentStore.h"

CPersistentObjBase::~CPersistentObjBase() = default;

void CPersistentObjBase::LoadObject(CPersistentStore& store)
{
    store.LoadObject(this);
}

void CPersistentObjBase::StoreObject(CPersistentStore& store) const
{
    store.StoreObject(this);
}

CPersistentObjBase* CPersistentObjBase::LoadDynamic(CPersistentStore& store)
{
    return store.LoadDynamic();
}
