#include "PersistentTestTypes.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_Exception.h"

using namespace persist_test;

template <> unsigned short const CPersistentType<Leaf>::s_id = kLeafId;
template <> unsigned short const CPersistentType<Holder>::s_id = kHolderId;
template <> unsigned short const CPersistentType<Failing>::s_id = kFailingId;
template <> unsigned short const CPersistentType<Nest>::s_id = kNestId;
template <> unsigned short const CPersistentType<OtherLeaf>::s_id = kOtherLeafId;
template <> unsigned short const CPersistentType<ContextProbe>::s_id = kContextProbeId;

static CPersistentType<Leaf> s_leafType("TestLeaf");
static CPersistentType<Holder> s_holderType("TestHolder");
static CPersistentType<Failing> s_failingType("TestFailing");
static CPersistentType<Nest> s_nestType(nullptr);
static CPersistentType<OtherLeaf> s_otherLeafType("TestOtherLeaf");
static CPersistentType<ContextProbe> s_probeType("TestContextProbe");

bool persist_test::IsFixtureId(unsigned short id)
{
    return id >= kLeafId && id <= kContextProbeId;
}

int Leaf::s_live = 0;
int Failing::s_live = 0;

Leaf::Leaf()
{
    ++s_live;
}

Leaf::Leaf(int v, UT_String const& l) : value(v), label(l)
{
    ++s_live;
}

Leaf::~Leaf()
{
    --s_live;
}

void Leaf::Load(CPersistentStore& store)
{
    store >> value >> label;
}

void Leaf::Store(CPersistentStore& store) const
{
    store << value << label;
}

void OtherLeaf::Load(CPersistentStore& store)
{
    store >> value;
}

void OtherLeaf::Store(CPersistentStore& store) const
{
    store << value;
}

void Holder::Load(CPersistentStore& store)
{
    CPersistentObjBase* a = store.LoadRegisteredObj();
    first = dynamic_cast<Leaf*>(a);
    CPersistentObjBase* b = store.LoadRegisteredObj();
    second = dynamic_cast<Leaf*>(b);
}

void Holder::Store(CPersistentStore& store) const
{
    store.StoreRegisteredObj(first.get());
    store.StoreRegisteredObj(second.get());
}

Failing::Failing()
{
    ++s_live;
}

Failing::~Failing()
{
    --s_live;
}

void Failing::Load(CPersistentStore& store)
{
    int ignored = 0;
    store >> ignored;
    throw DB_Exception("broken on purpose");
}

void Failing::Store(CPersistentStore& store) const
{
    store << 0;
}

void Nest::Load(CPersistentStore& store)
{
    bool hasChild = false;
    store >> hasChild;
    if (hasChild)
    {
        std::unique_ptr<CPersistentObjBase> loaded(store.LoadDynamic());
        if (auto* nest = dynamic_cast<Nest*>(loaded.get()))
        {
            loaded.release();
            child.reset(nest);
        }
    }
}

void Nest::Store(CPersistentStore& store) const
{
    store << static_cast<bool>(child);
    if (child)
        store.StoreObject(child.get());
}

int Nest::Depth() const
{
    int depth = 1;
    for (Nest const* n = child.get(); n; n = n->child.get())
        ++depth;
    return depth;
}

void ContextProbe::Load(CPersistentStore& store)
{
    unsigned char marker = 0;
    store >> marker;
    palettes = store.GetPalettes();
    scene = store.GetDopeSheetId().GetId();
    selfContained = store.IsStream1File();
    version = store.GetFileVersion();
    system = store.IsSystem();
}

void ContextProbe::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned char>(0x5A);
    palettes = store.GetPalettes();
    scene = store.GetDopeSheetId().GetId();
    selfContained = store.IsStream1File();
}

void Unregistered::Load(CPersistentStore& store)
{
    int ignored = 0;
    store >> ignored;
}

void Unregistered::Store(CPersistentStore& store) const
{
    store << 42;
}
