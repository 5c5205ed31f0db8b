#pragma once
// The type ids of every stored class of the program. Only the 16-bit id is ever written, so this table is
// part of every file format: an id, once given, never changes or moves to another class. Each class still
// defines its id next to its own registration; this table is the one place where the whole assignment can be
// read and checked.

#include <span>
#include <string>

struct DB_PersistentTypeEntry
{
    unsigned short id;
    char const* className;
    // The name the class registers under; null for the one class registered without a name.
    char const* registeredName;
};

// Ordered by id.
std::span<DB_PersistentTypeEntry const> DB_GetPersistentTypeTable();
// The entry of an id, or null for an id that belongs to no class.
DB_PersistentTypeEntry const* DB_FindPersistentTypeEntry(unsigned short id);

// Checks one registered id against the table: the id has an entry, the class registered under it is the class
// of the entry (by its run-time name), under the entry's registered name, and the object its factory makes
// maps back to the id. Answers what is wrong, or an empty text when nothing is.
std::string DB_CheckRegisteredType(unsigned short id);
