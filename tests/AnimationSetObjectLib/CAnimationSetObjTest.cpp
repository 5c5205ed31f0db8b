#include "CAnimationSetObj.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "SceneTestSupport.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace c_animation_set_obj_test
{

using namespace scene_test;

namespace
{
std::vector<UT_String> SceneNames(CAnimationSetObj const& project)
{
    std::vector<UT_String> names;
    for (CDopeSheetObj const* scene : project.GetDopeSheetOrder())
        names.push_back(scene->GetName());
    return names;
}

std::vector<UT_String> Names(std::initializer_list<char const*> texts)
{
    std::vector<UT_String> names;
    for (char const* text : texts)
        names.emplace_back(text);
    return names;
}

// The offset of the scene order's count in a stored one-scene or two-scene project: it follows the last
// scene, whose stream ends with its next level id and current camera id; found by storing the parts alone.
std::size_t OrderOffset(CAnimationSetObj const& project, std::vector<unsigned char> const& bytes)
{
    // The order is the scene count's worth of ids after its count, followed by the pen styles; search from
    // the end for the count followed by exactly those ids.
    std::size_t const count = project.GetDopeSheetOrder().size();
    for (std::size_t at = bytes.size() - 4 * (count + 1); at > 0; --at)
    {
        unsigned int stored = 0;
        std::memcpy(&stored, bytes.data() + at, 4);
        if (stored != count)
            continue;
        bool match = true;
        for (std::size_t i = 0; i < count && match; ++i)
        {
            int id = 0;
            std::memcpy(&id, bytes.data() + at + 4 + 4 * i, 4);
            match = id == project.GetDopeSheetOrder()[i]->GetDopeSheetId().GetId();
        }
        if (match)
            return at;
    }
    return 0;
}
} // namespace

TEST(CAnimationSetObjTest, ReorderDopeSheetMovesBeforeTheTargetAndIgnoresNoOpMoves)
{
    SceneFixture fixture;
    struct Case
    {
        unsigned int from;
        unsigned int to;
        std::vector<UT_String> expected;
    };
    std::vector<Case> const cases = {
        {0, 2, Names({"B", "A", "C"})}, {2, 3, Names({"A", "B", "C"})}, {2, 2, Names({"A", "B", "C"})},
        {2, 0, Names({"C", "A", "B"})}, {0, 3, Names({"B", "C", "A"})}, {1, 1, Names({"A", "B", "C"})},
        {7, 0, Names({"A", "B", "C"})},
    };
    for (Case const& c : cases)
    {
        CAnimationSetObj project;
        AddScene(project, "A");
        AddScene(project, "B");
        AddScene(project, "C");
        project.ReorderDopeSheet(c.from, c.to);
        EXPECT_EQ(SceneNames(project), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(CAnimationSetObjTest, DeletingTheCurrentSceneMakesItsNeighbourCurrent)
{
    SceneFixture fixture;
    CAnimationSetObj project;
    CDopeSheetObj* a = AddScene(project, "A");
    CDopeSheetObj* b = AddScene(project, "B");
    CDopeSheetObj* c = AddScene(project, "C");

    project.SetCurrentDopeSheet(c, CAnimationSetObj::eScene);
    project.DeleteDopeSheet(c->GetDopeSheetId(), false);
    EXPECT_EQ(project.GetCurrentDopeSheet(), b);
    EXPECT_EQ(project.GetDopeSheet(AS_DopeSheetId(3)), nullptr);

    project.DeleteDopeSheet(a->GetDopeSheetId(), false);
    EXPECT_EQ(project.GetCurrentDopeSheet(), b);
    EXPECT_EQ(SceneNames(project), Names({"B"}));

    // The last scene gone leaves no current scene rather than a dangling one.
    project.DeleteDopeSheet(b->GetDopeSheetId(), false);
    EXPECT_EQ(project.GetCurrentDopeSheet(), nullptr);
}

TEST(CAnimationSetObjTest, RemovedScenesStayUntilTheNextStoreAndCanComeBack)
{
    SceneFixture fixture;
    auto project = NewProject();
    CDopeSheetObj* second = AddScene(*project, "Second");
    AddVectorLevel(*project->GetDopeSheetOrder().front(), "Walk");
    AddVectorLevel(*second, "Run");

    project->DeleteDopeSheet(second->GetDopeSheetId(), false);
    EXPECT_EQ(project->GetDopeSheetMap().size(), 2u);
    // Adding it again brings the entry back.
    project->AddDopeSheet(second, -1);
    EXPECT_EQ(project->GetDopeSheet(second->GetDopeSheetId()), second);

    project->DeleteDopeSheet(second->GetDopeSheetId(), false);
    auto const bytes = StoreProject(*project);
    EXPECT_EQ(project->GetDopeSheetMap().size(), 1u);
    auto loaded = LoadProject(bytes);
    EXPECT_EQ(loaded->GetDopeSheetMap().size(), 1u);
    EXPECT_EQ(SceneNames(*loaded), Names({"Scene"}));
}

TEST(CAnimationSetObjTest, StoredPropertiesAndVersionGates)
{
    SceneFixture fixture;
    auto project = NewProject();
    AddVectorLevel(*project->GetCurrentDopeSheet(), "Walk");
    project->SettingsChanged(0, 640, 480);
    EXPECT_EQ(project->GetFrameRate(), 1);

    auto const bytes = StoreProject(*project);
    auto loaded = LoadProject(bytes);
    EXPECT_EQ(loaded->GetFrameRate(), 1);
    EXPECT_EQ(loaded->GetCameraWidth(), 640);
    EXPECT_EQ(loaded->GetCameraHeight(), 480);
    EXPECT_FALSE(loaded->IsConverted());
    EXPECT_EQ(StoreProject(*loaded), bytes);
}

TEST(CAnimationSetObjTest, SavingAnOlderProjectRewritesDrawingsAndEndsAtTheCurrentVersion)
{
    SceneFixture fixture;
    auto project = NewProject();
    AddVectorLevel(*project->GetCurrentDopeSheet(), "Walk");
    auto old = LoadProject(StoreProject(*project, false, 60), false, 60);
    EXPECT_EQ(old->GetLoadedVersion(), 60);
    EXPECT_TRUE(old->IsConverted());
    EXPECT_TRUE(old->IsSomethingModified());

    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    old->Store(store);
    EXPECT_TRUE(store.IsForceRewrite());
    EXPECT_EQ(old->GetLoadedVersion(), 68);

    old->SaveWasSuccessfull();
    EXPECT_FALSE(old->IsConverted());
}

TEST(CAnimationSetObjTest, DamagedScenesAndOrdersFailWithTheirMessages)
{
    SceneFixture fixture;
    auto project = NewProject();
    AddScene(*project, "Second");
    for (CDopeSheetObj* scene : project->GetDopeSheetOrder())
        AddVectorLevel(*scene, "Walk");
    auto const bytes = StoreProject(*project);
    std::size_t const order = OrderOffset(*project, bytes);
    ASSERT_GT(order, 0u);

    auto patched = [&bytes](std::size_t at, int value)
    {
        std::vector<unsigned char> copy = bytes;
        std::memcpy(copy.data() + at, &value, 4);
        return copy;
    };
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        char const* message;
    };
    std::vector<Case> const cases = {
        {"order shorter than the scenes", patched(order, 1), "Animation Set Corrupted (invalid sequence)"},
        {"order naming an unknown scene", patched(order + 4, 9),
         "Animation Set Corrupted (invalid sequence)"},
        {"order naming a scene twice", patched(order + 8, 1), "Animation Set Corrupted (invalid sequence)"},
    };
    for (Case const& c : cases)
    {
        try
        {
            LoadProject(c.bytes);
            ADD_FAILURE() << c.what;
        }
        catch (DB_Exception const& e)
        {
            EXPECT_EQ(e.GetMessage(), UT_String(c.message)) << c.what;
        }
    }

    // A project without scenes.
    CAnimationSetObj empty;
    try
    {
        LoadProject(StoreProject(empty));
        ADD_FAILURE() << "empty map";
    }
    catch (DB_Exception const& e)
    {
        EXPECT_EQ(e.GetMessage(), UT_String("Animation Set corrupted (invalid map)"));
    }
}

TEST(CAnimationSetObjTest, EveryTruncationFailsWithAStorageError)
{
    SceneFixture fixture;
    auto project = NewProject();
    auto* level = AddVectorLevel(*project->GetCurrentDopeSheet(), "Walk");
    level->SetCellDrawingId(level->CreateDrawing(), 0, 3);
    auto const bytes = StoreProject(*project, true);
    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        std::vector<unsigned char> const cut(bytes.begin(),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(LoadProject(cut, true), DB_Exception) << size;
    }
}

TEST(CAnimationSetObjTest, NewProjectHasOneSceneWithItsDefaultLevels)
{
    SceneFixture fixture;
    CAnimationSetObj project;
    project.InitializeEmptyAnim(UT_String());
    ASSERT_EQ(project.GetDopeSheetOrder().size(), 1u);
    CDopeSheetObj* scene = project.GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetName(), UT_String("Scene-1"));
    EXPECT_EQ(project.Get_AnimationSet_Name(), UT_String("Untitled"));
    AS_DopeSheetLevelObj const* foreground = scene->GetSPCompositionOrder()->GetLevelPtr(0);
    ASSERT_NE(foreground, nullptr);
    EXPECT_EQ(foreground->GetLevelName(),
              UT_Config<UT_ConfigCore>::GetInstance()->GetDefaultDrawingLevelName(0));
    EXPECT_TRUE(project.ValidateDopeSheetName(UT_String("Other")));
    EXPECT_FALSE(project.ValidateDopeSheetName(UT_String("Scene-1")));
    EXPECT_FALSE(project.ValidateDopeSheetName(UT_String("a/b")));
}

} // namespace c_animation_set_obj_test
