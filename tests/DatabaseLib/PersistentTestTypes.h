#pragma once
// Small stored classes for the tests of the typed object stream. Their ids lie above 600, where no class of
// the program has one.

#include "ByteTestSupport.h"
#include "CPersistentObjBase.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <memory>

class DB_ColorContext;

namespace persist_test
{

inline constexpr unsigned short kLeafId = 31001;
inline constexpr unsigned short kHolderId = 31002;
inline constexpr unsigned short kFailingId = 31003;
inline constexpr unsigned short kNestId = 31004;
inline constexpr unsigned short kOtherLeafId = 31005;
inline constexpr unsigned short kContextProbeId = 31006;

bool IsFixtureId(unsigned short id);

// Golden bytes as hex text, what a memory stream holds, the message of a stream error.
using test_support::Bytes;
using test_support::FailureOf;
using test_support::Hex;
using test_support::ToHex;

// A number and a text.
class Leaf : public CPersistentObjBase, public UT_ShareBase
{
public:
    Leaf();
    Leaf(int value, UT_String const& label);
    ~Leaf() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    int value = 0;
    UT_String label;
    static int s_live;
};

// Another class with the same fields, to be mistaken for a Leaf.
class OtherLeaf : public CPersistentObjBase
{
public:
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    int value = 0;
};

// Two shared leaves, possibly the same one, possibly null.
class Holder : public CPersistentObjBase, public UT_ShareBase
{
public:
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    UT_SharedPtr<Leaf> first;
    UT_SharedPtr<Leaf> second;
};

// Reads one number and then fails.
class Failing : public CPersistentObjBase
{
public:
    Failing();
    ~Failing() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    static int s_live;
};

// A chain: a flag, then (when set) the child as a typed object.
class Nest : public CPersistentObjBase
{
public:
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    int Depth() const;

    std::unique_ptr<Nest> child;
};

// Records the colour context that the store offers while storing and loading; stores one byte.
class ContextProbe : public CPersistentObjBase
{
public:
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    mutable DB_ColorContext* palettes = nullptr;
    mutable int scene = -2;
    mutable bool selfContained = true;
    int version = 0;
    bool system = false;
};

// Never registered.
class Unregistered : public CPersistentObjBase
{
public:
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
};

} // namespace persist_test
