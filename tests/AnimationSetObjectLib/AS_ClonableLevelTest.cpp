#include "AS_ClonableLevel.h"

#include "AS_BitmapLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include <cstring>
#include <gtest/gtest.h>

namespace as_clonable_level_test
{

using namespace scene_test;

namespace
{
struct Recorder : BaseVisitor, Visitor<AS_DopeSheetLevelObj, void>, Visitor<AS_DrawingLevelObj, void>
{
    void Visit(AS_DopeSheetLevelObj&) override { ++levels; }
    void Visit(AS_DrawingLevelObj&) override { ++drawingLevels; }
    int levels = 0;
    int drawingLevels = 0;
};
struct Nothing : BaseVisitor
{
};
} // namespace

TEST(AS_DopeSheetLevelObjFactoryTest, MakesTheRegisteredKindsAndNothingElse)
{
    StandInCameraScope cameras;
    auto const& factory = AS_DopeSheetLevelObjFactory::_instance;
    for (int type : {6, 12, -1})
        EXPECT_EQ(factory.CreateLevel(AS_DopeSheetLevelType(type), UT_String("x"), DopeSheetLevelId(1)),
                  nullptr)
            << type;

    std::unique_ptr<AS_DopeSheetLevelObj> vector(
        factory.CreateLevel(AS_DopeSheetLevelType::eVectorDrawing, UT_String("Walk"), DopeSheetLevelId(5)));
    ASSERT_NE(dynamic_cast<AS_VectorGraphicLevelObj*>(vector.get()), nullptr);
    EXPECT_EQ(vector->GetLevelName(), UT_String("Walk"));
    EXPECT_EQ(vector->GetCommonLevelId(), DopeSheetLevelId(5));
    std::unique_ptr<AS_DopeSheetLevelObj> bitmap(
        factory.CreateLevel(AS_DopeSheetLevelType::eBitmapDrawing, UT_String("Scan"), DopeSheetLevelId(6)));
    EXPECT_NE(dynamic_cast<AS_BitmapLevelObj*>(bitmap.get()), nullptr);

    std::unique_ptr<AS_DopeSheetLevelObj> camera(
        factory.CreateLevel(AS_DopeSheetLevelType::eCamera, UT_String("Cam"), DopeSheetLevelId(7), 0, 1, 2));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(static_cast<StandInCamera*>(camera.get())->m_a, 10);
    std::unique_ptr<AS_DopeSheetLevelObj> other(
        factory.CreateLevel(AS_DopeSheetLevelType::eCamera, UT_String("Cam"), DopeSheetLevelId(8), 3, 1, 2));
    EXPECT_EQ(static_cast<StandInCamera*>(other.get())->m_a, 3);
}

TEST(AS_DopeSheetLevelObjTest, LockIsStoredFromVersion57)
{
    std::unique_ptr<AS_DopeSheetLevelObj> level(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), DopeSheetLevelId(3)));
    level->SetAnnotation(UT_String("note"));
    level->SetScenePlanningLock(true);
    for (int version : {56, 57})
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store.SetFileVersion(version);
            static_cast<AS_DopeSheetLevelObj const&>(*level).AS_DopeSheetLevelObj::Store(store);
        }
        // Id, annotation "note" (count and four units), and the lock byte from 57 on.
        EXPECT_EQ(memory.GetLength(), 4u + 4u + 8u + (version >= 57 ? 1u : 0u)) << version;
        memory.Reset();
        CPersistentStore store(&memory, true);
        store.SetFileVersion(version);
        AS_VectorGraphicLevelObj read;
        read.AS_DopeSheetLevelObj::Load(store);
        EXPECT_EQ(read.IsScenePlanningLocked(), version >= 57);
        EXPECT_EQ(read.GetAnnotation(), UT_String("note"));
        EXPECT_EQ(memory.BytesLeft(), 0u);
    }
}

TEST(AS_DopeSheetLevelObjTest, VisitorsSeeTheLevelAsTheClassTheyVisit)
{
    std::unique_ptr<AS_DopeSheetLevelObj> level(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("L"), DopeSheetLevelId(3)));
    Recorder recorder;
    level->Accept(recorder);
    EXPECT_EQ(recorder.drawingLevels, 1);
    EXPECT_EQ(recorder.levels, 0);
    StandInCamera camera(UT_String("C"), DopeSheetLevelId(4), 0, 0, 0);
    camera.Accept(recorder);
    EXPECT_EQ(recorder.levels, 1);
    Nothing nothing;
    camera.Accept(nothing);
    EXPECT_TRUE(level->CanBeSelectedParent());
    EXPECT_FALSE(camera.CanBeSelectedParent());
}

TEST(AS_ClonableLevelTest, ClonesShowNumberedNamesWhileTheyShareTheirData)
{
    std::unique_ptr<AS_DopeSheetLevelObj> walk(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), DopeSheetLevelId(2001)));
    auto* clonable = static_cast<AS_ClonableLevel*>(walk.get());
    EXPECT_EQ(walk->GetDecoratedLevelName(), UT_String("Walk"));
    EXPECT_TRUE(clonable->IsLastClone());
    {
        std::unique_ptr<AS_DopeSheetLevelObj> clone(clonable->Clone(DopeSheetLevelId(2002), false));
        EXPECT_EQ(walk->GetDecoratedLevelName(), UT_String("Walk(0)"));
        EXPECT_EQ(clone->GetDecoratedLevelName(), UT_String("Walk(1)"));
        EXPECT_EQ(clone->GetCommonLevelId(), DopeSheetLevelId(2001));
        EXPECT_FALSE(clonable->IsLastClone());
        clone->SetLevelName(UT_String("Run"));
        EXPECT_EQ(walk->GetLevelName(), UT_String("Run"));
        EXPECT_TRUE(clonable->IsCloneBrotherLevel(clone.get()));
    }
    EXPECT_EQ(walk->GetDecoratedLevelName(), UT_String("Run"));
    // Numbers are not reused.
    std::unique_ptr<AS_DopeSheetLevelObj> later(clonable->Clone(DopeSheetLevelId(2003), false));
    EXPECT_EQ(later->GetDecoratedLevelName(), UT_String("Run(2)"));

    AS_CommonLevel* before = clonable->GetCommon();
    clonable->SetCloneBrother(static_cast<AS_ClonableLevel*>(later.get()));
    EXPECT_EQ(clonable->GetCommon(), before);
}

TEST(AS_ClonableLevelTest, ClonesAcrossScenesShareOneCommonLevelAfterReading)
{
    SceneFixture fixture;
    auto project = NewProject();
    CDopeSheetObj* first = project->GetCurrentDopeSheet();
    CDopeSheetObj* second = AddScene(*project, "Second");
    AS_VectorGraphicLevelObj* walk = AddVectorLevel(*first, "Walk");
    walk->SetCellDrawingId(walk->CreateDrawing(), 0, 4);
    second->AddLevel(walk->Clone(second->GetNextLevelId(), true), false);

    auto const bytes = StoreProject(*project, true);
    auto loaded = LoadProject(bytes, true);
    EXPECT_EQ(StoreProject(*loaded, true), bytes);

    auto level = [](CDopeSheetObj const* scene) { return scene->GetLevelList().front().GetLevel(); };
    auto* a = static_cast<AS_ClonableLevel*>(level(loaded->GetDopeSheetOrder()[0]));
    auto* b = static_cast<AS_ClonableLevel*>(level(loaded->GetDopeSheetOrder()[1]));
    ASSERT_NE(a->GetCommon(), nullptr);
    EXPECT_EQ(a->GetCommon(), b->GetCommon());
    EXPECT_EQ(a->GetCommon()->GetShareCount(), 2);
    EXPECT_EQ(b->GetDecoratedLevelName(), UT_String("Walk(1)"));

    // The bank is written once: its level name appears once in the stream.
    std::u16string const name = u"Walk";
    std::size_t occurrences = 0;
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, name.data(), name.size() * sizeof(char16_t)) == 0)
            ++occurrences;
    EXPECT_EQ(occurrences, 1u);
}

TEST(AS_ClonableLevelTest, CommonIdIsRepairedByVersion)
{
    // A common level stored with id -1 takes the id of the level that reads it; versions 30 and 31 let the
    // last reader win. The names are empty: files up to version 40 hold byte strings.
    for (int version : {31, 60})
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store.SetFileVersion(version);
            AS_VectorGraphicLevelObj first(
                DopeSheetLevelId(10), new AS_CommonVectorDrawingLevel(UT_String(), DopeSheetLevelId(10)));
            auto* second = static_cast<AS_VectorGraphicLevelObj*>(first.Clone(DopeSheetLevelId(11), false));
            store.StoreObject(&first);
            store.StoreObject(second);
            delete second;
        }
        memory.Reset();
        CPersistentStore store(&memory, true);
        store.SetFileVersion(version);
        std::unique_ptr<CPersistentObjBase> a(store.LoadDynamic());
        std::unique_ptr<CPersistentObjBase> b(store.LoadDynamic());
        auto* level = static_cast<AS_DopeSheetLevelObj*>(b.get());
        EXPECT_EQ(level->GetCommonLevelId(), DopeSheetLevelId(version == 31 ? 11 : 10)) << version;
    }
}

TEST(AS_ClonableLevelTest, LevelOnAnotherKindsBankIsRefused)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        AS_BitmapLevelObj bitmap(DopeSheetLevelId(3),
                                 new AS_CommonBitmapDrawingLevel(UT_String("B"), DopeSheetLevelId(3)));
        store.StoreObject(&bitmap);
    }
    // Relabel the level as a vector level: its bank stays a bitmap bank.
    unsigned char* bytes = const_cast<unsigned char*>(memory.GetBuffer());
    bytes[0] = 3;
    memory.Reset();
    CPersistentStore store(&memory, true);
    EXPECT_THROW(std::unique_ptr<CPersistentObjBase>(store.LoadDynamic()), DB_Exception);
}

TEST(AS_ClonableLevelTest, UnusableLevelNamesAreRefusedWithTheirMessage)
{
    SceneFixture fixture;
    std::unique_ptr<AS_DopeSheetLevelObj> level(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), DopeSheetLevelId(1)));
    for (char const* name : {"a/b", "..", ".", "", "x:y", "back\\slash"})
    {
        EXPECT_FALSE(AS_RenameLevel(*level, UT_String(name))) << name;
        EXPECT_EQ(level->GetLevelName(), UT_String("Walk"));
    }
    ASSERT_EQ(fixture.m_recorder.m_messages.size(), 6u);
    EXPECT_EQ(fixture.m_recorder.m_messages.front(),
              UT_String("Unable to create the level(s) using the given name.\n[E1027]"));
    EXPECT_TRUE(AS_RenameLevel(*level, UT_String("Run 2")));
    EXPECT_EQ(level->GetLevelName(), UT_String("Run 2"));
}

} // namespace as_clonable_level_test
