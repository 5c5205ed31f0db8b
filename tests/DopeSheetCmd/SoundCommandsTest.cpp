// Sound and lip-sync commands on real sounds: a WAV made by sox and the held-out speech of the lip-sync
// tests, decoded by the program's multimedia services and read by its lip-sync recogniser.

#include "CommandTestProject.h"

#include "AS_CellIteratorObservable.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_SoundCommands.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverterProgressIntrf.h"
#include "SE_SoundData.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UT_UndoRedoManager.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace sound_commands_test
{
using namespace command_test_project;

class QuietSink : public SE_SoundConverterProgressIntrf
{
public:
    void Show() override {}
    void Hide() override {}
    void SetBuffNumber(int) override {}
    void SetMax(int) override {}
    bool StepTo(int) override { return true; }
};

class CountingPlayers : public SE_SoundPlayerManagerAbstract
{
public:
    void PlayerStart(SE_SoundBufferIntrf*, float) override {}
    void PlayerStart(SE_SoundBufferIntrf*, int, int, float) override {}
    void PlayerStop(SE_SoundBufferIntrf*) override {}
    float PlayerGetCurrentTime(SE_SoundBufferIntrf*) override { return -1; }
    bool PlayerIsPlaying(SE_SoundBufferIntrf*) override { return false; }
    void PlayerStopAll() override { ++stops; }
    void NotifSoundStopped(SE_SoundPlayerIntrf*) override {}
    bool IsFormatSupported(UT_String const&) override { return true; }
    int stops = 0;
};

bool RunTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class SoundCommandsTest : public ::testing::Test
{
protected:
    SoundCommandsTest()
    {
        MMX_InstallSoundServices();
        LS_SoundConverterFactory::Install();
        m_folder = m_t.Folder("sounds").ToQString();
        m_level = m_t.AddSound("Voice");
    }

    // A one-second tone made by sox, or an empty path when sox fails.
    QString Tone(char const* name)
    {
        QString const path = m_folder + "/" + name;
        if (!RunTool("sox", {"-n", "-r", "22050", "-b", "16", "-c", "1", path, "synth", "1", "sine", "440"}))
            return QString();
        return path;
    }

    // Imports the file at the frame through the undo manager.
    bool Import(QString const& path, int frame)
    {
        m_t.Select(*m_level, frame);
        UT_Command* inverse = DC_ImportSoundFile(m_t.project.get(), true, m_t.Cell(),
                                                 PL_FileSpec(UT_String(path)), m_t.scene->GetDopeSheetId());
        if (!inverse)
            return false;
        m_t.Undo().AddUndo(inverse, UT_String("Import Sound"));
        return true;
    }

    std::vector<std::pair<int, int>> Spans() const
    {
        std::vector<std::pair<int, int>> spans;
        for (AS_DopeSheetSoundCell const& cell : m_level->GetSoundCells())
            spans.emplace_back(static_cast<int>(cell.GetStartFrame()), static_cast<int>(cell.GetStopFrame()));
        return spans;
    }

    TestProject m_t;
    QString m_folder;
    AS_SoundLevel* m_level = nullptr;
};

TEST_F(SoundCommandsTest, ARemovedSoundComesBackFromItsCopiedBytesAfterItsFileIsGone)
{
    QString const made = Tone("voice.wav");
    ASSERT_FALSE(made.isEmpty()) << "sox could not make the sound";
    QString const reference = m_folder + "/reference.wav";
    ASSERT_TRUE(QFile::copy(made, reference));
    ASSERT_TRUE(Import(made, 3));
    SE_SoundBufferDesc const placed = m_level->GetBufferAt(3)->GetProperties();

    m_t.Select(*m_level, 10);
    DC_RemoveSoundCommand remove(m_t.project.get(), true, m_t.Cell(), 10, m_t.scene->GetDopeSheetId());
    ASSERT_TRUE(m_t.Undo().ExecuteCommand(&remove, UT_String("Remove Sound")));
    EXPECT_EQ(m_level->GetSoundCellAt(10), nullptr);
    ASSERT_TRUE(QFile::remove(made));

    ASSERT_TRUE(m_t.Undo().Undo());
    ASSERT_NE(m_level->GetSoundCellAt(3), nullptr);
    EXPECT_EQ(m_level->FindSoundStartFrame(10), 3);
    EXPECT_TRUE(m_level->GetBufferAt(3)->GetProperties() == placed) << "start, envelope and volume";
    unsigned long size = 0;
    char const* bytes = m_level->GetSoundData(3)->GetSoundDataPtr(size);
    ASSERT_NE(bytes, nullptr);
    QString const restored = m_folder + "/restored.wav";
    QFile out(restored);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(bytes, static_cast<qint64>(size)), static_cast<qint64>(size));
    out.close();
    EXPECT_TRUE(RunTool("cmp", {reference, restored})) << "the sound's bytes are the file's";

    ASSERT_TRUE(m_t.Undo().Redo());
    EXPECT_EQ(m_level->GetSoundCellAt(3), nullptr);
}

TEST_F(SoundCommandsTest, AnImportIsUndoneWhereItPlacedTheSound)
{
    QString const made = Tone("voice.wav");
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(Import(made, 0));
    UT_SharedPtr<SE_SoundData> sound = m_level->GetSoundData(0);
    SE_SoundBufferDesc descriptor = m_level->GetBufferAt(0)->GetProperties();
    int const length = static_cast<int>(descriptor.m_stopFrame - descriptor.m_startFrame);
    descriptor.m_startFrame = static_cast<std::uint32_t>(length + 10);
    descriptor.m_stopFrame = static_cast<std::uint32_t>(2 * length + 10);
    m_t.Select(*m_level, 0);
    DC_ImportSoundCommand import(m_t.project.get(), true, m_t.Cell(), 0, *sound, &descriptor,
                                 m_t.scene->GetDopeSheetId());
    ASSERT_TRUE(m_t.Undo().ExecuteCommand(&import, UT_String("Import Sound")));
    ASSERT_EQ(Spans().size(), 2u);
    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(Spans(), (std::vector<std::pair<int, int>>{{0, length}})) << "the sound at frame 0 stays";
}

TEST_F(SoundCommandsTest, ShiftingMovesTheSoundsInTheRangeStopsPlayingAndUndoMovesThemBack)
{
    QString const made = Tone("voice.wav");
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(Import(made, 0));
    ASSERT_TRUE(Import(made, 40));
    std::vector<std::pair<int, int>> const before = Spans();
    ASSERT_EQ(before.size(), 2u);
    // The moved sound's lip-sync is valid: moving it in time keeps its shapes and so its mark.
    AS_DopeSheetSoundCell* moved = m_level->GetSoundCellAt(40);
    for (long frame = 40; frame < static_cast<long>(moved->GetStopFrame()); ++frame)
        moved->SetLipSyncInfo(frame, 3, false);
    moved->ValidateLipSync();
    ASSERT_TRUE(moved->LipSyncIsValid());
    CountingPlayers players;
    SE_SoundPlayerManagerAbstract* const previous = SE_SoundPlayerManagerAbstract::m_impl;
    SE_SoundPlayerManagerAbstract::m_impl = &players;

    DC_ShiftSoundCommand shift(m_t.project.get(), true, m_t.Cell(), 5, 30, 45, m_t.scene->GetDopeSheetId());
    ASSERT_TRUE(m_t.Undo().ExecuteCommand(&shift, UT_String("Move Sound")));
    EXPECT_EQ(players.stops, 1);
    std::vector<std::pair<int, int>> shifted = before;
    shifted[1].first += 5;
    shifted[1].second += 5;
    EXPECT_EQ(Spans(), shifted);
    EXPECT_TRUE(m_level->GetSoundCellAt(45)->LipSyncIsValid());
    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(Spans(), before);
    EXPECT_TRUE(m_level->GetSoundCellAt(40)->LipSyncIsValid());
    ASSERT_TRUE(m_t.Undo().Redo());
    EXPECT_EQ(Spans(), shifted);

    // No sound may start before frame 0: that shift changes nothing.
    DC_ShiftSoundCommand early(m_t.project.get(), true, m_t.Cell(), -5, 0, 10, m_t.scene->GetDopeSheetId());
    EXPECT_EQ(early.Execute(), nullptr);
    EXPECT_EQ(Spans(), shifted);
    SE_SoundPlayerManagerAbstract::m_impl = previous;
}

TEST_F(SoundCommandsTest, RecomputingSpeechAndUndoingGivesBackEveryMouthShapeNameAndMark)
{
    QString const speech = QString(ZVS_SOURCE_DIR) + "/tests/LipSyncLib/data/heldout/u01.wav";
    ASSERT_TRUE(Import(speech, 2));
    AS_DopeSheetSoundCell* cell = m_level->GetSoundCellAt(2);
    ASSERT_NE(cell, nullptr);
    // Shapes the user set by hand, with names on some frames and the mark valid.
    long const span = static_cast<long>(cell->GetStopFrame() - cell->GetStartFrame());
    ASSERT_GT(span, 4);
    for (long i = 0; i < span; ++i)
        cell->SetLipSyncInfo(2 + i, static_cast<int>(1 + i % 3), false);
    cell->SetLipSyncInfo(3, UT_String("open"));
    cell->SetLipSyncInfo(5, UT_String("closed"));
    cell->ValidateLipSync();
    DC_LipSyncState const before = DC_LipSyncState::Of(*cell);
    ASSERT_TRUE(before.valid);

    QuietSink sink;
    m_t.Select(*m_level, 4);
    DC_RecomputeLipSyncCommand recompute(m_t.project.get(), true, m_t.Cell(), m_t.scene->GetDopeSheetId(),
                                         &sink);
    ASSERT_TRUE(m_t.Undo().ExecuteCommand(&recompute, UT_String("Recompute Lip-Sync")));
    DC_LipSyncState const computed = DC_LipSyncState::Of(*m_level->GetSoundCellAt(2));
    EXPECT_NE(computed.mouths, before.mouths) << "the recogniser read the speech";

    ASSERT_TRUE(m_t.Undo().Undo());
    DC_LipSyncState const undone = DC_LipSyncState::Of(*m_level->GetSoundCellAt(2));
    EXPECT_EQ(undone.mouths, before.mouths);
    EXPECT_EQ(undone.names, before.names);
    EXPECT_EQ(undone.valid, before.valid);
    ASSERT_TRUE(m_t.Undo().Redo());
    DC_LipSyncState const redone = DC_LipSyncState::Of(*m_level->GetSoundCellAt(2));
    EXPECT_EQ(redone.mouths, computed.mouths);
    EXPECT_EQ(redone.names, computed.names);
    EXPECT_EQ(redone.valid, computed.valid);
}

TEST_F(SoundCommandsTest, EveryLipSyncEditGivesBackTheCellsLipSyncOnUndo)
{
    QString const speech = QString(ZVS_SOURCE_DIR) + "/tests/LipSyncLib/data/heldout/u02.wav";
    QuietSink sink;
    struct Case
    {
        char const* what;
        bool validBefore;
        std::function<UT_Command*(TestProject&)> make;
    };
    Case const cases[] = {
        {"value with the valid mark, mark not valid before", false,
         [](TestProject& t)
         {
             return new DC_SetLipSyncUserInfoCommand(t.project.get(), true, t.Cell(), 5, true,
                                                     t.scene->GetDopeSheetId());
         }},
        {"value without the mark, mark valid before", true,
         [](TestProject& t)
         {
             return new DC_SetLipSyncUserInfoCommand(t.project.get(), true, t.Cell(), 6, false,
                                                     t.scene->GetDopeSheetId());
         }},
        {"name", true,
         [](TestProject& t)
         {
             return new DC_SetLipSyncNameCommand(t.project.get(), true, t.Cell(), UT_String(),
                                                 UT_String("ah"), t.scene->GetDopeSheetId());
         }},
        {"show, computing", false,
         [&sink](TestProject& t) {
             return new DC_ShowHideLipSyncCommand(t.project.get(), true, t.Cell(), &sink,
                                                  t.scene->GetDopeSheetId());
         }},
    };
    ASSERT_TRUE(Import(speech, 0));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        AS_DopeSheetSoundCell* cell = m_level->GetSoundCellAt(0);
        ASSERT_NE(cell, nullptr);
        cell->ClearLipSync(false);
        cell->SetLipSyncMode(false);
        if (c.validBefore)
        {
            long const span = static_cast<long>(cell->GetStopFrame() - cell->GetStartFrame());
            for (long i = 0; i < span; ++i)
                cell->SetLipSyncInfo(i, 2, false);
            cell->ValidateLipSync();
        }
        DC_LipSyncState const before = DC_LipSyncState::Of(*cell);
        m_t.Select(*m_level, 1);
        std::unique_ptr<UT_Command> command(c.make(m_t));
        ASSERT_TRUE(m_t.Undo().ExecuteCommand(command.get(), UT_String("Lip-Sync")));
        DC_LipSyncState const after = DC_LipSyncState::Of(*m_level->GetSoundCellAt(0));
        ASSERT_TRUE(m_t.Undo().Undo());
        DC_LipSyncState const undone = DC_LipSyncState::Of(*m_level->GetSoundCellAt(0));
        EXPECT_EQ(undone.mouths, before.mouths);
        EXPECT_EQ(undone.names, before.names);
        EXPECT_EQ(undone.valid, before.valid);
        EXPECT_EQ(undone.shown, before.shown);
        ASSERT_TRUE(m_t.Undo().Redo());
        DC_LipSyncState const redone = DC_LipSyncState::Of(*m_level->GetSoundCellAt(0));
        EXPECT_EQ(redone.mouths, after.mouths);
        EXPECT_EQ(redone.valid, after.valid);
        EXPECT_EQ(redone.shown, after.shown);
    }
}

TEST_F(SoundCommandsTest, WithoutASoundLevelNothingIsDone)
{
    AS_DopeSheetLevelObj* vector = m_t.AddVector("V");
    m_t.Select(*vector, 0);
    QuietSink sink;
    std::vector<std::unique_ptr<UT_Command>> commands;
    commands.emplace_back(
        new DC_RemoveSoundCommand(m_t.project.get(), true, m_t.Cell(), 0, m_t.scene->GetDopeSheetId()));
    commands.emplace_back(
        new DC_ShiftSoundCommand(m_t.project.get(), true, m_t.Cell(), 3, 0, 9, m_t.scene->GetDopeSheetId()));
    commands.emplace_back(new DC_ShowHideLipSyncCommand(m_t.project.get(), true, m_t.Cell(), &sink,
                                                        m_t.scene->GetDopeSheetId()));
    commands.emplace_back(new DC_SetLipSyncNameCommand(m_t.project.get(), true, m_t.Cell(), UT_String(),
                                                       UT_String("a"), m_t.scene->GetDopeSheetId()));
    commands.emplace_back(new DC_SetLipSyncUserInfoCommand(m_t.project.get(), true, m_t.Cell(), 1, true,
                                                           m_t.scene->GetDopeSheetId()));
    commands.emplace_back(new DC_RecomputeLipSyncCommand(m_t.project.get(), true, m_t.Cell(),
                                                         m_t.scene->GetDopeSheetId(), &sink));
    for (auto& command : commands)
        EXPECT_EQ(command->Execute(), nullptr);
    EXPECT_EQ(DC_ImportSoundFile(m_t.project.get(), true, m_t.Cell(), PL_FileSpec(UT_String("/nowhere.wav")),
                                 m_t.scene->GetDopeSheetId()),
              nullptr);
    EXPECT_TRUE(m_t.notices.m_notices.empty());
}

} // namespace sound_commands_test
