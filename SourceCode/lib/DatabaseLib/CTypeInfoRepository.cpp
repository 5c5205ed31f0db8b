#include "CTypeInfoRepository.h"

#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"

namespace
{

// Each table is made on first use, so that registrations from static constructors in any order find it ready.
std::map<unsigned short, CPersistentTypeBase*>& IdTable()
{
    static std::map<unsigned short, CPersistentTypeBase*> table;
    return table;
}

std::map<std::string, unsigned short>& TypeTable()
{
    static std::map<std::string, unsigned short> table;
    return table;
}

std::map<std::string, unsigned short>& NameTable()
{
    static std::map<std::string, unsigned short> table;
    return table;
}

// Bytes that follow an unknown type id and are skipped before the failure is reported.
constexpr unsigned int kUnknownTypeSkip = 10;

} // namespace

void CTypeInfoRepository::RegisterClassInfo(char const* name, unsigned short id, std::type_info const& type,
                                            CPersistentTypeBase* registration)
{
    IdTable().emplace(id, registration);
    TypeTable().emplace(type.name(), id);
    if (name)
        NameTable().emplace(name, id);
}

CPersistentTypeBase* CTypeInfoRepository::GetPersistentType(CPersistentStore& store)
{
    unsigned short id = 0;
    store >> id;
    if (CPersistentTypeBase* type = FindPersistentType(id))
        return type;
    unsigned char skipped[kUnknownTypeSkip];
    store.LoadBuffer(skipped, kUnknownTypeSkip);
    return nullptr;
}

bool CTypeInfoRepository::MarkInstance(CPersistentStore& store, CPersistentObjBase const* object)
{
    unsigned short id = 0;
    if (!FindTypeId(object, id))
        return false;
    store << id;
    return true;
}

bool CTypeInfoRepository::VerifyInstance(CPersistentStore& store, CPersistentObjBase* object)
{
    unsigned short stored = 0;
    store >> stored;
    unsigned short id = 0;
    return FindTypeId(object, id) && id == stored;
}

CPersistentTypeBase* CTypeInfoRepository::FindPersistentType(unsigned short id)
{
    auto const& table = IdTable();
    auto const it = table.find(id);
    return it == table.end() ? nullptr : it->second;
}

bool CTypeInfoRepository::FindTypeId(std::type_info const& type, unsigned short& id)
{
    auto const& table = TypeTable();
    auto const it = table.find(type.name());
    if (it == table.end())
        return false;
    id = it->second;
    return true;
}

bool CTypeInfoRepository::FindTypeId(CPersistentObjBase const* object, unsigned short& id)
{
    return object && FindTypeId(typeid(*object), id);
}

std::vector<unsigned short> CTypeInfoRepository::GetRegisteredIds()
{
    std::vector<unsigned short> ids;
    for (auto const& entry : IdTable())
        ids.push_back(entry.first);
    return ids;
}

std::map<std::string, unsigned short> CTypeInfoRepository::GetRegisteredNames()
{
    return NameTable();
}
