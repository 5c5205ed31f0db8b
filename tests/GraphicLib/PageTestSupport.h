#pragma once
// Helpers of the pen and page tests: objects to bytes and back through a real typed object stream, golden
// bytes as hex text, and the sweep that feeds every truncated and damaged copy of a stream to a reader.

#include "ByteTestSupport.h"

#include <functional>
#include <string>
#include <vector>

class CPersistentObjBase;
class CPersistentStore;

namespace pagetest
{

using Bytes = std::vector<unsigned char>;

using test_support::FailureOf;
using test_support::Hex;
using test_support::ToHex;

// The object's fields alone (Store), or its type id and fields (StoreObject), at the current version in a
// store of the given kind.
Bytes StoreFields(CPersistentObjBase const& object, bool selfContained = false);
Bytes StoreTagged(CPersistentObjBase const& object, bool selfContained = false);

// Runs reader on a store over the bytes; the store reads the current version.
void ReadFrom(Bytes const& bytes, std::function<void(CPersistentStore&)> const& reader,
              bool selfContained = false);

// Every strict prefix must fail with DB_Exception; every copy with one byte replaced (by each of a few
// patterns) must either read or fail with DB_Exception. Answers how many damaged copies were read.
int SweepDamage(Bytes const& bytes, std::function<void(CPersistentStore&)> const& reader,
                bool selfContained = false);

} // namespace pagetest
