#include "AS_SoundLevel.h"
#include "AS_CellIterator.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_SoundFileManager.h"
#include "ByteTestSupport.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_RegisterObjList.h"
#include "DD_DropMode.h"
#include "MemorySoundStore.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

namespace as_sound_level_test
{

namespace
{
// The model's own buffer operations, with a summary of `summary` entries per second of sound.
class StandInBuffer : public SE_SoundBufferIntrf
{
public:
    explicit StandInBuffer(UT_SharedPtr<SE_SoundData> data) : SE_SoundBufferIntrf(std::move(data))
    {
        SE_SoundBufferFactoryAbstract::Register(this);
    }
    ~StandInBuffer() override { SE_SoundBufferFactoryAbstract::Unregister(this); }
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return true; }
    bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from, float to,
                              float& duration, bool& stereo) const override
    {
        auto const a = static_cast<std::size_t>(from * 1500.0f);
        auto const b = std::min(m_summary.size(), static_cast<std::size_t>(to * 1500.0f));
        if (a >= b)
            return false;
        range = {m_summary.begin() + static_cast<long>(a), m_summary.begin() + static_cast<long>(b)};
        duration = to - from;
        stereo = true;
        return true;
    }
    int GetSize() const override { return 100; }
    SE_WaveForm m_summary;
};

class StandInBufferFactory : public SE_SoundBufferFactoryAbstract
{
public:
    StandInBufferFactory() : m_previous(m_impl) { m_impl = this; }
    ~StandInBufferFactory() override { m_impl = m_previous; }
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc const& desc) override
    {
        auto* buffer = new StandInBuffer(std::move(data));
        buffer->SetProperties(desc);
        return buffer;
    }
    // The whole sound: every sound here lasts 100 frames at 24 frames per second.
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, int rate) override
    {
        auto* buffer = new StandInBuffer(std::move(data));
        SE_SoundBufferDesc desc;
        desc.m_stopFrame = 100;
        desc.m_stopTime = 100.0f / static_cast<float>(rate);
        buffer->SetProperties(desc);
        return buffer;
    }
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override
    {
        return Create(buffer->GetSoundData(), buffer->GetProperties());
    }
    SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf*) override { return nullptr; }

private:
    SE_SoundBufferFactoryAbstract* m_previous;
};

UT_SharedPtr<SE_SoundData> NamedSound(char const* name)
{
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData());
    data->ImportFile_priv("", 0, UT_String(name));
    return data;
}

// A cell over a new buffer; times follow the frames at 24 frames per second unless given.
AS_DopeSheetSoundCell Cell(char const* name, unsigned start, unsigned stop, unsigned loops = 1,
                           float startTime = 0.0f, float stopTime = -1.0f)
{
    SE_SoundBufferDesc desc;
    desc.m_startFrame = start;
    desc.m_stopFrame = stop;
    desc.m_loopCount = loops;
    desc.m_startTime = startTime;
    desc.m_stopTime = stopTime >= 0 ? stopTime : startTime + static_cast<float>(stop - start) / 24.0f;
    return AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(NamedSound(name), desc));
}

class AS_SoundLevelTest : public ::testing::Test
{
protected:
    scene_test::SceneFixture m_scene;
    StandInBufferFactory m_factory;
    std::unique_ptr<AS_SoundLevel> m_level{
        AS_SoundLevel::BuildLevel(UT_String("Voice"), DopeSheetLevelId(7))};
};
} // namespace

TEST_F(AS_SoundLevelTest, TheLevelFactoryMakesSoundLevels)
{
    std::unique_ptr<AS_DopeSheetLevelObj> level(AS_DopeSheetLevelObjFactory::_instance.CreateLevel(
        AS_DopeSheetLevelType::eSound, UT_String("Music"), DopeSheetLevelId(4)));
    auto* sound = dynamic_cast<AS_SoundLevel*>(level.get());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetLevelName(), UT_String("Music"));
    EXPECT_TRUE(sound->IsStreamed());
    EXPECT_EQ(sound->Range(), 0);
}

TEST_F(AS_SoundLevelTest, FrameQueriesAndLipSync)
{
    AS_DopeSheetSoundCell cell = Cell("drum", 10, 20);
    for (int f = 10; f < 15; ++f)
        cell.SetLipSyncInfo(f, f - 9, false);
    cell.SetLipSyncInfo(11, 0, false);
    cell.SetLipSyncInfo(25, 3, false); // past the cell: ignored
    m_level->AddSoundCell(cell);

    EXPECT_EQ(m_level->GetLipSyncInfo(10), 1);
    EXPECT_EQ(m_level->GetLipSyncInfo(11), 8); // a stored 0 reads as "X"
    EXPECT_EQ(m_level->GetLipSyncInfo(15), 0); // no code for that frame
    long first = 0;
    long last = 0;
    ASSERT_TRUE(m_level->GetSoundRangeAt(12, first, last));
    EXPECT_EQ(first, 10);
    EXPECT_EQ(last, 19);
    EXPECT_FALSE(m_level->GetSoundRangeAt(20, first, last));
    EXPECT_EQ(m_level->GetSoundCellType(25), 2);
    EXPECT_EQ(m_level->GetSoundCellType(12), 1);
    m_level->GetSoundCellAt(12)->SetLipSyncMode(true);
    EXPECT_EQ(m_level->GetSoundCellType(12), 0);
    EXPECT_EQ(m_level->FindSoundStartFrame(19), 10);
    EXPECT_EQ(m_level->FindSoundStartFrame(9), -1);
    UT_String name;
    EXPECT_TRUE(m_level->GetCellName(15, name));
    EXPECT_EQ(name, UT_String("drum"));

    // A hand edit invalidates; validation needs a code for every frame.
    m_level->ValidateLipSync(10);
    EXPECT_FALSE(m_level->IsLipSyncValid(10));
    for (int f = 15; f < 20; ++f)
        m_level->SetLipSyncInfo(f, 2);
    m_level->ValidateLipSync(10);
    EXPECT_TRUE(m_level->IsLipSyncValid(10));
    m_level->SetLipSyncInfo(12, 4);
    EXPECT_FALSE(m_level->IsLipSyncValid(10));
    EXPECT_TRUE(m_level->ContainLipSync());
}

TEST_F(AS_SoundLevelTest, RangesOfTheLevel)
{
    EXPECT_EQ(m_level->FirstFrame(), 0);
    EXPECT_EQ(m_level->LastFrame(), 0);
    EXPECT_EQ(m_level->Range(), 0);
    m_level->AddSoundCell(Cell("a", 0, 10));
    EXPECT_EQ(m_level->Range(), 10);
    EXPECT_EQ(m_level->LastFrame(), 9);
    m_level->AddSoundCell(Cell("b", 30, 40, 3)); // added out of order on purpose below
    m_level->AddSoundCell(Cell("c", 15, 20));
    EXPECT_EQ(m_level->GetSoundCells()[1].GetStartFrame(), 15u);
    EXPECT_EQ(m_level->Range(), 40);
    EXPECT_EQ(m_level->ComputeMaxRange(), 40);
    EXPECT_TRUE(m_level->IsEmpty(10, 14));
    EXPECT_FALSE(m_level->IsEmpty(10, 15));
    // The looping cell can be edited only as a whole.
    EXPECT_TRUE(m_level->IsEditable(0, 20));
    EXPECT_FALSE(m_level->IsEditable(25, 35));
    EXPECT_TRUE(m_level->IsEditable(30, 39));
}

TEST_F(AS_SoundLevelTest, ExposureText)
{
    // One pass of 4 frames looped 3 times over frames 10 to 22.
    AS_DopeSheetSoundCell looping = Cell("drum", 10, 22, 3, 0.0f, 4.0f / 24.0f);
    struct Case
    {
        unsigned long frame;
        char const* text;
    } const cases[] = {{10, "drum x3"}, {15, " 6"}, {14, "drum 5"}, {11, " 2"}};
    for (Case const& c : cases)
        EXPECT_EQ(looping.GetExposureSymbole(c.frame, 24), UT_String(c.text)) << c.frame;
    // A trimmed head counts from the sound's first frame.
    AS_DopeSheetSoundCell trimmed = Cell("voice", 0, 10, 1, 0.5f);
    EXPECT_EQ(trimmed.GetExposureSymbole(0, 24), UT_String("voice"));
    EXPECT_EQ(trimmed.GetExposureSymbole(2, 24), UT_String(" 15"));
    EXPECT_EQ(AS_DopeSheetSoundCell().GetExposureSymbole(0, 24), UT_String());
    delete looping.GetSoundBuffer();
    delete trimmed.GetSoundBuffer();
}

TEST_F(AS_SoundLevelTest, WaveformOverFrames)
{
    std::vector<std::pair<char, char>> out;
    bool stereo = true;
    m_level->GetWaveFormAmplitude(0, 23, out, stereo);
    EXPECT_EQ(out.size(), 1500u);
    EXPECT_FALSE(stereo);
    EXPECT_TRUE(
        std::all_of(out.begin(), out.end(), [](auto const& p) { return p == std::pair<char, char>(0, 0); }));

    // A 12-frame cell at frame 12 over a sound whose summary counts up: the first half stays silent, the
    // second half is the sound's first half second.
    AS_DopeSheetSoundCell cell = Cell("ramp", 12, 24);
    auto* buffer = static_cast<StandInBuffer*>(cell.GetSoundBuffer());
    for (int i = 0; i < 1500; ++i)
        buffer->m_summary.emplace_back(static_cast<char>(i % 100), static_cast<char>(i % 7));
    m_level->AddSoundCell(cell);
    m_level->GetWaveFormAmplitude(0, 23, out, stereo);
    ASSERT_EQ(out.size(), 1500u);
    EXPECT_TRUE(stereo);
    EXPECT_EQ(out[749], (std::pair<char, char>(0, 0)));
    EXPECT_EQ(out[750], buffer->m_summary[0]);
    EXPECT_EQ(out[1499], buffer->m_summary[749]);
}

TEST_F(AS_SoundLevelTest, TrimsAndDescriptionsShiftTheLipSync)
{
    AS_DopeSheetSoundCell cell = Cell("v", 0, 10);
    for (int f = 0; f < 10; ++f)
        cell.SetLipSyncInfo(f, f % 7 + 1, false);
    cell.ClearLipSync(true);
    for (int f = 0; f < 10; ++f)
        cell.SetLipSyncInfo(f, f % 7 + 1, false);
    cell.TrimFrameAtStart(2);
    EXPECT_EQ(cell.GetStartFrame(), 2u);
    EXPECT_FLOAT_EQ(cell.GetSoundBuffer()->GetProperties().m_startTime, 2.0f / 24.0f);
    ASSERT_EQ(cell.GetMouths().size(), 8u);
    EXPECT_EQ(cell.GetMouths()[0], 3);
    EXPECT_FALSE(cell.LipSyncIsValid());
    cell.TrimFrameAtEnd(3);
    EXPECT_EQ(cell.GetStopFrame(), 7u);
    EXPECT_FLOAT_EQ(cell.GetSoundBuffer()->GetProperties().m_stopTime, 7.0f / 24.0f);

    // Starting the sound two frames earlier puts two empty codes first.
    SE_SoundBufferDesc desc = cell.GetSoundBuffer()->GetProperties();
    desc.m_startTime -= 2.0f / 24.0f + 0.001f;
    ASSERT_TRUE(cell.SetProperties(&desc));
    ASSERT_EQ(cell.GetMouths().size(), 10u);
    EXPECT_EQ(cell.GetMouths()[0], 0);
    EXPECT_EQ(cell.GetMouths()[2], 3);
    EXPECT_FALSE(AS_DopeSheetSoundCell().SetProperties(&desc));
    delete cell.GetSoundBuffer();
}

TEST_F(AS_SoundLevelTest, CollectSound)
{
    m_level->AddSoundCell(Cell("a", 0, 10));
    m_level->AddSoundCell(Cell("b", 20, 30));
    AS_SoundCol col;
    m_level->CollectSound(col, true, 5);
    ASSERT_EQ(col.size(), 2u);
    EXPECT_EQ(col[1].m_offset, 5);
    EXPECT_EQ(col[1].m_startFrame, 20);
    EXPECT_EQ(col.GetLastFrame(), 35);
    m_level->SetStreamed(false);
    AS_SoundCol streamed;
    m_level->CollectSound(streamed, true, 0);
    EXPECT_TRUE(streamed.empty());

    // A media sequence mapping: source frames from 25 on land on 100, limited to 103.
    AS_SoundColElem before(m_level->GetBufferAt(20), 15, 100, 1000);
    EXPECT_EQ(before.m_skip, 0);
    EXPECT_EQ(before.m_startFrame, 105);
    EXPECT_EQ(before.m_stopFrame, 115);
    AS_SoundColElem inside(m_level->GetBufferAt(20), 25, 100, 103);
    EXPECT_EQ(inside.m_skip, 5);
    EXPECT_EQ(inside.m_startFrame, 100);
    EXPECT_EQ(inside.m_stopFrame, 103);
}

TEST_F(AS_SoundLevelTest, StoredLevelsReadBack)
{
    AS_DopeSheetSoundCell cell = Cell("drum.wav", 3, 9, 2);
    cell.SetLipSyncInfo(4, 5, false);
    cell.SetLipSyncInfo(4, UT_String("ah"));
    cell.SetLipSyncMode(true);
    m_level->AddSoundCell(cell);
    m_level->SetStreamed(true);
    for (int version : {CPersistentStore::kCurrentVersion})
    {
        SCOPED_TRACE(version);
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, false);
            store.SetFileVersion(version);
            m_level->Store(store);
        }
        memory.Reset();
        CPersistentStore store(&memory, false);
        store.SetFileVersion(version);
        AS_SoundLevel read;
        ASSERT_NO_THROW(read.Load(store));
        EXPECT_EQ(memory.BytesLeft(), 0u);
        EXPECT_TRUE(read.IsStreamed());
        ASSERT_EQ(read.GetSoundCells().size(), 1u);
        AS_DopeSheetSoundCell const& back = read.GetSoundCells()[0];
        ASSERT_NE(back.GetSoundBuffer(), nullptr) << "found by its open sound";
        EXPECT_EQ(back.GetSoundBuffer()->GetProperties(), cell.GetSoundBuffer()->GetProperties());
        EXPECT_EQ(back.GetMouths(), cell.GetMouths());
        EXPECT_EQ(back.GetMouthNames(), cell.GetMouthNames());
        EXPECT_TRUE(back.InLipSyncMode());
        EXPECT_EQ(read.GetLevelName(), UT_String("Voice"));
    }
}

TEST_F(AS_SoundLevelTest, AnUnloadableSoundIsWarnedAndWrittenBackUnchanged)
{
    AS_DopeSheetSoundCell cell = Cell("lost.wav", 5, 15);
    cell.SetLipSyncInfo(6, 2, false);
    m_level->AddSoundCell(cell);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        m_level->Store(store);
    }
    m_level.reset(); // the sound is no longer open anywhere, and there is no sound folder
    memory.Reset();
    std::vector<unsigned char> original(memory.GetLength());
    memory.Read(original.data(), static_cast<unsigned int>(original.size()));
    memory.Reset();
    AS_SoundLevel read;
    {
        CPersistentStore store(&memory, false);
        read.Load(store);
    }
    ASSERT_EQ(m_scene.m_recorder.m_messages.size(), 1u);
    EXPECT_EQ(m_scene.m_recorder.m_messages[0], UT_String("Can't load sound file.\n[E1003]lost.wav"));
    ASSERT_EQ(read.GetSoundCells().size(), 1u);
    EXPECT_TRUE(read.GetSoundCells()[0].IsPlaceholder());
    EXPECT_EQ(read.GetSoundCellType(6), 2); // it covers no frame
    AS_SoundCol col;
    read.CollectSound(col, false, 0);
    EXPECT_TRUE(col.empty());

    DB_MemFile again;
    {
        CPersistentStore store(&again, false);
        read.Store(store);
    }
    again.Reset();
    std::vector<unsigned char> written(again.GetLength());
    again.Read(written.data(), static_cast<unsigned int>(written.size()));
    EXPECT_EQ(written, original);
}

TEST_F(AS_SoundLevelTest, CountsBeyondTheBytesFail)
{
    m_level->AddSoundCell(Cell("a", 0, 4));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        m_level->Store(store);
    }
    std::vector<unsigned char> bytes(memory.GetLength());
    memory.Reset();
    memory.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    // Every truncation fails with the stream's exception, never a crash or a huge allocation.
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        DB_MemFile part;
        part.Write(bytes.data(), static_cast<unsigned int>(n));
        part.Reset();
        CPersistentStore store(&part, false);
        AS_SoundLevel read;
        EXPECT_ANY_THROW(read.Load(store)) << n;
    }
}

TEST_F(AS_SoundLevelTest, ClonesShareTheCommonLevelAndOwnTheirBuffers)
{
    m_level->AddSoundCell(Cell("a", 0, 4));
    std::unique_ptr<AS_DopeSheetLevelObj> clone(m_level->Clone(DopeSheetLevelId(8), true));
    auto* sound = dynamic_cast<AS_SoundLevel*>(clone.get());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetCommon(), m_level->GetCommon());
    ASSERT_EQ(sound->GetSoundCells().size(), 1u);
    EXPECT_NE(sound->GetBufferAt(0), m_level->GetBufferAt(0));
    std::unique_ptr<AS_DopeSheetLevelObj> duplicate(
        m_level->Duplicate(UT_String("Copy"), DopeSheetLevelId(9), true));
    EXPECT_NE(static_cast<AS_SoundLevel*>(duplicate.get())->GetCommon(), m_level->GetCommon());
    EXPECT_EQ(duplicate->GetLevelName(), UT_String("Copy"));
}

TEST_F(AS_SoundLevelTest, LevelsOfVersion36AreNotStreamed)
{
    // Texts of such files are stored another way; an unnamed, empty level keeps to the common bytes.
    std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String(), DopeSheetLevelId(2)));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        store.SetFileVersion(36);
        level->Store(store);
    }
    memory.Reset();
    CPersistentStore store(&memory, false);
    store.SetFileVersion(36);
    AS_SoundLevel read;
    ASSERT_NO_THROW(read.Load(store));
    EXPECT_EQ(memory.BytesLeft(), 0u);
    EXPECT_FALSE(read.IsStreamed());
    EXPECT_TRUE(level->IsStreamed());
}

namespace
{
// The cells of a level as [start, stop) pairs.
std::vector<std::pair<unsigned long, unsigned long>> Frames(AS_SoundLevel const& level)
{
    std::vector<std::pair<unsigned long, unsigned long>> frames;
    for (AS_DopeSheetSoundCell const& cell : level.GetSoundCells())
        frames.emplace_back(cell.GetStartFrame(), cell.GetStopFrame());
    return frames;
}
using Frames_t = std::vector<std::pair<unsigned long, unsigned long>>;
} // namespace

TEST_F(AS_SoundLevelTest, ImportStopsBeforeTheNextCell)
{
    m_level->AddSoundCell(Cell("next", 50, 60));
    EXPECT_EQ(m_level->Import(NamedSound("long.wav"), 10), 40);
    EXPECT_EQ(Frames(*m_level), (Frames_t{{10, 50}, {50, 60}}));
    EXPECT_EQ(m_level->Import(NamedSound("again.wav"), 30), 0) << "the frame holds sound";
    EXPECT_EQ(m_level->Import(nullptr, 70), 0);
    EXPECT_EQ(m_level->Import(NamedSound("end.wav"), 60), 100);

    // With a description the element keeps its frames, even over the next cell's start.
    AS_SoundLevel level;
    level.AddSoundCell(Cell("next", 50, 60));
    SE_SoundBufferDesc desc;
    desc.m_startFrame = 40;
    desc.m_stopFrame = 55;
    desc.m_stopTime = 15.0f / 24.0f;
    EXPECT_EQ(level.Import(NamedSound("d.wav"), desc), 15);
    EXPECT_EQ(Frames(level), (Frames_t{{40, 55}, {50, 60}}));
    EXPECT_EQ(level.Import(NamedSound("e.wav"), desc), 0) << "the start frame holds sound";
}

TEST_F(AS_SoundLevelTest, SplitInsertAndDelete)
{
    struct Case
    {
        char const* what;
        void (*edit)(AS_SoundLevel&);
        Frames_t expected;
    } const cases[] = {
        {"split at 5", [](AS_SoundLevel& l) { l.SplitSoundCell(l.GetSoundCellAt(0), 5); }, {{0, 5}, {5, 20}}},
        {"split at the start", [](AS_SoundLevel& l) { l.SplitSoundCell(l.GetSoundCellAt(0), 0); }, {{0, 20}}},
        {"split at the end", [](AS_SoundLevel& l) { l.SplitSoundCell(l.GetSoundCellAt(0), 20); }, {{0, 20}}},
        {"insert 3 at 5", [](AS_SoundLevel& l) { l.CreateCells(5, true, 3); }, {{0, 5}, {8, 23}}},
        {"insert 3 at 5 and delete them closing the gap",
         [](AS_SoundLevel& l)
         {
             l.CreateCells(5, true, 3);
             l.DeleteCells(5, 3, true);
         },
         {{0, 20}}},
        {"delete 5 to 9 closing the gap",
         [](AS_SoundLevel& l) { l.DeleteCells(5, 5, true); },
         {{0, 5}, {5, 15}}},
        {"delete 5 to 9 leaving the gap",
         [](AS_SoundLevel& l) { l.DeleteCells(5, 5, false); },
         {{0, 5}, {10, 20}}},
    };
    for (Case const& c : cases)
    {
        AS_SoundLevel level;
        level.AddSoundCell(Cell("s.wav", 0, 20));
        c.edit(level);
        EXPECT_EQ(Frames(level), c.expected) << c.what;
    }
}

TEST_F(AS_SoundLevelTest, SplitHalvesKeepTheirPartOfTheSoundAndLipSync)
{
    AS_DopeSheetSoundCell cell = Cell("s.wav", 0, 20);
    for (int f = 0; f < 20; ++f)
        cell.SetLipSyncInfo(f, f % 7 + 1, false);
    cell.ValidateLipSync();
    m_level->AddSoundCell(cell);
    m_level->SplitSoundCell(m_level->GetSoundCellAt(0), 5);
    ASSERT_EQ(m_level->GetSoundCells().size(), 2u);
    AS_DopeSheetSoundCell const& second = m_level->GetSoundCells()[1];
    EXPECT_FLOAT_EQ(second.GetSoundBuffer()->GetProperties().m_startTime, 5.0f / 24.0f);
    EXPECT_EQ(m_level->GetLipSyncInfo(5), 6);
    EXPECT_FALSE(m_level->IsLipSyncValid(0));
    EXPECT_FALSE(m_level->IsLipSyncValid(5));
    m_level->MergeSoundCells();
    EXPECT_EQ(Frames(*m_level), (Frames_t{{0, 20}}));
    EXPECT_EQ(m_level->GetLipSyncInfo(12), 6);
}

TEST_F(AS_SoundLevelTest, CellListsHandedOutAreClones)
{
    m_level->AddSoundCell(Cell("a", 0, 4));
    m_level->SetStreamed(false);
    std::vector<AS_DopeSheetSoundCell> list;
    m_level->GetSoundCellList(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NE(list[0].GetSoundBuffer(), m_level->GetBufferAt(0));
    list.push_back(Cell("b", 10, 12));
    m_level->SetSoundCellList(list); // the level now owns these buffers
    EXPECT_EQ(Frames(*m_level), (Frames_t{{0, 4}, {10, 12}}));
    m_level->Remove(10);
    EXPECT_EQ(Frames(*m_level), (Frames_t{{0, 4}}));
}

TEST_F(AS_SoundLevelTest, TheEditCommandAndItsInverseRestoreTheLevel)
{
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
    scene.AddLevel(level, false);
    AS_DopeSheetSoundCell cell = Cell("a.wav", 0, 10);
    cell.SetLipSyncInfo(2, 4, false);
    cell.SetLipSyncInfo(2, UT_String("oh"));
    level->AddSoundCell(cell);
    level->AddSoundCell(Cell("b.wav", 12, 20, 2));
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    ASSERT_EQ(it.GetCurrentLevelPtr(), level);

    auto command = std::make_unique<SE_EditSoundLevelCmd>(nullptr, it);
    ASSERT_TRUE(command->PrepareEdit());
    ASSERT_EQ(command->GetCells().size(), 2u);
    EXPECT_GT(command->GetSize(), 200);
    // The editor's changes: a shorter first element without lip-sync, and not streamed.
    command->GetCells()[0].ClearLipSync(false);
    command->GetCells()[0].TrimFrameAtEnd(4);
    command->GetStreamed() = false;

    std::unique_ptr<UT_Command> undo(command->Execute());
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(Frames(*level), (Frames_t{{0, 6}, {12, 20}}));
    EXPECT_FALSE(level->IsStreamed());
    EXPECT_FALSE(level->ContainLipSync());
    command.reset(); // its list went to the level

    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_EQ(Frames(*level), (Frames_t{{0, 10}, {12, 20}}));
    EXPECT_TRUE(level->IsStreamed());
    EXPECT_EQ(level->GetLipSyncInfo(2), 4);
    UT_String name;
    EXPECT_TRUE(level->GetLipSyncName(2, name));
    EXPECT_EQ(name, UT_String("oh"));
    EXPECT_EQ(level->GetSoundCells()[1].GetSoundBuffer()->GetProperties().m_loopCount, 2u);

    // Without a sound level there is nothing to prepare or run.
    AS_CellIterator const detached;
    SE_EditSoundLevelCmd none(nullptr, detached);
    EXPECT_FALSE(none.PrepareEdit());
    EXPECT_EQ(none.Execute(), nullptr);
}

namespace
{

// The contents of a payload holding frames [first, first + count) of the level.
std::vector<unsigned char> CopyOut(AS_SoundLevel const& level, long first, long count)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        DB_RegisterObjList sounds;
        level.WriteSequence(store, first, count, sounds);
    }
    std::vector<unsigned char> bytes(memory.GetLength());
    memory.Reset();
    memory.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    return bytes;
}

void PasteIn(AS_SoundLevel& level, std::vector<unsigned char> const& bytes, long first, long count,
             DD_DropMode const& mode, std::map<UT_String, UT_String>* names = nullptr)
{
    DB_MemFile memory;
    memory.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
    memory.Reset();
    CPersistentStore store(&memory, false);
    DB_RegisterObjList sounds;
    std::map<UT_String, UT_String> own;
    level.ReadSequence(store, first, count, mode, names ? *names : own, sounds);
    EXPECT_EQ(memory.BytesLeft(), 0u);
}

// A sound the project keeps, with bytes of its own.
UT_SharedPtr<SE_SoundData> SoundWithBytes(char const* name, std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    return UT_SharedPtr<SE_SoundData>(
        AS_SoundFileManager::GetInstance().CreateWithPtr(UT_String(name), bytes.data(), bytes.size()));
}

AS_DopeSheetSoundCell CellOver(UT_SharedPtr<SE_SoundData> data, unsigned start, unsigned stop,
                               float startTime = 0)
{
    SE_SoundBufferDesc desc;
    desc.m_startFrame = start;
    desc.m_stopFrame = stop;
    desc.m_startTime = startTime;
    desc.m_stopTime = startTime + static_cast<float>(stop - start) / 24.0f;
    return AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(std::move(data), desc));
}

} // namespace

TEST_F(AS_SoundLevelTest, CopiedFramesPasteBackWithTheirPartOfTheSound)
{
    MemorySoundStoreFactory stores;
    m_level->AddSoundCell(CellOver(SoundWithBytes("copy.wav", 300), 0, 40));
    std::vector<unsigned char> const payload = CopyOut(*m_level, 10, 10);

    // Pasted into an empty level the element starts at the paste frame, 10 frames into the sound.
    AS_SoundLevel empty;
    PasteIn(empty, payload, 0, 10, DD_DropMode(DD_DropMode::eOverwrite));
    ASSERT_EQ(Frames(empty), (Frames_t{{0, 10}}));
    SE_SoundBufferDesc const pasted = empty.GetSoundCells()[0].GetSoundBuffer()->GetProperties();
    EXPECT_FLOAT_EQ(pasted.m_startTime, 10.0f / 24.0f);
    EXPECT_FLOAT_EQ(pasted.m_stopTime, 20.0f / 24.0f);

    struct Case
    {
        char const* what;
        DD_DropMode::WriteMode mode;
        long at;
        Frames_t expected;
    } const cases[] = {
        // The pasted frames continue the sound where the first half ends and join it; the moved second half
        // starts 10 frames into the sound again, so it stays apart.
        {"inserted where they came from", DD_DropMode::eInsert, 10, {{0, 20}, {20, 50}}},
        {"inserted elsewhere", DD_DropMode::eInsert, 30, {{0, 30}, {30, 40}, {40, 50}}},
        {"laid over", DD_DropMode::eOverwrite, 30, {{0, 30}, {30, 40}}},
        {"drawings only changes nothing", DD_DropMode::eDrawingsOnly, 30, {{0, 40}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        AS_SoundLevel level;
        level.AddSoundCell(CellOver(m_level->GetSoundData(0), 0, 40));
        PasteIn(level, payload, c.at, 10, DD_DropMode(c.mode));
        EXPECT_EQ(Frames(level), c.expected);
    }
}

TEST_F(AS_SoundLevelTest, APayloadCarriesEachSoundsBytesOnceAndItsLipSync)
{
    MemorySoundStoreFactory stores;
    UT_SharedPtr<SE_SoundData> const sound = SoundWithBytes("twice.wav", 500);
    AS_DopeSheetSoundCell first = CellOver(sound, 0, 10);
    for (int f = 0; f < 10; ++f)
        first.SetLipSyncInfo(f, f % 5 + 1, false);
    first.SetLipSyncInfo(7, UT_String("oh"));
    first.ValidateLipSync();
    first.SetLipSyncMode(true);
    m_level->AddSoundCell(first);
    m_level->AddSoundCell(CellOver(sound, 20, 30, 3.0f));
    std::vector<unsigned char> const payload = CopyOut(*m_level, 0, 30);
    EXPECT_GT(payload.size(), 500u);
    EXPECT_LT(payload.size(), 1000u) << "the second element names the sound written before";

    // Into another project's manager: the sound is made once from the payload and both elements use it.
    AS_SoundLevel target;
    std::map<UT_String, UT_String> names;
    PasteIn(target, payload, 100, 30, DD_DropMode(DD_DropMode::eOverwrite), &names);
    ASSERT_EQ(Frames(target), (Frames_t{{100, 110}, {120, 130}}));
    EXPECT_EQ(target.GetSoundData(100).get(), target.GetSoundData(125).get());
    ASSERT_EQ(names.count(UT_String("twice.wav")), 1u);
    EXPECT_EQ(names[UT_String("twice.wav")], target.GetSoundData(100)->GetName());
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(target.GetLipSyncInfo(100 + f), f % 5 + 1) << f;
    UT_String text;
    EXPECT_TRUE(target.GetLipSyncName(107, text));
    EXPECT_EQ(text, UT_String("oh"));
    EXPECT_TRUE(target.IsLipSyncValid(100));
    EXPECT_TRUE(target.InLipSyncMode(100));
    EXPECT_FALSE(target.InLipSyncMode(125));

    // Lip-sync copied out of the middle of a cell starts at the range's first frame.
    AS_SoundLevel middle;
    PasteIn(middle, CopyOut(*m_level, 4, 3), 0, 3, DD_DropMode(DD_DropMode::eOverwrite));
    EXPECT_EQ(Frames(middle), (Frames_t{{0, 3}}));
    EXPECT_EQ(middle.GetLipSyncInfo(0), 5);
    EXPECT_EQ(middle.GetLipSyncInfo(2), 2);
}

TEST_F(AS_SoundLevelTest, ADamagedPayloadLeavesTheLevelAsItWas)
{
    MemorySoundStoreFactory stores;
    AS_DopeSheetSoundCell cell = CellOver(SoundWithBytes("cut.wav", 40), 0, 6);
    cell.SetLipSyncInfo(2, 3, false);
    m_level->AddSoundCell(cell);
    std::vector<unsigned char> const payload = CopyOut(*m_level, 0, 6);

    auto expectRefused = [&](std::vector<unsigned char> const& bytes, std::string const& what)
    {
        AS_SoundLevel level;
        level.AddSoundCell(Cell("here.wav", 0, 20));
        DB_MemFile memory;
        memory.Write(bytes.data(), static_cast<unsigned int>(bytes.size()));
        memory.Reset();
        CPersistentStore store(&memory, false);
        DB_RegisterObjList sounds;
        std::map<UT_String, UT_String> names;
        EXPECT_THROW(level.ReadSequence(store, 3, 6, DD_DropMode(), names, sounds), DB_Exception) << what;
        EXPECT_EQ(Frames(level), (Frames_t{{0, 20}})) << what;
    };
    for (std::size_t n = 0; n < payload.size(); ++n)
        expectRefused(std::vector<unsigned char>(payload.begin(), payload.begin() + static_cast<long>(n)),
                      "cut at " + std::to_string(n));

    // Counts, frames and mouth codes no writer makes.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, false);
        SE_SoundBufferDesc desc;
        desc.m_startFrame = 0;
        desc.m_stopFrame = 1;
        store << std::uint32_t{1} << UT_String("x") << desc << true << true << false << std::int32_t{300}
              << UT_String() << std::uint32_t{0};
    }
    std::vector<unsigned char> badCode(memory.GetLength());
    memory.Reset();
    memory.Read(badCode.data(), static_cast<unsigned int>(badCode.size()));
    expectRefused(badCode, "a mouth code out of range");
    expectRefused({0xff, 0xff, 0xff, 0x7f}, "a count beyond the bytes");
}

TEST_F(AS_SoundLevelTest, DroppedSoundBytes)
{
    MemorySoundStoreFactory stores;
    std::vector<unsigned char> const bytes(64, 9);
    struct Case
    {
        char const* what;
        DD_DropMode::WriteMode mode;
        unsigned int frame;
        bool answer;
        unsigned int length;
        Frames_t expected;
    } const cases[] = {
        {"inserted into a cell", DD_DropMode::eInsert, 5, true, 100, {{0, 5}, {5, 105}, {105, 120}}},
        {"laid after the cells", DD_DropMode::eOverwrite, 30, true, 100, {{0, 20}, {30, 130}}},
        {"onto sound adds nothing", DD_DropMode::eOverwrite, 5, true, 0, {{0, 20}}},
        {"drawings only", DD_DropMode::eDrawingsOnly, 30, true, 0, {{0, 20}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        AS_SoundLevel level;
        level.AddSoundCell(Cell("here.wav", 0, 20));
        unsigned int length = 7;
        EXPECT_EQ(level.DropSound(bytes.data(), static_cast<unsigned int>(bytes.size()),
                                  UT_String("drop.wav"), c.frame, DD_DropMode(c.mode), length),
                  c.answer);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(Frames(level), c.expected);
    }
}

// The seeds of the sound-payload reading harness are what the level writes: each committed seed must equal
// the bytes written now. With the environment variable ZVS_WRITE_SEEDS set the seeds are written instead.
TEST_F(AS_SoundLevelTest, SoundPayloadSeedsAreTheWritersOwn)
{
    MemorySoundStoreFactory stores;
    UT_SharedPtr<SE_SoundData> const sound = SoundWithBytes("seed.wav", 24);
    AS_DopeSheetSoundCell cell = CellOver(sound, 0, 4);
    cell.SetLipSyncInfo(1, 3, false);
    cell.SetLipSyncInfo(1, UT_String("ee"));
    cell.SetLipSyncMode(true);
    m_level->AddSoundCell(cell);
    m_level->AddSoundCell(CellOver(sound, 6, 9, 1.0f));
    struct Seed
    {
        char const* name;
        unsigned char selector;
        long first;
        long count;
    } const seeds[] = {{"insert-two-elements", 0, 0, 10}, {"overwrite-cut-element", 1, 2, 5}};
    for (Seed const& s : seeds)
    {
        std::vector<unsigned char> seed{s.selector};
        std::vector<unsigned char> const bytes = CopyOut(*m_level, s.first, s.count);
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        QString const path = QString(ZVS_SOURCE_DIR) + "/fuzz/SoundSequence/corpus/" + s.name;
        if (std::getenv("ZVS_WRITE_SEEDS"))
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(reinterpret_cast<char const*>(seed.data()), static_cast<qint64>(seed.size()));
            continue;
        }
        EXPECT_EQ(test_support::ToHex(test_support::FileBytes(path)), test_support::ToHex(seed)) << s.name;
    }
}

} // namespace as_sound_level_test
