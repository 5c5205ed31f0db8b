#pragma once
// Checks for what the colour classes read from untrusted bytes: counts bounded by the bytes that remain, and
// values outside their range reported with the persistence layer's "unexpected data" message.

class CPersistentStore;

// Reads a 32-bit count and fails like a read past the end of the stream when it is negative or when count
// items of at least minBytesPerItem bytes each cannot remain in the stream.
int CM_ReadCount(CPersistentStore& store, unsigned long long minBytesPerItem);

// Throws the DB_Exception "Unexpected data found while reading <stream>.\n[E1026]".
[[noreturn]] void CM_ThrowUnexpectedData(CPersistentStore& store);
