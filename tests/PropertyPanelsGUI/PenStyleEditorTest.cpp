// The pen panel loaded from its form, on a project with named pens: limits, rejected texts, a slider drag as
// one undo entry, new and deleted pens, and the notifications it follows.
#include "CPenSizeListBox.h"
#include "CPenStyle.h"
#include "CPenStyleEditorDlg.h"
#include "CPenStyleList.h"
#include "GTL_BrushShapeWidgets.h"
#include "PanelTestSupport.h"
#include "UT_MakeUnique.h"
#include "UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSlider>
#include <gtest/gtest.h>

using namespace panel_test;

namespace
{
class PenPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_panel = LoadPanel<CPenStyleEditorDlg>("forms/DUI_PenStyleEditor.ui");
        ASSERT_TRUE(m_panel);
        m_panel->Initialize(&m_doc);
        m_panel->show();
    }
    void TearDown() override
    {
        if (m_panel)
            m_panel->Initialize(nullptr);
    }

    template <class T> T* Child(char const* name) const
    {
        return m_panel->findChild<T*>(QLatin1String(name));
    }
    void Type(char const* edit, QString const& text)
    {
        QLineEdit* line = Child<QLineEdit>(edit);
        line->setText(text);
        emit line->editingFinished();
    }
    CPenStyleList& Pens() { return *m_doc.m_project.GetPenStyles(); }
    UT_UndoRedoManager& Undo() { return *m_doc.m_project.GetUndoRedoManager(); }
    CPenStyle& Current() { return *GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle(); }

    PanelFixture m_fixture;
    ProjectDocument m_doc{{"Pen 1", "Pen 2", "Pen 3"}};
    std::unique_ptr<CPenStyleEditorDlg> m_panel;
};
} // namespace

TEST_F(PenPanel, AttachingShowsTheFirstPenAndMakesItCurrent)
{
    EXPECT_EQ(m_panel->GetCurrentIndex(), 0);
    EXPECT_EQ(m_panel->GetPenListBox()->count(), 3);
    EXPECT_EQ(Current().GetName().ToQString(), QStringLiteral("Pen 1"));
    EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(Child<QLineEdit>("m_minLineEdit")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Child<QAbstractButton>("removeButton")->isEnabled());
}

TEST_F(PenPanel, LimitsFollowEachOther)
{
    // Raising the minimum above the maximum raises the maximum.
    Type("m_minLineEdit", QStringLiteral("40"));
    EXPECT_EQ(Pens().GetPen(0)->GetMinThickness(), 40u);
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 40u);
    EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("40"));
    // Lowering the maximum below the minimum lowers the minimum while pressure is on.
    Type("m_maxLineEdit", QStringLiteral("5"));
    EXPECT_EQ(Pens().GetPen(0)->GetMinThickness(), 5u);
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 5u);
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Edit Pen"));
}

TEST_F(PenPanel, WithoutPressureTheMinimumShowsTheMaximum)
{
    Current().SetPressureFlag(false);
    m_panel->OnUpdatePenstyleEditor(
        OB_PenStyleUpdateData(OB_PenStyleUpdateData::ePenEdited, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(Child<QLineEdit>("m_minLineEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(Child<QSlider>("m_minSlider")->value(), 10);
}

TEST_F(PenPanel, RejectedTextsAreReplacedByThePreviousValue)
{
    for (QString const& text :
         {QStringLiteral("1001"), QStringLiteral("abc"), QStringLiteral("-3"), QString()})
    {
        Type("m_maxLineEdit", text);
        EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("10")) << text.toStdString();
        Type("m_smoothLineEdit", text);
        EXPECT_EQ(Child<QLineEdit>("m_smoothLineEdit")->text(), QStringLiteral("0")) << text.toStdString();
    }
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 10u);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    Type("m_maxLineEdit", QStringLiteral("1000"));
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 1000u);
}

TEST_F(PenPanel, SliderDragIsOneUndoEntry)
{
    QSlider* slider = Child<QSlider>("m_maxSlider");
    slider->setSliderDown(true);
    for (int step = 1; step <= 10; ++step)
        slider->setValue(10 + 5 * step);
    slider->setSliderDown(false); // the release
    EXPECT_EQ(m_panel->GetDragPhase(), 0u);
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 60u);
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Edit Pen"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 10u);
    EXPECT_EQ(Current().GetMaxThickness(), 10u);
    EXPECT_EQ(slider->value(), 10);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 60u);
    EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("60"));
}

TEST_F(PenPanel, BrushShapeChoiceIsOneUndoEntry)
{
    Child<GTL_ShapeComboBox>("shapeComboBox")->setCurrentIndex(CPenStyle::eFlat45);
    EXPECT_EQ(Pens().GetPen(0)->GetShape(), CPenStyle::eFlat45);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pens().GetPen(0)->GetShape(), CPenStyle::eRound);
    EXPECT_EQ(Child<GTL_ShapeComboBox>("shapeComboBox")->currentIndex(), 0);
}

TEST_F(PenPanel, NewPenTakesTheNextFreeNumberAndUndoRemovesIt)
{
    Pens().GetPen(2)->SetName(UT_String("Brush pen"));
    m_panel->GetPenListBox()->setCurrentRow(1);
    Child<QAbstractButton>("addButton")->click();
    ASSERT_EQ(Pens().Size(), 4u);
    EXPECT_EQ(Pens().GetPen(3)->GetName().ToQString(), QStringLiteral("Pen 3"));
    EXPECT_EQ(Pens().GetPen(3)->GetMaxThickness(), 20u); // from the pen current when it was made
    EXPECT_EQ(m_panel->GetPenListBox()->count(), 4);
    EXPECT_EQ(m_panel->GetPenListBox()->currentRow(), 3);
    EXPECT_EQ(Current().GetName().ToQString(), QStringLiteral("Pen 3"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("New Pen"));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pens().Size(), 3u);
    EXPECT_EQ(m_panel->GetPenListBox()->count(), 3);
    EXPECT_EQ(m_panel->GetPenListBox()->currentRow(), 2);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Pens().GetPen(3)->GetName().ToQString(), QStringLiteral("Pen 3"));
}

TEST_F(PenPanel, DeletingTheFirstPenSelectsTheNewFirstPen)
{
    m_panel->GetPenListBox()->setCurrentRow(0);
    Child<QAbstractButton>("removeButton")->click();
    ASSERT_EQ(Pens().Size(), 2u);
    EXPECT_EQ(Pens().GetPen(0)->GetName().ToQString(), QStringLiteral("Pen 2"));
    EXPECT_EQ(m_panel->GetPenListBox()->currentRow(), 0);
    EXPECT_EQ(Current().GetName().ToQString(), QStringLiteral("Pen 2"));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Delete Pen"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pens().GetPen(0)->GetName().ToQString(), QStringLiteral("Pen 1"));
    EXPECT_EQ(m_panel->GetPenListBox()->count(), 3);
}

TEST_F(PenPanel, TheLastPenCannotBeDeleted)
{
    for (int i = 0; i < 2; ++i)
    {
        m_panel->GetPenListBox()->setCurrentRow(0);
        Child<QAbstractButton>("removeButton")->click();
    }
    EXPECT_EQ(Pens().Size(), 1u);
    EXPECT_FALSE(Child<QAbstractButton>("removeButton")->isEnabled());
}

TEST_F(PenPanel, ColourNotificationKeepsTheEditedPen)
{
    Current().SetMaxThickness(77); // changed behind the panel's back
    m_panel->OnUpdatePenstyleEditor(
        OB_PenStyleUpdateData(OB_PenStyleUpdateData::eColorChanged, 0, 0, 0, 0, 0, 1));
    EXPECT_EQ(m_panel->GetEditedPen().GetMaxThickness(), 10u);
    EXPECT_EQ(Child<QLineEdit>("m_maxLineEdit")->text(), QStringLiteral("10"));
}

TEST_F(PenPanel, LineStyleModeEditsOnlyTheCurrentPenWithoutUndo)
{
    m_panel->OnUpdatePenstyleEditor(
        OB_PenStyleUpdateData(OB_PenStyleUpdateData::ePressureOrLineStyleState, 0, 0, 0, 0, 0, 0));
    EXPECT_TRUE(m_panel->IsLineStyleMode());
    EXPECT_EQ(m_panel->GetCurrentIndex(), -1);
    EXPECT_FALSE(Child<GTL_ShapeComboBox>("shapeComboBox")->isEnabled());
    Type("m_maxLineEdit", QStringLiteral("33"));
    EXPECT_EQ(Current().GetMaxThickness(), 33u);
    EXPECT_EQ(Pens().GetPen(0)->GetMaxThickness(), 10u);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);

    // Back to the list: the current pen takes the list pen's thicknesses again.
    m_panel->OnUpdatePenstyleEditor(
        OB_PenStyleUpdateData(OB_PenStyleUpdateData::ePressureOrLineStyleState, 0, 0, 0, 0, 0, 1));
    EXPECT_FALSE(m_panel->IsLineStyleMode());
    EXPECT_TRUE(Child<GTL_ShapeComboBox>("shapeComboBox")->isEnabled());
}

TEST_F(PenPanel, WithoutADocumentEditsRunWithoutUndo)
{
    m_panel->Initialize(nullptr);
    EXPECT_EQ(m_panel->GetPenListBox()->count(), 0);
    Type("m_maxLineEdit", QStringLiteral("44"));
    EXPECT_EQ(Current().GetMaxThickness(), 44u);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

TEST(PenNames, MakeUnique)
{
    struct Case
    {
        std::vector<char const*> existing;
        char const* name;
        char const* expected;
    };
    Case const cases[] = {
        {{"Pen 2"}, "Pen 1", "Pen 1"},
        {{"Pen 1", "pen 2"}, "Pen 1", "Pen 3"},
        {{"Pen 1", "Pen 3"}, "Pen 1", "Pen 2"},
        {{"1", "2"}, "1", "3"},
        {{"Ink"}, "Ink", "Ink 2"},
        {{"Ink", "Ink 2"}, "Ink", "Ink 3"},
        {{"Big 0"}, "Big 0", "Big 0 2"},
        {{"Dry ink 7"}, "Dry ink 7", "Dry ink 8"},
        {{"a b"}, "a b", "a b 2"},
    };
    for (Case const& c : cases)
    {
        CPenStyleList list;
        unsigned int i = 0;
        for (char const* name : c.existing)
            list.AddPen(CPenStyle(1, 2, 0, CPenStyle::eRound, UT_String(name)), i++);
        EXPECT_EQ(UT_MakeUnique(list, UT_String(c.name)).ToQString(), QString::fromUtf8(c.expected))
            << c.name;
    }
}
