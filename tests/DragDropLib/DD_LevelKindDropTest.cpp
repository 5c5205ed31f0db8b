// The drop side of levels without drawings (pegs here; sound and media-link levels are dropped in the tests
// of the libraries that make real sounds and templates), and the drawing selection a drop's banks give.

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CommonBoneLevel.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingKey.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "ByteTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CSpline.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DC_DrawingSelection.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DropMode.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "FX_Effects.h"
#include "SceneTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace
{

class DD_LevelKindDropTest : public testing::Test
{
protected:
    DD_LevelKindDropTest() : m_project(scene_test::NewProject())
    {
        m_source = scene_test::AddScene(*m_project, "Source");
        m_target = scene_test::AddScene(*m_project, "Target");
    }

    // The level's run [from, from + count) as a payload, written as payload bytes and read back as a drop
    // from another process receives it; then dropped as a new level of the target scene at frame.
    bool DragAsNewLevel(AS_DopeSheetLevelObj& level, DD_DragLevelDescriptor* descriptor, int from, int count,
                        int frame)
    {
        auto drop = DD_GetLevelDrop(&level);
        EXPECT_TRUE(drop);
        if (!drop)
            return false;
        auto* descriptors = new DD_DragLevelDescriptorList;
        descriptor->AddSequence(from, count);
        descriptors->AddObjectDescriptor(descriptor, true);
        auto* list = new DD_DragLevelList(UT_String("drag"), m_source->GetDopeSheetId());
        auto* dragged = new DD_DragLevel;
        DB_RegisterObjList registers;
        dragged->SetProperties(drop->CreateLevelProperties(), true);
        dragged->AddSequence(
            from,
            drop->CreateSequence(from, count, registers, DD_DragMode(), m_source->GetDopeSheetId(), nullptr),
            true);
        list->AddLevel(dragged, true);
        DD_DragObject const object(list, descriptors, nullptr);
        QByteArray const bytes =
            DD_DragPayload::Write(DD_DropMode(), object, VS_Vector(), VS_Vector(), UT_Id(0));
        DD_DragPayload::Head head = DD_DragPayload::ReadHead(bytes);
        std::unique_ptr<DD_DragLevelDescriptorList> readDescriptors(
            dynamic_cast<DD_DragLevelDescriptorList*>(head.descriptor.release()));
        std::unique_ptr<DD_DragLevelList> readLevels(
            dynamic_cast<DD_DragLevelList*>(DD_DragPayload::ReadDataObject(bytes, head.version)));
        if (!readDescriptors || !readLevels)
            return false;
        AS_SPCompositionOrder& order = *m_target->GetSPCompositionOrder();
        m_infos.clear();
        if (!DD_CellItrDragUtil::BuildLevel(*readLevels, *readDescriptors, *m_target, order, true,
                                            AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), false, m_infos))
            return false;
        CSelection first(-1, AS_COVisIdx());
        CSelection last(-1, AS_COVisIdx());
        DD_SharedCellsBankList banks;
        // Every channel of pegs and bones goes with the drop.
        DD_DropMode mode(DD_DropMode::eOverwrite);
        mode.SetAllFunctions(true);
        return DD_CellItrDragUtil::DropSequences(*readLevels, *readDescriptors, mode, *m_target,
                                                 m_project.get(), order, frame, m_infos, true, false, first,
                                                 last, banks, nullptr);
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_source = nullptr;
    CDopeSheetObj* m_target = nullptr;
    std::vector<DD_CellItrDragUtil::LevelInfo> m_infos;
};

} // namespace

TEST_F(DD_LevelKindDropTest, APegTravelsWithItsChannelsAndArrivesAtTheDropFrame)
{
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Arm"), m_source->GetNextLevelId(), 6);
    ASSERT_TRUE(m_source->AddLevel(peg, false));
    peg->GetCommonPegLevel()->SetPegStaticRotation(12);
    peg->SetAnnotation(UT_String("swing"));

    ASSERT_TRUE(DragAsNewLevel(*peg, new DD_DragPegLevelDescriptor(1, true), 0, 6, 8));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* arrived = dynamic_cast<AS_PegLevelObj*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->GetLevelName(), UT_String("Arm"));
    EXPECT_EQ(arrived->GetAnnotation(), UT_String("swing"));
    EXPECT_EQ(arrived->GetFirstKeyframe(), 8);
    EXPECT_EQ(arrived->GetCommonPegLevel()->GetPegDuration(), 6);
    EXPECT_DOUBLE_EQ(arrived->GetCommonPegLevel()->GetPegStaticRotation(), 12.0);
    // The source is untouched.
    EXPECT_EQ(peg->GetFirstKeyframe(), 0);
}

TEST_F(DD_LevelKindDropTest, CamerasAndBonesArriveAtTheDropFrame)
{
    AS_CameraLevelObj* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_source->GetNextLevelId(), 10, 640, 480);
    ASSERT_TRUE(m_source->AddLevel(camera, false));
    camera->SetAnnotation(UT_String("wide"));
    ASSERT_TRUE(DragAsNewLevel(*camera, new DD_DragCameraLevelDescriptor(1, true), 0, 10, 8));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* cameraArrived = dynamic_cast<AS_CameraLevelObj*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(cameraArrived);
    EXPECT_EQ(cameraArrived->GetLevelName(), UT_String("Cam"));
    EXPECT_EQ(cameraArrived->FirstFrame(), 8);

    AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String("Shin"), m_source->GetNextLevelId(), 6);
    ASSERT_TRUE(m_source->AddLevel(bone, false));
    bone->SetAnnotation(UT_String("knee"));
    // A bone that turns: an empty one has nothing to drop but its settings.
    auto turn = std::make_unique<CSpline>();
    turn->AddPoint(true, false, 0, 0, false);
    turn->AddPoint(true, false, 5, 40, false);
    turn->Resequence();
    bone->GetCommonBone()->GetRotationAngleBox()->Replace(turn.release());
    ASSERT_TRUE(DragAsNewLevel(*bone, new DD_DragBoneLevelDescriptor(1, true), 0, 6, 8));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* boneArrived = dynamic_cast<AS_BoneLevelObj*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(boneArrived);
    EXPECT_EQ(boneArrived->GetLevelName(), UT_String("Shin"));
    EXPECT_EQ(boneArrived->GetAnnotation(), UT_String("knee"));
    EXPECT_EQ(boneArrived->GetFirstKeyframe(), 8);
    EXPECT_EQ(boneArrived->GetKeyframeDuration(), 6);
}

TEST_F(DD_LevelKindDropTest, ASkeletonTravelsAsThePegItIs)
{
    AS_SkeletonLevelObj* skeleton =
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), m_source->GetNextLevelId(), 6);
    ASSERT_TRUE(m_source->AddLevel(skeleton, false));
    skeleton->GetCommonPegLevel()->SetPegStaticRotation(30);
    skeleton->SetAnnotation(UT_String("walk"));

    ASSERT_TRUE(DragAsNewLevel(*skeleton, new DD_DragSkeletonLevelDescriptor(1, true), 0, 6, 4));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* arrived = dynamic_cast<AS_SkeletonLevelObj*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->GetLevelName(), UT_String("Rig"));
    EXPECT_EQ(arrived->GetAnnotation(), UT_String("walk"));
    EXPECT_EQ(arrived->GetFirstKeyframe(), 4);
    EXPECT_EQ(arrived->GetCommonPegLevel()->GetPegDuration(), 6);
    EXPECT_DOUBLE_EQ(arrived->GetCommonPegLevel()->GetPegStaticRotation(), 30.0);
}

TEST_F(DD_LevelKindDropTest, AnEffectLevelArrivesWithItsEffectAndStartsWhereTheDropPutsIt)
{
    auto* shadow = new FX_DropShadow;
    shadow->m_alpha = 0.25f;
    shadow->m_colour = 0x00336699u;
    auto* effect = dynamic_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Shade"), m_source->GetNextLevelId(), shadow));
    ASSERT_TRUE(effect);
    ASSERT_TRUE(m_source->AddLevel(effect, false));
    effect->SetStartFrame(12);
    effect->SetFunctionDuration(35);
    effect->SetAnnotation(UT_String("kept at home"));

    // Dragged from frame 10: the start travels as the offset 2 and lands 2 after the drop frame.
    ASSERT_TRUE(DragAsNewLevel(*effect, new DD_DragEffectLevelDescriptor(1, true), 10, 5, 3));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* arrived = dynamic_cast<AS_EffectLevel*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->GetLevelName(), UT_String("Shade"));
    EXPECT_EQ(arrived->GetStartFrame(), 5);
    EXPECT_EQ(arrived->GetCommonEffect()->GetEffectDuration(), 35);
    auto const* arrivedShadow = dynamic_cast<FX_DropShadow const*>(arrived->GetEffect());
    ASSERT_TRUE(arrivedShadow);
    EXPECT_NE(arrivedShadow, shadow);
    EXPECT_FLOAT_EQ(arrivedShadow->m_alpha, 0.25f);
    EXPECT_EQ(arrivedShadow->m_colour, 0x00336699u);
    EXPECT_TRUE(static_cast<AS_EffectLevel const*>(arrived)->CanBeSelectedParent());
    // An effect level keeps its own annotation; the source is untouched.
    EXPECT_EQ(arrived->GetAnnotation(), UT_String());
    EXPECT_EQ(effect->GetStartFrame(), 12);
    EXPECT_EQ(effect->GetEffect(), shadow);

    // The drop frame plus the carried offset, never before frame 0; without an offset the present start
    // counts as one.
    auto drop = DD_GetLevelDrop(arrived);
    ASSERT_TRUE(drop);
    DD_DropContext context;
    DD_SharedCellsBankList banks;
    struct Case
    {
        int from;
        std::optional<int> offset;
        int start;
    };
    for (Case const c : {Case{3, -5, 0}, Case{3, 4, 7}, Case{2, std::nullopt, 9}})
    {
        std::unique_ptr<CPersistentObjBase> sequence;
        if (c.offset)
            sequence = std::make_unique<DD_DragOffset>(*c.offset);
        else
            sequence = std::make_unique<DD_DragDataStore>();
        EXPECT_TRUE(drop->DropSequence(c.from, 1, *sequence, DD_DropMode(), banks, context, false,
                                       m_target->GetDopeSheetId(), nullptr, nullptr, nullptr));
        EXPECT_EQ(arrived->GetStartFrame(), c.start) << c.from;
    }
    // A drag made for an undoable command carries no sequence.
    DB_RegisterObjList registers;
    EXPECT_EQ(drop->CreateSequence(0, 1, registers, DD_DragMode(true), m_target->GetDopeSheetId(), nullptr),
              nullptr);
}

TEST_F(DD_LevelKindDropTest, AParameterGroupRowArrivesWithItsNameAndGroupTypeAndNoCells)
{
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(AS_ParamGroupLevel::BuildLevel(
        UT_String("Skin Group"), m_source->GetNextLevelId(), AS_ParamGroupLevel::eSkinGroup));
    ASSERT_TRUE(group);
    ASSERT_TRUE(m_source->AddLevel(group, false));
    ASSERT_TRUE(DragAsNewLevel(*group, new DD_DragParamGroupLevelDescriptor(2, true), 0, 6, 3));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* arrived = dynamic_cast<AS_ParamGroupLevel*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->GetLevelName(), UT_String("Skin Group"));
    EXPECT_EQ(arrived->GetGroupType(), AS_ParamGroupLevel::eSkinGroup);
    EXPECT_EQ(arrived->Range(), 0);

    // Cut short anywhere, the properties leave the row's group type as it was.
    auto drop = DD_GetLevelDrop(arrived);
    ASSERT_TRUE(drop);
    std::unique_ptr<DD_DragDataStore> const properties(DD_GetLevelDrop(group)->CreateLevelProperties());
    auto* bone = dynamic_cast<AS_ParamGroupLevel*>(AS_ParamGroupLevel::BuildLevel(
        UT_String("Bone Group"), m_target->GetNextLevelId(), AS_ParamGroupLevel::eBoneGroup));
    ASSERT_TRUE(m_target->AddLevel(bone, false));
    auto boneDrop = DD_GetLevelDrop(bone);
    for (unsigned int size = 0; size < properties->GetStoreSize(); ++size)
    {
        auto* bytes = new unsigned char[size];
        std::copy(properties->GetBuffer(), properties->GetBuffer() + size, bytes);
        DD_DragDataStore cut(bytes, size);
        EXPECT_THROW(boneDrop->DropProperties(&cut, true), DB_Exception) << size;
        EXPECT_EQ(bone->GetGroupType(), AS_ParamGroupLevel::eBoneGroup) << size;
    }
    // A row has no cells to carry.
    DB_RegisterObjList registers;
    EXPECT_EQ(drop->CreateSequence(0, 6, registers, DD_DragMode(), m_target->GetDopeSheetId(), nullptr),
              nullptr);
}

TEST_F(DD_LevelKindDropTest, DamagedEffectPropertiesLeaveTheSharedEffectAsItWas)
{
    auto* transform = new FX_ColorTransform;
    auto* source = dynamic_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Fade"), m_source->GetNextLevelId(), transform));
    ASSERT_TRUE(m_source->AddLevel(source, false));
    source->SetStartFrame(4);
    source->SetRange(30);
    std::unique_ptr<DD_DragDataStore> const properties(DD_GetLevelDrop(source)->CreateLevelProperties());
    unsigned int const whole = properties->GetStoreSize();
    auto const copy = [&properties](unsigned int size)
    {
        auto* bytes = new unsigned char[size];
        std::copy(properties->GetBuffer(), properties->GetBuffer() + size, bytes);
        return std::make_unique<DD_DragDataStore>(bytes, size);
    };

    auto* target = dynamic_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Shadow"), m_target->GetNextLevelId(), new FX_DropShadow));
    ASSERT_TRUE(m_target->AddLevel(target, false));
    auto drop = DD_GetLevelDrop(target);
    ASSERT_TRUE(drop);
    for (unsigned int size = 1; size < whole; ++size)
    {
        SCOPED_TRACE(size);
        auto damaged = copy(size);
        EXPECT_THROW(drop->DropProperties(damaged.get(), true), DB_Exception);
        EXPECT_TRUE(dynamic_cast<FX_DropShadow*>(target->GetEffect()));
        EXPECT_EQ(target->GetStartFrame(), 0);
        EXPECT_EQ(target->GetLengthOverride(), 0);
    }
    drop->DropProperties(copy(whole).get(), true);
    EXPECT_TRUE(dynamic_cast<FX_ColorTransform*>(target->GetEffect()));
    EXPECT_EQ(target->GetStartFrame(), 4);
    EXPECT_EQ(target->GetLengthOverride(), 30);
    EXPECT_EQ(target->Range(), 30);
}

TEST_F(DD_LevelKindDropTest, ASequenceOfAnotherKindIsRefusedWithoutChange)
{
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Arm"), m_source->GetNextLevelId(), 6);
    ASSERT_TRUE(m_source->AddLevel(peg, false));
    auto drop = DD_GetLevelDrop(peg);
    ASSERT_TRUE(drop);
    DD_DropContext context;
    DD_SharedCellsBankList banks;
    DD_DragSequence frames;
    DD_DragDataStore store;
    for (CPersistentObjBase const* sequence :
         {static_cast<CPersistentObjBase const*>(&frames), static_cast<CPersistentObjBase const*>(&store)})
        EXPECT_FALSE(drop->DropSequence(3, 6, *sequence, DD_DropMode(), banks, context, false,
                                        m_source->GetDopeSheetId(), nullptr, nullptr, nullptr));
    EXPECT_EQ(peg->GetFirstKeyframe(), 0);
    EXPECT_EQ(peg->GetCommonPegLevel()->GetPegDuration(), 6);
}

// What a drop made, as the undo of its command must remove it again: each named drawing of every bank, the
// banks in name order and each bank's cells in name order, with the content a replaced drawing held.
TEST(DD_SharedCellsBankTest, TheBanksGiveTheDrawingsADropMadeWithTheContentTheyReplaced)
{
    DD_SharedCellsBankList banks;
    auto* walk = new DD_SharedCellsBank(DopeSheetLevelId(4), UT_String("Walk"), AS_CommonLevelId(40));
    auto* arm = new DD_SharedCellsBank(DopeSheetLevelId(5), UT_String("Arm"), AS_CommonLevelId(50));
    banks.AddBank(walk, true);
    banks.AddBank(arm, true);
    auto* replaced = new DD_DragDataStore;
    replaced->GetStore() << 7;
    walk->AddCell(UT_String("2"), UT_String("2"), DopeSheetDrawingId(1002), replaced);
    walk->AddCell(UT_String("1"), UT_String("3"), DopeSheetDrawingId(1003));
    walk->AddCell(UT_String("9"), UT_String("9")); // a name only: no drawing
    arm->AddCell(UT_String("1"), UT_String("1"), DopeSheetDrawingId(1002));

    DC_DrawingSelection selection;
    banks.BuildDrawingSelection(AS_DopeSheetId(3), selection);
    std::vector<AS_DrawingKey> keys;
    std::vector<DC_DrawingPayload*> payloads;
    for (auto it = selection.BeginDrawing(); it != selection.EndDrawing(); ++it)
    {
        keys.push_back(it->m_key);
        payloads.push_back(it->GetPayload());
    }
    EXPECT_EQ(keys, (std::vector<AS_DrawingKey>{
                        AS_DrawingKey(AS_DopeSheetId(3), DopeSheetLevelId(50), DopeSheetDrawingId(1002)),
                        AS_DrawingKey(AS_DopeSheetId(3), DopeSheetLevelId(40), DopeSheetDrawingId(1003)),
                        AS_DrawingKey(AS_DopeSheetId(3), DopeSheetLevelId(40), DopeSheetDrawingId(1002))}));
    EXPECT_EQ(payloads, (std::vector<DC_DrawingPayload*>{nullptr, nullptr, replaced}));
    // The selection owns the content now: the bank keeps none, and a second collection carries none.
    EXPECT_EQ(walk->FindCellStore(UT_String("2")), nullptr);
    DC_DrawingSelection again;
    walk->BuildDrawingSelection(AS_DopeSheetId(3), again);
    ASSERT_NE(again.BeginDrawing(), again.EndDrawing());
    EXPECT_EQ(std::next(again.BeginDrawing())->GetPayload(), nullptr);
}

// The seeds of the level-kind drop harness are the writers' own: a media-link level's sequences as its drag
// side writes them, and a sound payload of the sound sequence harness. Each committed seed must equal the
// bytes made now; with the environment variable ZVS_WRITE_SEEDS set the seeds are written instead.
TEST_F(DD_LevelKindDropTest, LevelKindDropSeedsAreTheWritersOwn)
{
    AS_MediaManager manager;
    AS_MediaObj* walk = new AS_MediaObj;
    AS_MediaObj* run = new AS_MediaObj;
    // Fixed identifiers: the seed must come out the same every time.
    walk->SetGuid(UT_Id(11));
    run->SetGuid(UT_Id(12));
    manager.Add(walk);
    manager.Add(run);
    std::unique_ptr<AS_MediaLinkLevelObj> clip(static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), DopeSheetLevelId(2))));
    clip->SetMediaManager(&manager);
    clip->SetCellName(walk, 1, 0, 2);
    clip->SetCellName(run, 3, 4, 1);
    auto drag = DD_GetLevelDrop(clip.get());
    ASSERT_TRUE(drag);
    DB_RegisterObjList registers;
    std::unique_ptr<CPersistentObjBase> const sequence(
        drag->CreateSequence(0, 6, registers, DD_DragMode(), AS_DopeSheetId(1), nullptr));
    auto const* media = dynamic_cast<DD_DragDataStore const*>(sequence.get());
    ASSERT_TRUE(media);
    // The first byte chooses a media-link level and write mode 2.
    std::vector<unsigned char> mediaSeed(1 + media->GetStoreSize(), 0x02);
    std::copy(media->GetBuffer(), media->GetBuffer() + media->GetStoreSize(), mediaSeed.begin() + 1);

    // A sound level and write mode 1, then the sound payload without its own harness's first byte.
    std::vector<unsigned char> soundSeed =
        test_support::FileBytes(QString(ZVS_SOURCE_DIR) + "/fuzz/SoundSequence/corpus/insert-two-elements");
    ASSERT_FALSE(soundSeed.empty());
    soundSeed[0] = 0x01;

    // An effect level (bit 3), with the properties of a colour transform starting at frame 4.
    std::unique_ptr<AS_EffectLevel> fade(static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Fade"), DopeSheetLevelId(3), new FX_ColorTransform)));
    fade->SetStartFrame(4);
    std::unique_ptr<DD_DragDataStore> const properties(DD_GetLevelDrop(fade.get())->CreateLevelProperties());
    std::vector<unsigned char> effectSeed(1 + properties->GetStoreSize(), 0x08);
    std::copy(properties->GetBuffer(), properties->GetBuffer() + properties->GetStoreSize(),
              effectSeed.begin() + 1);

    // A skin group row (bit 4) and write mode 2, with its properties.
    std::unique_ptr<AS_DopeSheetLevelObj> skins(AS_ParamGroupLevel::BuildLevel(
        UT_String("Skin Group"), DopeSheetLevelId(5), AS_ParamGroupLevel::eSkinGroup));
    std::unique_ptr<DD_DragDataStore> const rowProperties(
        DD_GetLevelDrop(skins.get())->CreateLevelProperties());
    std::vector<unsigned char> groupSeed(1 + rowProperties->GetStoreSize(), 0x12);
    std::copy(rowProperties->GetBuffer(), rowProperties->GetBuffer() + rowProperties->GetStoreSize(),
              groupSeed.begin() + 1);

    struct Seed
    {
        char const* name;
        std::vector<unsigned char> const& bytes;
    } const seeds[] = {{"media-link-overwrite", mediaSeed},
                       {"sound-insert", soundSeed},
                       {"effect-properties", effectSeed},
                       {"group-properties", groupSeed}};
    for (Seed const& s : seeds)
    {
        QString const path = QString(ZVS_SOURCE_DIR) + "/fuzz/LevelKindDrop/corpus/" + s.name;
        if (std::getenv("ZVS_WRITE_SEEDS"))
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<char const*>(s.bytes.data()), static_cast<qint64>(s.bytes.size()));
            continue;
        }
        EXPECT_EQ(test_support::ToHex(test_support::FileBytes(path)), test_support::ToHex(s.bytes)) << s.name;
    }
}
