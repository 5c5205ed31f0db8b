// Sound cells dragged between scenes and sound files of the template library dropped into scenes, with real
// sounds made by sox and decoded by FFmpeg.

#include "SoundFixtures.h"

#include "AS_CompositionOrder.h"
#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DragUtil.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "DD_LevelDrop.h"
#include "DD_SharedCellsBank.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"
#include "TB_FileNodes.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace sound_test;

namespace
{

QByteArray Bytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Spans = std::vector<std::pair<int, int>>;

Spans CellSpans(AS_SoundLevel const& level)
{
    Spans spans;
    for (AS_DopeSheetSoundCell const& cell : level.GetSoundCells())
        spans.emplace_back(static_cast<int>(cell.GetStartFrame()), static_cast<int>(cell.GetStopFrame()));
    return spans;
}

class SoundDropTest : public testing::Test
{
protected:
    SoundDropTest() : m_project(scene_test::NewProject())
    {
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_source = scene_test::AddScene(*m_project, "Source");
        m_target = scene_test::AddScene(*m_project, "Target");
        m_voice = m_folder.Tone("voice.wav", 1.0, 22050, 16, 1);
    }
    ~SoundDropTest() override { CAnimationSetObj::s_pAS = m_previous; }

    AS_SoundLevel* AddSoundLevel(CDopeSheetObj& scene, char const* name)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene.GetNextLevelId());
        EXPECT_TRUE(scene.AddLevel(level, false));
        return level;
    }

    // The payload bytes of the level's run [from, from + count), as a drag between processes carries them.
    QByteArray Payload(AS_SoundLevel& level, int from, int count)
    {
        auto drop = DD_GetLevelDrop(&level);
        EXPECT_TRUE(drop);
        auto* descriptors = new DD_DragLevelDescriptorList;
        auto* descriptor = new DD_DragSoundLevelDescriptor(1, true);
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
        return DD_DragPayload::Write(DD_DropMode(), object, VS_Vector(), VS_Vector(), UT_Id(0));
    }

    // Drops the payload bytes as new levels at the end of the target scene.
    bool DropAsNew(QByteArray const& bytes, int frame)
    {
        DD_DragPayload::Head head = DD_DragPayload::ReadHead(bytes);
        std::unique_ptr<DD_DragLevelDescriptorList> descriptors(
            dynamic_cast<DD_DragLevelDescriptorList*>(head.descriptor.release()));
        std::unique_ptr<DD_DragLevelList> levels(
            dynamic_cast<DD_DragLevelList*>(DD_DragPayload::ReadDataObject(bytes, head.version)));
        if (!descriptors || !levels)
            return false;
        AS_SPCompositionOrder& order = *m_target->GetSPCompositionOrder();
        m_infos.clear();
        if (!DD_CellItrDragUtil::BuildLevel(*levels, *descriptors, *m_target, order, true,
                                            AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), false, m_infos))
            return false;
        CSelection first(-1, AS_COVisIdx());
        CSelection last(-1, AS_COVisIdx());
        DD_SharedCellsBankList banks;
        return DD_CellItrDragUtil::DropSequences(*levels, *descriptors, DD_DropMode(DD_DropMode::eOverwrite),
                                                 *m_target, m_project.get(), order, frame, m_infos, true,
                                                 false, first, last, banks, nullptr);
    }

    scene_test::SceneFixture m_fixture;
    SoundFolder m_folder;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    CDopeSheetObj* m_source = nullptr;
    CDopeSheetObj* m_target = nullptr;
    QString m_voice;
    std::vector<DD_CellItrDragUtil::LevelInfo> m_infos;
};

} // namespace

TEST_F(SoundDropTest, DraggedSoundCellsArriveInAnotherSceneCarryingTheirSoundOnce)
{
    ASSERT_TRUE(m_folder.IsValid());
    AS_SoundLevel* voice = AddSoundLevel(*m_source, "Voice");
    int const length = voice->Import(PL_FileSpec(UT_String(m_voice)), 0);
    ASSERT_GT(length, 0);
    ASSERT_GT(voice->Import(PL_FileSpec(UT_String(m_voice)), 40), 0);
    voice->SetAnnotation(UT_String("lines"));
    voice->SetStreamed(false);
    ASSERT_EQ(voice->GetSoundCells().size(), 2u);

    QByteArray const payload = Payload(*voice, 0, 40 + length);
    // Both cells name one sound: its bytes travel once.
    EXPECT_EQ(payload.count(Bytes(m_voice)), 1);

    ASSERT_TRUE(DropAsNew(payload, 10));
    ASSERT_EQ(m_infos.size(), 1u);
    auto* arrived = dynamic_cast<AS_SoundLevel*>(m_target->GetLevelPtr(m_infos[0].m_levelId));
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->GetLevelName(), UT_String("Voice"));
    EXPECT_EQ(arrived->GetAnnotation(), UT_String("lines"));
    EXPECT_FALSE(arrived->IsStreamed());
    EXPECT_EQ(CellSpans(*arrived), (Spans{{10, 10 + length}, {50, 50 + length}}));
    ASSERT_TRUE(arrived->GetSoundCells()[0].GetSoundData());
    EXPECT_EQ(arrived->GetSoundCells()[0].GetSoundData().get(),
              arrived->GetSoundCells()[1].GetSoundData().get());
    // The source keeps its cells.
    EXPECT_EQ(CellSpans(*voice), (Spans{{0, length}, {40, 40 + length}}));
}

TEST_F(SoundDropTest, ADamagedSoundSequenceLeavesTheLevelAsItWas)
{
    ASSERT_TRUE(m_folder.IsValid());
    AS_SoundLevel* voice = AddSoundLevel(*m_source, "Voice");
    int const length = voice->Import(PL_FileSpec(UT_String(m_voice)), 0);
    ASSERT_GT(length, 0);
    auto drag = DD_GetLevelDrop(voice);
    ASSERT_TRUE(drag);
    DB_RegisterObjList registers;
    std::unique_ptr<CPersistentObjBase> const sequence(
        drag->CreateSequence(0, length, registers, DD_DragMode(), m_source->GetDopeSheetId(), nullptr));
    auto const* store = dynamic_cast<DD_DragDataStore const*>(sequence.get());
    ASSERT_TRUE(store);

    AS_SoundLevel* target = AddSoundLevel(*m_target, "Other");
    ASSERT_GT(target->Import(PL_FileSpec(UT_String(m_voice)), 5), 0);
    Spans const before = CellSpans(*target);
    auto drop = DD_GetLevelDrop(target);
    DD_DropContext context;
    DD_SharedCellsBankList banks;
    // Cut inside the count, the name, the description and the sound's bytes.
    for (unsigned int size : {2u, 6u, 20u, store->GetStoreSize() / 2, store->GetStoreSize() - 1})
    {
        SCOPED_TRACE(size);
        auto* bytes = new unsigned char[size];
        std::copy(store->GetBuffer(), store->GetBuffer() + size, bytes);
        DD_DragDataStore damaged(bytes, size);
        EXPECT_THROW(drop->DropSequence(0, length, damaged, DD_DropMode(DD_DropMode::eInsert), banks, context,
                                        false, m_target->GetDopeSheetId(), nullptr, m_project.get(), nullptr),
                     DB_Exception);
        EXPECT_EQ(CellSpans(*target), before);
    }
    // Whole, it is inserted before the cell.
    EXPECT_TRUE(drop->DropSequence(0, length, *sequence, DD_DropMode(DD_DropMode::eInsert), banks, context,
                                   false, m_target->GetDopeSheetId(), nullptr, m_project.get(), nullptr));
    EXPECT_EQ(CellSpans(*target), (Spans{{0, length}, {5 + length, 5 + 2 * length}}));
}

TEST_F(SoundDropTest, ASoundFileOfTheLibraryBecomesASoundLevelAtTheFrame)
{
    ASSERT_TRUE(m_folder.IsValid());
    TB_SoundFileNode voice(nullptr, UT_String("voice.wav"), PL_FileSpec(UT_String(m_voice)), false);
    QByteArray const text("not a sound at all");
    TB_SoundFileNode notes(nullptr, UT_String("notes.wav"), TB_TemplateNode::Bytes(text.begin(), text.end()),
                           false);
    AS_SPCompositionOrder& order = *m_target->GetSPCompositionOrder();
    int const before = m_target->GetNumberOfLevel();

    EXPECT_FALSE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
        notes, *m_target, order, m_project.get(), DD_DragSoundFileDescriptor(),
        DD_DropMode(DD_DropMode::eOverwrite), AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 5, false));
    EXPECT_EQ(m_target->GetNumberOfLevel(), before);

    ASSERT_TRUE(DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
        voice, *m_target, order, m_project.get(), DD_DragSoundFileDescriptor(),
        DD_DropMode(DD_DropMode::eOverwrite), AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 5, false));
    ASSERT_EQ(m_target->GetNumberOfLevel(), before + 1);
    auto* level = dynamic_cast<AS_SoundLevel*>(order.GetLevelPtr(0));
    ASSERT_TRUE(level);
    EXPECT_EQ(level->GetLevelName(), UT_String("voice.wav"));
    // As long as the same file imported into a level.
    AS_SoundLevel* imported = AddSoundLevel(*m_source, "Imported");
    int const length = imported->Import(PL_FileSpec(UT_String(m_voice)), 0);
    ASSERT_GT(length, 0);
    EXPECT_EQ(CellSpans(*level), (Spans{{5, 5 + length}}));
    // The project keeps the sound, byte for byte.
    UT_SharedPtr<SE_SoundData> const data = level->GetSoundCells()[0].GetSoundData();
    ASSERT_TRUE(data);
    EXPECT_EQ(AS_SoundFileManager::GetInstance().Find(data->GetName()), data.get());
}
