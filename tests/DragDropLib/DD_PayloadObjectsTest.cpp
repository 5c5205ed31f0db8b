#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DD_DragPayloadObjects.h"

#include <gtest/gtest.h>

#include <memory>

namespace dd_payload_objects_test
{

using test_support::Bytes;
using test_support::FailureOf;
using test_support::Fill;
using test_support::Hex;
using test_support::ToHex;

namespace
{

std::vector<unsigned char> StoreAt(CPersistentObjBase const& object, int version)
{
    DB_MemFile file;
    CPersistentStore store(&file, true);
    store.SetFileVersion(version);
    store.StoreObject(&object);
    return Bytes(file);
}

std::unique_ptr<CPersistentObjBase> LoadAt(std::vector<unsigned char> const& bytes, int version)
{
    DB_MemFile file;
    Fill(file, bytes);
    CPersistentStore store(&file, true);
    store.SetFileVersion(version);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    EXPECT_EQ(file.BytesLeft(), 0u);
    return object;
}

// Counts the deletions of the objects a list held.
class CountedOffset : public DD_DragOffset
{
public:
    explicit CountedOffset(int& deleted) : m_deleted(deleted) {}
    ~CountedOffset() override { ++m_deleted; }

private:
    int& m_deleted;
};

} // namespace

TEST(DD_PayloadObjectsTest, StoredLayoutsFollowTheVersion)
{
    DD_DragSequence sequence;
    struct Case
    {
        char const* what;
        CPersistentObjBase const* object;
        int version;
        char const* bytes;
    };
    DD_DragSequence withOffset;
    withOffset.AddFrame(nullptr, true);
    withOffset.SetOffset(new DD_DragOffset(-3));
    DD_DragFrame const noData(nullptr, false, UT_String("A"), UT_Id(1), UT_Id(2), UT_Id(3), UT_String(""));
    DD_DragBmpList const noBitmaps;
    DD_DragDataStore const emptyStore;
    DD_DragFile const file(UT_Id(5), UT_String("x"));
    Case const cases[] = {
        {"sequence at 53", &sequence, 53, "3400 00000000"},
        {"sequence at 54", &sequence, 54, "3400 00000000 00"},
        {"sequence with offset", &withOffset, 68, "3400 01000000 01 | 01 4B00 FDFFFFFF"},
        {"frame without data", &noData, 68, "3300 01 | 01000000 4100 | 00000000"},
        {"empty bitmap list", &noBitmaps, 68, "4D00 00000000 00000000"},
        {"empty store at 53", &emptyStore, 53, "3200 00000000"},
        {"empty store at 54", &emptyStore, 54, "3200 00000000 00"},
        {"library file", &file, 68, "4700 0500000000000000 01000000 7800"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> const bytes = StoreAt(*c.object, c.version);
        EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.bytes)));
        std::unique_ptr<CPersistentObjBase> const read = LoadAt(bytes, c.version);
        ASSERT_TRUE(read);
        EXPECT_EQ(StoreAt(*read, c.version), bytes);
    }
}

TEST(DD_PayloadObjectsTest, LevelListReadsNameAndSceneFromTheirVersions)
{
    DD_DragLevelList list(UT_String("N"), AS_DopeSheetId(7));
    list.AddLevel(new DD_DragLevel, true);
    list.AddLevel(nullptr, false);
    std::vector<unsigned char> const bytes = StoreAt(list, 68);
    EXPECT_EQ(ToHex(bytes),
              ToHex(Hex("4200 02000000 | 00 3E00 01 00000000 | 01 | 01000000 4E00 | 07000000")));
    struct Case
    {
        int version;
        std::size_t cut;
        char const* name;
        int scene;
    };
    // At 44 nothing follows the levels; at 45 to 50 only the name.
    Case const cases[] = {{44, 10, "", -1}, {50, 4, "N", -1}, {68, 0, "N", 7}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::vector<unsigned char> const slice(bytes.begin(), bytes.end() - static_cast<long>(c.cut));
        std::unique_ptr<CPersistentObjBase> const read = LoadAt(slice, c.version);
        auto const* levels = dynamic_cast<DD_DragLevelList const*>(read.get());
        ASSERT_TRUE(levels);
        EXPECT_EQ(levels->CountLevel(), 2);
        EXPECT_EQ(levels->GetLevel(1), nullptr);
        EXPECT_EQ(levels->GetName(), UT_String(c.name));
        EXPECT_EQ(levels->GetSceneId(), AS_DopeSheetId(c.scene));
    }
    // A level place holding another payload class is refused.
    EXPECT_NE(FailureOf([&] { LoadAt(Hex("4200 01000000 00 4B00 01000000 0000 00000000"), 44); }),
              "(no exception)");
}

TEST(DD_PayloadObjectsTest, ContainersDeleteOnlyWhatTheyOwn)
{
    int deleted = 0;
    auto* kept = new CountedOffset(deleted);
    {
        DD_DragObjectDataList list;
        list.AddData(new CountedOffset(deleted), true);
        list.AddData(kept, false);
        list.AddData(new CountedOffset(deleted), true);
        EXPECT_EQ(list.ChangeOwnership(2, false), list.GetData(2));
        delete list.GetData(2);
    }
    EXPECT_EQ(deleted, 2);
    delete kept;
    EXPECT_EQ(deleted, 3);

    // Replacing owned properties deletes them; a sequence gives up a frame on request.
    DD_DragLevel level;
    level.SetProperties(new CountedOffset(deleted), true);
    level.SetProperties(nullptr, false);
    EXPECT_EQ(deleted, 4);
    DD_DragSequence sequence;
    auto* frame = new CountedOffset(deleted);
    sequence.AddFrame(frame, true);
    sequence.ChangeFrameOwnership(0, false);
    sequence.AddFrame(nullptr, true);
    EXPECT_EQ(sequence.CountFrames(), 2);
    delete frame;
    EXPECT_EQ(deleted, 5);
}

TEST(DD_PayloadObjectsTest, DataStoreCarriesItsInnerStreamAndVersion)
{
    DD_DragDataStore store;
    store.GetStore() << 12345 << UT_String("abc");
    store.SetOffset(new DD_DragOffset(2));
    std::vector<unsigned char> const bytes = StoreAt(store, 61);
    std::unique_ptr<CPersistentObjBase> const read = LoadAt(bytes, 61);
    auto* copy = dynamic_cast<DD_DragDataStore*>(read.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetStore().GetFileVersion(), 61);
    int number = 0;
    UT_String text;
    copy->GetStore() >> number >> text;
    EXPECT_EQ(number, 12345);
    EXPECT_EQ(text, UT_String("abc"));
    ASSERT_TRUE(copy->GetOffset());
    EXPECT_EQ(dynamic_cast<DD_DragOffset*>(copy->GetOffset())->GetStartOffset(), 2);
    std::unique_ptr<unsigned char[]> const clone(copy->CloneStoreBuffer());
    EXPECT_EQ(std::vector<unsigned char>(clone.get(), clone.get() + copy->GetStoreSize()),
              std::vector<unsigned char>(store.GetBuffer(), store.GetBuffer() + store.GetStoreSize()));
    // A length past the bytes left fails before anything is allocated.
    EXPECT_NE(FailureOf([&] { LoadAt(Hex("3200 FFFFFFFF 00"), 68); }), "(no exception)");
}

} // namespace dd_payload_objects_test
