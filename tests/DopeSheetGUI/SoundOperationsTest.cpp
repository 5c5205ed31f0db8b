// The exposure sheet's sound operations on real sound levels holding WAV tones.
#include "AS_CellIteratorObservable.h"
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

using operations_test::SheetWindow;
using operations_test::WhenModal;

class SoundOperations : public ::testing::Test
{
protected:
    SoundOperations() : w(1) {}
    void SelectSound(int column, int frame) const { w.sheet.Select(column, frame, frame); }

    SheetWindow w;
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

} // namespace SoundOperationsTest
