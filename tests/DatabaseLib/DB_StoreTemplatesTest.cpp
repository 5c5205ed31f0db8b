#include "DB_StoreTemplates.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "PersistentTestTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace db_store_templates_test
{

using namespace persist_test;

namespace
{

template <class T> void DeleteAll(std::vector<T*>& v)
{
    for (T* p : v)
        delete p;
    v.clear();
}

} // namespace

TEST(DB_StoreTemplates, VectorsOfTypedObjectsKeepOnlyTheirClass)
{
    Leaf a(1, UT_String("a"));
    Leaf b(2, UT_String());
    std::vector<Leaf*> const leaves = {&a, &b};
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    DB_StoreDynamicVector(out, leaves);
    EXPECT_EQ(ToHex(Bytes(memory)), ToHex(Hex("02 00 00 00 | 19 79 01 00 00 00 01 00 00 00 61 00"
                                              "| 19 79 02 00 00 00 00 00 00 00")));
    // An element of another class reads back as null in its place.
    DB_MemFile mixed;
    CPersistentStore mixedOut(&mixed, true);
    OtherLeaf other;
    mixedOut << 3;
    mixedOut.StoreObject(&a);
    mixedOut.StoreObject(&other);
    mixedOut.StoreObject(&b);

    int const live = Leaf::s_live;
    CPersistentStore in(&mixed, true);
    std::vector<Leaf*> loaded;
    DB_LoadDynamicVector(in, loaded);
    ASSERT_EQ(loaded.size(), 3u);
    ASSERT_TRUE(loaded[0] && loaded[2]);
    EXPECT_EQ(loaded[0]->label, UT_String("a"));
    EXPECT_EQ(loaded[1], nullptr);
    EXPECT_EQ(loaded[2]->value, 2);
    DeleteAll(loaded);
    EXPECT_EQ(Leaf::s_live, live);
}

TEST(DB_StoreTemplates, PlainVectorsCarryNoTypeIds)
{
    Leaf a(7, UT_String());
    std::vector<Leaf*> const leaves = {&a};
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    DB_StoreVector(out, leaves);
    EXPECT_EQ(Bytes(memory), Hex("01 00 00 00 | 07 00 00 00 00 00 00 00"));
}

TEST(DB_StoreTemplates, ContainerCountsAreBoundedByTheBytesLeft)
{
    for (char const* bytes : {"FF FF FF 7F 19 79", "FF FF FF FF", "02 00 00 00 19 79"})
    {
        auto data = Hex(bytes);
        DB_BufferFile buffer;
        buffer.SetBuffer(data.data(), static_cast<unsigned int>(data.size()), false);
        CPersistentStore in(&buffer, true);
        std::vector<Leaf*> loaded;
        EXPECT_THROW(DB_LoadDynamicVector(in, loaded), DB_Exception) << bytes;
        DeleteAll(loaded);
        in.Rewind();
        std::map<int, Leaf*> map;
        EXPECT_THROW(DB_LoadDynamicMap(in, map), DB_Exception) << bytes;
    }
}

TEST(DB_StoreTemplates, MapsKeepTheirClassAndReleaseWhatTheyDrop)
{
    Leaf a(1, UT_String());
    Leaf b(2, UT_String());
    OtherLeaf other;
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out << 4;
    out << 10;
    out.StoreObject(&a);
    out << 20;
    out.StoreObject(&other);
    out << 10; // the same key again: the later value wins
    out.StoreObject(&b);
    out << 30;
    out.StoreObject(&a);

    int const live = Leaf::s_live;
    CPersistentStore in(&memory, true);
    std::map<int, Leaf*> map;
    DB_LoadDynamicMap(in, map);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(10)->value, 2);
    EXPECT_EQ(map.at(30)->value, 1);
    EXPECT_EQ(map.count(20), 0u);
    EXPECT_EQ(Leaf::s_live, live + 2);
    for (auto& entry : map)
        delete entry.second;
}

TEST(DB_StoreTemplates, DeepCopiesShareMembersWithinTheCopyOnly)
{
    int placeholder = 0;
    auto* palettes = reinterpret_cast<DB_ColorContext*>(&placeholder);
    UT_SharedPtr<Holder> original(new Holder);
    original->first = new Leaf(5, UT_String("shared"));
    original->second = original->first;

    Holder* copy = nullptr;
    DB_CopyObject<Holder>(original.get(), copy, palettes, AS_DopeSheetId(3));
    UT_SharedPtr<Holder> held(copy);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original.get());
    EXPECT_EQ(copy->first.get(), copy->second.get());
    EXPECT_NE(copy->first.get(), original->first.get());
    EXPECT_EQ(copy->first->label, UT_String("shared"));

    // The colour context reaches both sides; the stores are self-contained.
    ContextProbe probe;
    ContextProbe* probeCopy = nullptr;
    DB_CopyObject<ContextProbe>(&probe, probeCopy, palettes, AS_DopeSheetId(3));
    std::unique_ptr<ContextProbe> ownedProbe(probeCopy);
    ASSERT_TRUE(probeCopy);
    EXPECT_EQ(probe.palettes, palettes);
    EXPECT_EQ(probe.scene, 3);
    EXPECT_EQ(probeCopy->palettes, palettes);
    EXPECT_EQ(probeCopy->scene, 3);
    EXPECT_TRUE(probeCopy->selfContained);

    Leaf* none = reinterpret_cast<Leaf*>(&placeholder);
    DB_CopyObject<Leaf>(nullptr, none, nullptr, AS_DopeSheetId());
    EXPECT_EQ(none, nullptr);
}

} // namespace db_store_templates_test
