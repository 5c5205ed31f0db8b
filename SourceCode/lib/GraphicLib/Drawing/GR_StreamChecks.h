#pragma once
// Checks for what the drawing classes read from untrusted bytes: counts bounded by the bytes that remain,
// values outside their range reported with the persistence layer's "unexpected data" message, and the
// sharing of objects through the store's table of shared objects.

class CPersistentObjBase;
class CPersistentStore;

// Reads a 32-bit unsigned count and fails like a read past the end of the stream unless count items of at
// least minBytesPerItem bytes each can still be read.
unsigned int GR_ReadCount(CPersistentStore& store, unsigned long long minBytesPerItem);

// Throws the DB_Exception "Unexpected data found while reading <stream>.\n[E1026]".
[[noreturn]] void GR_ThrowUnexpectedData(CPersistentStore& store);

// Reads a double and fails with the "unexpected data" message unless it is a finite number: a placement or
// size that is not a number would carry into every box and hit test.
double GR_ReadFinite(CPersistentStore& store);

// Objects that several owners share but that have no type id of their own (path data) go through the store's
// shared-object table with the same markers as typed shared objects: the 16-bit 1 and the object's fields
// the first time, the 16-bit 0 and the 32-bit index afterwards.
// Answers true when the caller must now write the object's fields.
bool GR_BeginStoreShared(CPersistentStore& store, CPersistentObjBase const* object);
// Call once the fields are written, so that later references find the object.
void GR_EndStoreShared(CPersistentStore& store, CPersistentObjBase const* object);

// Reads a marker: true when the fields of a new object follow (read them, then GR_EndLoadShared), false when
// it was a reference, answered in `existing` (null for the null index).
bool GR_BeginLoadShared(CPersistentStore& store, CPersistentObjBase*& existing);
void GR_EndLoadShared(CPersistentStore& store, CPersistentObjBase* object);
