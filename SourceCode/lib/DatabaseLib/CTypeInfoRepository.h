#pragma once
// The registry of stored classes: type id to factory, run-time class to type id, registered name to id.

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

class CPersistentObjBase;
class CPersistentStore;
class CPersistentTypeBase;

class CTypeInfoRepository
{
public:
    CTypeInfoRepository() = delete;

    // A second registration with an id, class or name already present leaves the first entry in place.
    static void RegisterClassInfo(char const* name, unsigned short id, std::type_info const& type,
                                  CPersistentTypeBase* registration);

    // Reads a type id and answers its registration; for an unknown id the ten bytes that follow are read and
    // discarded and the answer is null.
    static CPersistentTypeBase* GetPersistentType(CPersistentStore& store);
    // Writes the id of the object's class and answers true; writes nothing for an unregistered class.
    static bool MarkInstance(CPersistentStore& store, CPersistentObjBase const* object);
    // Reads an id and answers whether the object's class is registered with exactly that id.
    static bool VerifyInstance(CPersistentStore& store, CPersistentObjBase* object);

    // Lookups that read nothing.
    static CPersistentTypeBase* FindPersistentType(unsigned short id);
    static bool FindTypeId(std::type_info const& type, unsigned short& id);
    static bool FindTypeId(CPersistentObjBase const* object, unsigned short& id);
    // Every registered id in increasing order, and the registered names with their ids.
    static std::vector<unsigned short> GetRegisteredIds();
    static std::map<std::string, unsigned short> GetRegisteredNames();
};
