#include "CDopeSheetObj.h"

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <gtest/gtest.h>

namespace c_dope_sheet_obj_test
{

using namespace scene_test;

namespace
{
std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

std::vector<unsigned char> StoreScene(CDopeSheetObj const& scene, bool selfContained, int version = 68)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    scene.Store(store);
    return Bytes(memory);
}

std::unique_ptr<CDopeSheetObj> LoadScene(std::vector<unsigned char> const& bytes, bool selfContained,
                                         int version = 68)
{
    DB_MemFile memory;
    memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    auto scene = std::make_unique<CDopeSheetObj>();
    scene->Load(store);
    return scene;
}
} // namespace

TEST(CDopeSheetObjTest, NewSceneHandsOutIdsFromTheCounterInCreationOrder)
{
    SceneFixture fixture;
    StandInCameraScope cameras;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    EXPECT_EQ(scene.GetNextLevelIdValue(), 2000);
    scene.AddDefaultLevelsForNewScene(640, 480);

    ASSERT_NE(scene.GetDefaultCamera(), nullptr);
    EXPECT_EQ(scene.GetDefaultCamera()->GetLevelId(), DopeSheetLevelId(2001));
    auto const* defaultCamera = static_cast<StandInCamera const*>(scene.GetDefaultCamera());
    EXPECT_EQ(defaultCamera->m_a, 10);
    EXPECT_EQ(defaultCamera->m_b, 640);
    EXPECT_EQ(defaultCamera->m_c, 480);

    AS_DopeSheetLevelObj const* camera = scene.GetLevelPtr(DopeSheetLevelId(2002));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetLevelName(), UT_String("Camera"));
    EXPECT_EQ(scene.GetCurrentCamera(), camera);
    AS_DopeSheetLevelObj const* foreground = scene.GetLevelPtr(DopeSheetLevelId(2003));
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(foreground->GetLevelName(),
              UT_Config<UT_ConfigCore>::GetInstance()->GetDefaultDrawingLevelName(0));
    // The default camera is neither listed nor in the order.
    EXPECT_EQ(scene.GetNumberOfLevel(), 2);
    EXPECT_EQ(scene.GetSPCompositionOrder()->GetSize(), 2);
}

TEST(CDopeSheetObjTest, BackgroundColourIsStoredRedBlueGreenAlpha)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    scene.SetBackgroundColor(VS_RGBA(10, 20, 30, 255));
    auto const bytes = StoreScene(scene, true);
    // Level count, scene id, the name "S" (count and one unit), then the colour.
    std::size_t const colour = 4 + 4 + 4 + 2;
    ASSERT_GT(bytes.size(), colour + 4);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + colour, bytes.begin() + colour + 4),
              (std::vector<unsigned char>{10, 30, 20, 255}));
    EXPECT_EQ(LoadScene(bytes, true)->GetBackgroundColor(), VS_RGBA(10, 20, 30, 255));
}

TEST(CDopeSheetObjTest, DeletedLevelsStayInMemoryStreamsAndLeaveProjectStreams)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AddVectorLevel(scene, "Keep");
    AS_VectorGraphicLevelObj* gone = AddVectorLevel(scene, "Gone");
    DopeSheetLevelId const goneId = gone->GetLevelId();
    scene.DeleteLevel(goneId, false);
    EXPECT_EQ(scene.GetSPCompositionOrder()->GetIdxFromLevelId(goneId), -1);
    EXPECT_FALSE(scene.CheckLevelName(UT_String("Gone")));

    EXPECT_EQ(LoadScene(StoreScene(scene, true), true)->GetNumberOfLevel(), 2);
    EXPECT_EQ(scene.GetNumberOfLevel(), 2);
    EXPECT_EQ(LoadScene(StoreScene(scene, false), false)->GetNumberOfLevel(), 1);
    EXPECT_EQ(scene.GetNumberOfLevel(), 1);
    EXPECT_EQ(scene.GetLevelPtr(goneId), nullptr);
}

TEST(CDopeSheetObjTest, AddingADeletedLevelBackReusesItsEntry)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AddVectorLevel(scene, "A");
    AS_VectorGraphicLevelObj* b = AddVectorLevel(scene, "B");
    scene.DeleteLevel(b->GetLevelId(), false);
    scene.AddLevel(b, false);
    EXPECT_EQ(scene.GetNumberOfLevel(), 2);
    EXPECT_EQ(scene.GetSPCompositionOrder()->GetIdxFromLevelId(b->GetLevelId()), 0);
    EXPECT_TRUE(scene.CheckLevelName(UT_String("b")));
}

// A level taken out leaves no trace in the scene (no deleted entry a save would then delete), its children
// move up to its place, and it comes back whole with AddLevel; a camera taken out is current no longer.
TEST(CDopeSheetObjTest, ALevelTakenOutIsTheCallersUntilAddedBack)
{
    SceneFixture fixture;
    StandInCameraScope cameras;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    scene.AddDefaultLevelsForNewScene(640, 480);
    AS_VectorGraphicLevelObj* parent = AddVectorLevel(scene, "Parent");
    AS_VectorGraphicLevelObj* child = AddVectorLevel(scene, "Child");
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    ASSERT_TRUE(order.ChangeParent(order.GetIdxFromLevelId(child->GetLevelId()),
                                   order.GetIdxFromLevelId(parent->GetLevelId())));
    int const parentDepth = order.GetLevelDepth(order.GetIdxFromLevelId(parent->GetLevelId()));
    ASSERT_EQ(order.GetLevelDepth(order.GetIdxFromLevelId(child->GetLevelId())), parentDepth + 1);
    int const levels = scene.GetNumberOfLevel();
    int const nodes = order.GetSize();
    DopeSheetLevelId const parentId = parent->GetLevelId();

    std::unique_ptr<AS_DopeSheetLevelObj> taken = scene.TakeLevel(parentId);
    ASSERT_EQ(taken.get(), parent);
    EXPECT_EQ(scene.TakeLevel(parentId), nullptr);
    EXPECT_EQ(scene.GetLevelPtr(parentId), nullptr);
    EXPECT_EQ(scene.GetNumberOfLevel(), levels - 1);
    EXPECT_EQ(order.GetSize(), nodes - 1);
    EXPECT_EQ(order.GetIdxFromLevelId(parentId), -1);
    int const childIdx = order.GetIdxFromLevelId(child->GetLevelId());
    ASSERT_GE(childIdx, 0);
    EXPECT_EQ(order.GetLevelDepth(childIdx), parentDepth);
    EXPECT_FALSE(scene.CheckLevelName(UT_String("Parent")));
    // A project save drops deleted levels; the one taken out is not the scene's to drop.
    StoreScene(scene, false);
    EXPECT_EQ(scene.GetNumberOfLevel(), levels - 1);
    EXPECT_EQ(taken->GetLevelName(), UT_String("Parent"));

    scene.AddLevel(taken.release(), false);
    EXPECT_EQ(scene.GetLevelPtr(parentId), parent);
    EXPECT_EQ(scene.GetNumberOfLevel(), levels);
    EXPECT_EQ(order.GetSize(), nodes);

    AS_DopeSheetLevelObj* camera = scene.GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera, scene.GetDefaultCamera());
    std::unique_ptr<AS_DopeSheetLevelObj> const takenCamera = scene.TakeLevel(camera->GetLevelId());
    EXPECT_EQ(takenCamera.get(), camera);
    EXPECT_EQ(scene.GetCurrentCamera(), scene.GetDefaultCamera());
}

TEST(CDopeSheetObjTest, UniqueNamesAndDeletableLevelLists)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    for (char const* name : {"Drawing", "Drawing 2", "Take 0", "1"})
        AddVectorLevel(scene, name);
    struct Case
    {
        char const* name;
        char const* unique;
    };
    for (Case const& c : {Case{"Drawing", "Drawing 3"}, Case{"drawing 2", "drawing 3"},
                          Case{"Take 0", "Take 0 2"}, Case{"1", "2"}, Case{"Free", "Free"}})
        EXPECT_EQ(scene.UniqLevelName(UT_String(c.name)), UT_String(c.unique)) << c.name;

    std::vector<DopeSheetLevelId> all;
    for (auto const& element : scene.GetLevelList())
        all.push_back(element.GetLevel()->GetLevelId());
    EXPECT_FALSE(scene.CanDeleteLevelList(all));
    all.pop_back();
    EXPECT_TRUE(scene.CanDeleteLevelList(all));
}

TEST(CDopeSheetObjTest, CloneAndDuplicateAnswerTheNewIdOrMinusOne)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
    walk->SetCellDrawingId(walk->CreateDrawing(), 0, 2);
    scene.GetSPCompositionOrder()->SetNoteLevel(0, true);

    DopeSheetLevelId const clone = scene.CloneLevel(walk->GetLevelId(), DopeSheetLevelId(), true);
    ASSERT_TRUE(clone.IsValid());
    EXPECT_TRUE(scene.GetSPCompositionOrder()->IsNoteLevel(0));
    EXPECT_EQ(scene.FindCloneBrotherLevel(clone, DopeSheetLevelId(), DopeSheetLevelId()), walk);

    DopeSheetLevelId const duplicate = scene.DuplicateLevel(walk->GetLevelId(), DopeSheetLevelId(), true);
    ASSERT_TRUE(duplicate.IsValid());
    AS_DopeSheetLevelObj* copy = scene.GetLevelPtr(duplicate);
    EXPECT_EQ(copy->GetLevelName(), UT_String("Walk 2"));
    EXPECT_EQ(copy->GetCommonLevelId(), duplicate);
    EXPECT_EQ(static_cast<AS_DrawingLevelObj*>(copy)->GetCellCount(), 2);

    EXPECT_FALSE(scene.CloneLevel(DopeSheetLevelId(9999), DopeSheetLevelId(), true).IsValid());
    EXPECT_EQ(scene.FindCloneBrotherLevel(DopeSheetLevelId(9999), DopeSheetLevelId(), DopeSheetLevelId()),
              nullptr);
}

TEST(CDopeSheetObjTest, OlderScenesTakeTheDefaultsOfWhatTheyDoNotStore)
{
    SceneFixture fixture;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    scene.SetBackgroundColor(VS_RGBA(1, 2, 3, 4));
    scene.SetVisible(false);
    // Written as version 53, which stores both; the reader then believes it older and reads fewer bytes.
    auto const bytes = StoreScene(scene, true, 53);
    auto const same = LoadScene(bytes, true, 53);
    EXPECT_EQ(same->GetBackgroundColor(), VS_RGBA(1, 2, 3, 4));
    EXPECT_FALSE(same->IsVisible());

    CDopeSheetObj old;
    old.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    {
        // A version-28 scene: no colour, no visibility flag, and the legacy pair of orders.
        DB_MemFile memory;
        CPersistentStore store(&memory, true);
        store.SetFileVersion(28);
        // Names of files up to version 40 are byte strings.
        store << 0 << AS_DopeSheetId(4) << 3;
        store.StoreBuffer(reinterpret_cast<unsigned char const*>("Old"), 3);
        store << 2;
        AS_DSCompositionOrder legacy;
        AS_SPCompositionOrder order;
        store.StoreObject(&legacy);
        store.StoreObject(&order);
        store << 2100 << DopeSheetLevelId(-1);
        auto loaded = LoadScene(Bytes(memory), true, 28);
        EXPECT_EQ(loaded->GetDopeSheetId(), AS_DopeSheetId(4));
        EXPECT_EQ(loaded->GetName(), UT_String("Old"));
        EXPECT_EQ(loaded->GetBackgroundColor(), VS_RGBA(255, 255, 255, 255));
        EXPECT_TRUE(loaded->IsVisible());
        EXPECT_NE(loaded->GetSPCompositionOrder(), nullptr);
        EXPECT_EQ(loaded->GetNextLevelIdValue(), 2100);
    }
}

TEST(CDopeSheetObjTest, SceneFolderIsNamedAfterItsId)
{
    EXPECT_EQ(CDopeSheetObj::FolderName(AS_DopeSheetId(1)), UT_String("Scene-001"));
    EXPECT_EQ(CDopeSheetObj::FolderName(AS_DopeSheetId(1234)), UT_String("Scene-1234"));
}

} // namespace c_dope_sheet_obj_test
