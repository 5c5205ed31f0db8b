#pragma once
// Registration of a stored class: its fixed 16-bit type id and a factory for reading objects by id.
//
// Each stored class has exactly one static registration object in its own source file, next to the
// definition of its id, so that the registry is complete before main runs:
//
//     template <> unsigned short const CPersistentType<DB_MemFile>::s_id = 600;
//     static CPersistentType<DB_MemFile> s_memFileType("DB_MemFile");
//
// Other sources that need the id as a constant declare the specialisation in the class's header:
//
//     template <> unsigned short const CPersistentType<DB_MemFile>::s_id;

#include "CTypeInfoRepository.h"

#include <typeinfo>

class CPersistentObjBase;

class CPersistentTypeBase
{
public:
    // A new default-constructed object of the class.
    virtual CPersistentObjBase* CreateObject() = 0;
    virtual unsigned short GetTypeId() const = 0;

protected:
    // Registrations are static objects, never deleted through this base.
    ~CPersistentTypeBase() = default;
};

template <class T> class CPersistentType final : public CPersistentTypeBase
{
public:
    static unsigned short const s_id;

    // name may be null for a class registered without a name.
    explicit CPersistentType(char const* name)
    {
        CTypeInfoRepository::RegisterClassInfo(name, s_id, typeid(T), this);
    }
    CPersistentType(CPersistentType const&) = delete;
    CPersistentType& operator=(CPersistentType const&) = delete;

    CPersistentObjBase* CreateObject() override { return new T(); }
    unsigned short GetTypeId() const override { return s_id; }
};
