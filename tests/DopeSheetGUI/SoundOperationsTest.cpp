// The exposure sheet's sound operations on real sound levels holding WAV tones.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetViewImpl.h"
#include "GUT_CmdUI.h"
#include "OperationsFixture.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace SoundOperationsTest
{

using operations_test::AnsweringDialogs;
using operations_test::SheetWindow;
using operations_test::WhenModal;

class SoundOperations : public ::testing::Test
{
protected:
    SoundOperations() : w(1), dialogs(w.Answering()) {}
    void SelectSound(int column, int frame) const { w.sheet.Select(column, frame, frame); }

    SheetWindow w;
    AnsweringDialogs& dialogs;
};

// The editor as the user sees it: the element's streamed box clicked, then OK or Cancel.
void AnswerEditor(bool ok, int* opened)
{
    WhenModal(
        [ok, opened](QWidget* dialog)
        {
            ASSERT_NE(dialog, nullptr);
            ++*opened;
            auto* const streamed = dialog->findChild<QAbstractButton*>(QStringLiteral("streamed"));
            ASSERT_NE(streamed, nullptr);
            QTest::mouseClick(streamed, Qt::LeftButton);
            auto* const buttons = dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
            ASSERT_NE(buttons, nullptr);
            QTest::mouseClick(ok ? buttons->getOKButton() : buttons->getCancelButton(), Qt::LeftButton);
        });
}

TEST_F(SoundOperations, TheEditorOnASoundElementIsOneEditStepAndCancelLeavesNone)
{
    AS_SoundLevel* const voice = w.AddSound("Voice", 4.0);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->GetSoundCells().size(), 1u);
    bool const streamed = voice->IsStreamed();
    SelectSound(1, 0);
    ASSERT_TRUE(w.Controller().IsSoundColumn());

    int opened = 0;
    AnswerEditor(false, &opened);
    w.view->OnEditSound();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    EXPECT_EQ(voice->IsStreamed(), streamed);

    AnswerEditor(true, &opened);
    w.view->OnEditSound();
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Edit Sound Element");
    EXPECT_EQ(voice->IsStreamed(), !streamed);
    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(voice->IsStreamed(), streamed);
}

TEST_F(SoundOperations, EditSoundIsOnlyForASoundColumn)
{
    ASSERT_NE(w.AddSound("Voice", 1.0), nullptr);
    GUT_CmdUI state;
    SelectSound(0, 0);
    w.view->OnUpdateEditSound(&state);
    EXPECT_FALSE(state.m_enabled);
    // On a drawing column nothing opens.
    int opened = 0;
    WhenModal([&opened](QWidget* dialog) { opened += dialog ? 1 : 0; });
    w.view->OnEditSound();
    QApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);

    SelectSound(1, 0);
    w.view->OnUpdateEditSound(&state);
    EXPECT_TRUE(state.m_enabled);
}

TEST_F(SoundOperations, TheMouthsOfASoundGoIntoTheChosenDrawingElementFromFrameZero)
{
    AS_SoundLevel* const voice = w.AddSound("Voice", 1.0);
    ASSERT_NE(voice, nullptr);
    int const last = voice->LastFrame();
    ASSERT_GT(last, 3);
    // Shapes 0 (none), 1 (A), 8 (X) and 9 (past the names) on the first frames.
    voice->SetLipSyncInfo(0, 0);
    voice->SetLipSyncInfo(1, 1);
    voice->SetLipSyncInfo(2, 8);
    voice->SetLipSyncInfo(3, 9);
    for (int frame = 4; frame <= last; ++frame)
        voice->SetLipSyncInfo(frame, 3);
    SelectSound(1, 0);
    dialogs.chosen = 0;
    w.Controller().ApplyLipSyncMapping();
    EXPECT_EQ(dialogs.sound, "Voice");
    EXPECT_EQ(dialogs.destinations, std::vector<std::string>{"L0"});
    EXPECT_EQ(w.TopLabel(), "Modify Lip-Sync Mapping...");
    AS_DrawingLevelObj& mouths = *w.sheet.levels[0];
    std::vector<std::string> names;
    for (int frame = 0; frame <= last + 1; ++frame)
        names.push_back(mouths.GetDrawing(frame) ? mouths.GetDrawing(frame)->GetNameSuffix().utf8() : ".");
    std::vector<std::string> expected{"X", "A", "X", "X"};
    expected.resize(static_cast<std::size_t>(last + 1), "C");
    expected.push_back(".");
    EXPECT_EQ(names, expected);
}

TEST_F(SoundOperations, WithoutADrawingElementTheMappingIsRefused)
{
    SheetWindow bare(0);
    AnsweringDialogs& asked = bare.Answering();
    ASSERT_NE(bare.AddSound("Voice", 1.0), nullptr);
    bare.sheet.Select(0, 0, 0);
    bare.Controller().ApplyLipSyncMapping();
    EXPECT_EQ(asked.asked, 0);
    EXPECT_EQ(bare.TakeMessages(),
              std::vector<std::string>{"No drawing element to apply lipsync to.\n[E1068]"});
    EXPECT_EQ(bare.Undo().GetUndoCount(), 0u);
}

TEST_F(SoundOperations, TheSameMouthRunsNoCommand)
{
    AS_SoundLevel* const voice = w.AddSound("Voice", 1.0);
    ASSERT_NE(voice, nullptr);
    voice->SetLipSyncInfo(2, 4);
    SelectSound(1, 2);
    w.view->OnLipSyncMouthD();
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    w.view->OnLipSyncMouthB();
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Rename Cell");
    EXPECT_EQ(voice->GetLipSyncInfo(2), 2);
}

TEST_F(SoundOperations, LipSyncIsShownThenHiddenAndTheSoundRemoved)
{
    AS_SoundLevel* const voice = w.AddSound("Voice", 1.0);
    ASSERT_NE(voice, nullptr);
    SelectSound(1, 0);
    ASSERT_FALSE(voice->InLipSyncMode(0));
    w.Controller().ActiveLipSync();
    EXPECT_EQ(w.TopLabel(), "Show Lip-Sync");
    EXPECT_TRUE(voice->InLipSyncMode(0));
    w.Controller().ActiveLipSync();
    EXPECT_EQ(w.TopLabel(), "Hide Lip-Sync");
    EXPECT_FALSE(voice->InLipSyncMode(0));

    w.Controller().RemoveSound();
    EXPECT_EQ(w.TopLabel(), "Remove Sound");
    EXPECT_TRUE(voice->GetSoundCells().empty());
    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(voice->GetSoundCells().size(), 1u);
}

} // namespace SoundOperationsTest

namespace SoundOperationsTest
{

// A computation cancelled in its window leaves the cell as it was, shown or hidden, and adds no step; one run
// to its end is one step.
TEST_F(SoundOperations, ACancelledLipSyncChangesNothingAndIsNoStep)
{
    AS_SoundLevel* const voice = w.AddSound("Voice", 1.0);
    ASSERT_NE(voice, nullptr);
    SelectSound(1, 0);
    ASSERT_FALSE(voice->GetSoundCells().empty());
    AS_DopeSheetSoundCell const& cell = voice->GetSoundCells()[0];

    // Show Lip-Sync on a cell without mouths computes them: cancelled, the cell stays hidden and empty.
    std::vector<char> const none = cell.GetMouths();
    dialogs.cancelLipSync = true;
    w.Controller().ActiveLipSync();
    EXPECT_EQ(dialogs.lipSyncSteps, 1) << "the run stops at its first step";
    EXPECT_EQ(cell.GetMouths(), none);
    EXPECT_FALSE(cell.LipSyncInfoExist());
    EXPECT_FALSE(voice->InLipSyncMode(0));
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);

    // Recompute over mouths set by hand: cancelled, the hand-made mouths stay.
    long const frames = static_cast<long>(cell.GetStopFrame());
    for (int frame = 0; frame < frames; ++frame)
        voice->SetLipSyncInfo(frame, 7);
    std::vector<char> const handMade = cell.GetMouths();
    ASSERT_EQ(handMade.size(), static_cast<std::size_t>(frames));
    dialogs.lipSyncSteps = 0;
    w.Controller().RecomputeLipSync();
    EXPECT_EQ(dialogs.lipSyncSteps, 1);
    EXPECT_EQ(cell.GetMouths(), handMade);
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);

    // The same run left to its end computes the mouths as one step, which undo takes back.
    dialogs.cancelLipSync = false;
    w.Controller().RecomputeLipSync();
    EXPECT_GT(dialogs.lipSyncSteps, 50);
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Recompute Lip-Sync");
    EXPECT_NE(cell.GetMouths(), handMade);
    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(cell.GetMouths(), handMade);
}

} // namespace SoundOperationsTest
