// Media objects and their manager: the node index, scene ids handed out from the top, loading on first use
// and never again after a failure, the clean-up of unused media, and the stored forms old and new.

#include "AS_MediaObj.h"

#include "AS_CellIterator.h"

#include "ByteTestSupport.h"
#include "CDopeSheetObj.h"
#include "CM_BaseColorObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "FX_Effects.h"
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace as_media_obj_test
{

namespace
{
std::vector<unsigned char> StoreManager(AS_MediaManager& manager, int version, bool selfContained = true)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    manager.Store(store);
    return test_support::Bytes(memory);
}

void LoadManager(AS_MediaManager& manager, std::vector<unsigned char> const& bytes, int version,
                 bool selfContained = true)
{
    DB_MemFile memory;
    test_support::Fill(memory, bytes);
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    manager.Load(store);
}
} // namespace

TEST(AS_NodeMapTest, IdsAreUniqueAndOldPathsFindTheirTemplate)
{
    TestTemplateNode globalWalk(UT_Id(1), "Global/Walk", 5);
    TestTemplateNode localWalk(UT_Id(2), "Local/Walk", 5);
    TestTemplateNode sameId(UT_Id(2), "Local/Run", 5);
    TestTemplateNode image(UT_Id(0), "Local/Walk", 1, false);
    AS_NodeMap map;
    EXPECT_TRUE(map.Insert(&image));
    EXPECT_TRUE(map.Insert(&globalWalk));
    EXPECT_TRUE(map.Insert(&localWalk));
    EXPECT_FALSE(map.Insert(&sameId));
    EXPECT_EQ(map.Find(UT_Id(2)), &localWalk);

    // Only templates count, in id order, under the library's own root.
    EXPECT_EQ(map.CompatibilityFind(UT_String("Walk"), true), &localWalk);
    EXPECT_EQ(map.CompatibilityFind(UT_String("Walk"), false), &globalWalk);
    EXPECT_EQ(map.CompatibilityFind(UT_String("Run"), true), nullptr);

    struct Recovery : AS_TemplateRecoveryInterface
    {
        AS_TemplateNodeInterface* TryRecover(UT_String const& path, bool) override
        {
            asked = path;
            return nullptr;
        }
        UT_String asked;
    } recovery;
    map.SetRecovery(&recovery);
    EXPECT_EQ(map.CompatibilityFind(UT_String("Run"), false), nullptr);
    EXPECT_EQ(recovery.asked, UT_String("Global/Run"));

    EXPECT_EQ(map.Remove(UT_Id(99)), nullptr);
    EXPECT_EQ(map.Size(), 3u);
    EXPECT_EQ(map.Remove(UT_Id(1)), &globalWalk);
    EXPECT_EQ(map.Find(UT_Id(1)), nullptr);
}

TEST(AS_MediaManagerTest, TemplatesBecomeMediaOnceWithSceneIdsFromTheTop)
{
    TestTemplateNode walk(UT_Id(10), "Local/Walk", 10);
    TestTemplateNode run(UT_Id(11), "Local/Run", 4);
    AS_MediaManager manager;
    struct Observer : AS_MediaManagerObserverInterface
    {
        void OnUpdateMediaManager(AS_MediaManagerUpdateData const& data) override
        {
            operations.push_back(data.m_operation);
        }
        std::vector<int> operations;
    } observer;
    manager.AddObserver(&observer);

    AS_MediaObj* first = manager.FindOrAddTemplate(walk);
    EXPECT_EQ(manager.FindOrAddTemplate(walk), first);
    AS_MediaObj* second = manager.FindOrAddTemplate(run);
    EXPECT_EQ(manager.Size(), 2u);
    EXPECT_EQ(first->GetDopeSheetId(), AS_DopeSheetId(2147483647));
    EXPECT_EQ(second->GetDopeSheetId(), AS_DopeSheetId(2147483646));
    EXPECT_EQ(manager.Find(AS_DopeSheetId(2147483646)), second);
    EXPECT_EQ(first->GetName(), UT_String("Walk"));

    // Loaded on first use: the template's content is a private scene.
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(first->GetLength(), 10);
    EXPECT_TRUE(first->IsLoaded());
    ASSERT_NE(first->GetDopeSheet(), nullptr);
    EXPECT_EQ(first->GetDopeSheet()->GetDopeSheetId(), AS_DopeSheetId(2147483647));
    EXPECT_EQ(first->GetDopeSheet()->GetName(), UT_String("Template - Walk"));

    // Nobody but the manager holds them: the clean-up drops the unedited one and keeps the edited.
    first->Edit();
    EXPECT_TRUE(first->IsEdited());
    UT_SharedPtr<AS_MediaObj> const held(second);
    manager.Cleanup();
    EXPECT_EQ(manager.Size(), 2u);
    TestTemplateNode jump(UT_Id(12), "Local/Jump", 3);
    manager.FindOrAddTemplate(jump);
    manager.Cleanup();
    EXPECT_EQ(manager.Size(), 2u);
    EXPECT_EQ(manager.Find(UT_Id(12)), nullptr);
    EXPECT_EQ(observer.operations, (std::vector<int>{0, 0, 0, 1}));

    // A node removed from the library unlinks and unloads its media.
    manager.InsertTemplateNode(&walk);
    manager.RemoveTemplateNode(UT_Id(10));
    EXPECT_EQ(first->GetTemplateNode(), nullptr);
    EXPECT_FALSE(first->IsLoaded());
    EXPECT_EQ(observer.operations.back(), 2);
    manager.RemoveObserver(&observer);
}

TEST(AS_MediaObjTest, FailedLoadIsFinalUntilCleared)
{
    TestTemplateNode broken(UT_Id(20), "Local/Broken", 5);
    broken.m_fails = true;
    AS_MediaObj media(broken, AS_DopeSheetId(7));
    EXPECT_FALSE(media.Load());
    EXPECT_EQ(media.GetLength(), 0);
    EXPECT_EQ(media.GetPaletteList(), nullptr);
    AS_CellIterator it;
    EXPECT_FALSE(media.GetCellIterator(it));
    EXPECT_EQ(broken.m_drops, 1);
    EXPECT_EQ(broken.m_failures, 1);

    broken.m_fails = false;
    media.ClearDopeSheet();
    EXPECT_TRUE(media.Load());
    EXPECT_EQ(broken.m_drops, 2);
}

// The content's own palettes start empty, yet the fixed colour ids every drawing may use (the default colour,
// the eraser) must still resolve there, as in any scene; an id nobody holds is no colour.
TEST(AS_MediaObjTest, TheContentPalettesResolveTheFixedColours)
{
    TestTemplateNode walk(UT_Id(21), "Local/Walk", 2);
    AS_MediaObj media(walk, AS_DopeSheetId(8));
    ASSERT_TRUE(media.Load());
    CM_PaletteList const* palettes = media.GetPaletteList();
    ASSERT_NE(palettes, nullptr);
    EXPECT_EQ(palettes->GetNumberOfPalettes(), 0);
    for (int const fixed : {CM_BuiltInColorId::kDefault, CM_BuiltInColorId::kEraser})
    {
        CM_BaseColorObj const* colour = palettes->GetColor(AS_DopeSheetId(8), CM_ColorId_t(fixed)).GetColor();
        ASSERT_NE(colour, nullptr) << fixed;
        EXPECT_EQ(colour->GetColorId(), CM_ColorId_t(fixed));
    }
    CM_BaseColorObj const* unknown = palettes->GetColor(AS_DopeSheetId(8), CM_ColorId_t(9999)).GetColor();
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->GetColorId(), CM_ColorId_t(CM_BuiltInColorId::kNoColor));
}

TEST(AS_MediaObjTest, StoredFormsReadBack)
{
    TestTemplateNode walk(UT_Id::FromWords(0x01020304, 5), "Local/Walk", 10);
    AS_MediaManager manager;
    manager.FindOrAddTemplate(walk);
    UT_SharedPtr<AS_MediaObj> const held(manager.Find(walk.GetId()));

    // The current form, in a self-contained stream with its scene id, byte for byte.
    std::vector<unsigned char> const bytes = StoreManager(manager, CPersistentStore::kCurrentVersion);
    AS_MediaManager read;
    read.InsertTemplateNode(&walk);
    LoadManager(read, bytes, CPersistentStore::kCurrentVersion);
    ASSERT_EQ(read.Size(), 1u);
    AS_MediaObj* media = read.Begin()->get();
    EXPECT_EQ(media->GetGuid(), walk.GetId());
    EXPECT_EQ(media->GetDopeSheetId(), AS_DopeSheetId(2147483647));
    EXPECT_EQ(media->GetTemplateNode(), &walk);
    // Stored while a level still shows it.
    UT_SharedPtr<AS_MediaObj> const shown(media);
    EXPECT_EQ(StoreManager(read, CPersistentStore::kCurrentVersion), bytes);

    // A project file leaves the scene id out; the reader hands out its own.
    AS_MediaManager fromFile;
    LoadManager(fromFile, StoreManager(manager, CPersistentStore::kCurrentVersion, false),
                CPersistentStore::kCurrentVersion, false);
    ASSERT_EQ(fromFile.Size(), 1u);
    EXPECT_EQ(fromFile.Begin()->get()->GetDopeSheetId(), AS_DopeSheetId(2147483647));
    EXPECT_EQ(fromFile.Begin()->get()->GetName(), UT_String("Walk"));
}

// A test-only writer of the version-31 form, which named the template by a path written with backslashes
// and carried a descriptor object after it.
TEST(AS_MediaObjTest, OldPathsReadWithSlashesAndFindTheirTemplate)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store.SetFileVersion(31);
        store << 1u;
        store << static_cast<unsigned short>(1) << static_cast<unsigned short>(17);
        // Old strings are byte counts and bytes.
        char const path[] = "Moves\\Walk";
        store << true << static_cast<int>(sizeof path - 1);
        store.StoreBuffer(reinterpret_cast<unsigned char const*>(path), sizeof path - 1);
        // Any stored object stands for the descriptor that followed.
        FX_ClipEffect descriptor;
        store.StoreObject(&descriptor);
    }
    TestTemplateNode walk(UT_Id(40), "Local/Moves/Walk", 6);
    AS_MediaManager manager;
    manager.InsertTemplateNode(&walk);
    LoadManager(manager, test_support::Bytes(memory), 31, false);
    ASSERT_EQ(manager.Size(), 1u);
    AS_MediaObj* media = manager.Begin()->get();
    UT_String name;
    bool local = false;
    media->GetCompatibilityURL(name, local);
    EXPECT_EQ(name, UT_String("Moves/Walk"));
    EXPECT_TRUE(local);
    EXPECT_EQ(media->GetGuid(), UT_Id(40));
    EXPECT_EQ(media->GetTemplateNode(), &walk);
}

TEST(AS_MediaObjTest, CountsBeyondTheBytesLeftFailBeforeAllocating)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store << 100000000u << static_cast<unsigned short>(0) << 0u;
    }
    AS_MediaManager manager;
    std::string const failure = test_support::FailureOf(
        [&] { LoadManager(manager, test_support::Bytes(memory), CPersistentStore::kCurrentVersion); });
    EXPECT_NE(failure, "(no exception)");
    EXPECT_EQ(manager.Size(), 0u);
}

} // namespace as_media_obj_test
