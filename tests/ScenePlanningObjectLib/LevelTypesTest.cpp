// Every scene-planning level kind and shared data registers its stored type and its builder in a statically
// linked program, and comes back from a stream byte for byte.

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "ByteTestSupport.h"
#include "CTypeInfoRepository.h"
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace level_types_test
{

TEST(LevelTypes, EveryKindResolvesByIdAndNameAndRoundTrips)
{
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("P"), DopeSheetLevelId(1), 4));
    std::unique_ptr<AS_BoneLevelObj> bone(AS_BoneLevelObj::BuildBone(UT_String("B"), DopeSheetLevelId(2), 4));
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(3), 4, 0, 0));
    std::unique_ptr<AS_SkeletonLevelObj> skeleton(
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), DopeSheetLevelId(4), 4));
    // Reading turns a peg's loop into its fixed length; a peg that went through a file once is written back
    // unchanged.
    peg->ChangeLoopTypeToFixedLength();
    skeleton->ChangeLoopTypeToFixedLength();
    struct Case
    {
        unsigned short id;
        char const* name;
        CPersistentObjBase const* object;
    } const cases[] = {
        {7, "AS_CameraLevelObj", camera.get()},
        {8, "AS_PegLevelObj", peg.get()},
        {9, "AS_CommonCameraLevel", camera->GetCommon()},
        {10, "AS_CommonPegLevel", peg->GetCommonPegLevel()},
        {24, "AS_SkeletonLevelObj", skeleton.get()},
        {25, "AS_BoneLevelObj", bone.get()},
        {26, "AS_CommonBoneLevel", bone->GetCommonBone()},
    };
    auto const names = CTypeInfoRepository::GetRegisteredNames();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        unsigned short id = 0;
        ASSERT_TRUE(CTypeInfoRepository::FindTypeId(c.object, id));
        EXPECT_EQ(id, c.id);
        ASSERT_NE(CTypeInfoRepository::FindPersistentType(c.id), nullptr);
        auto const named = names.find(c.name);
        ASSERT_NE(named, names.end());
        EXPECT_EQ(named->second, c.id);
        std::vector<unsigned char> const bytes = level_test::StoredObject(*c.object);
        std::unique_ptr<CPersistentObjBase> back = level_test::RoundTrip(*c.object);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(typeid(*back), typeid(*c.object));
        EXPECT_EQ(level_test::StoredObject(*back), bytes);
    }

    for (auto type : {AS_DopeSheetLevelType::ePeg, AS_DopeSheetLevelType::eCamera,
                      AS_DopeSheetLevelType::eSkeleton, AS_DopeSheetLevelType::eBone})
    {
        std::unique_ptr<AS_DopeSheetLevelObj> made(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
            AS_DopeSheetLevelType(type), UT_String("Made"), DopeSheetLevelId(9), 5, 0, 0));
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->GetLevelType().GetType(), type);
        EXPECT_EQ(made->GetLevelName(), UT_String("Made"));
    }
}

TEST(LevelTypes, APegOverAnotherKindsSharedDataIsRefused)
{
    // A camera's shared data where a peg's belongs.
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(3), 4, 0, 0));
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("P"), DopeSheetLevelId(1), 4));
    std::vector<unsigned char> const bytes = level_test::Write(
        [&](CPersistentStore& store)
        {
            store << (unsigned short)8 << DopeSheetLevelId(1) << UT_String() << false << int(0);
            store.StoreRegisteredObj(camera->GetCommon());
            peg->PropertyStore(store);
        });
    std::string const failure = test_support::FailureOf(
        [&] { level_test::Read(bytes, [](CPersistentStore& store) { delete store.LoadDynamic(); }); });
    EXPECT_NE(failure.find("[E1026]"), std::string::npos) << failure;
}

} // namespace level_types_test
