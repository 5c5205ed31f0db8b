// The pen list: its rows follow the pen list, the columns of a row, and renaming in place.
#include "CPenSizeListBox.h"
#include "CPenStyle.h"
#include "CPenStyleList.h"
#include "GUT_LineEdit.h"
#include "PanelTestSupport.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

using namespace panel_test;

namespace
{
class PenList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_box.resize(300, 120);
        m_box.SetWorkingDoc(m_doc.m_project.GetPenStyles(), m_doc.m_project.GetUndoRedoManager());
        m_box.show();
    }
    CPenStyleList& Pens() { return *m_doc.m_project.GetPenStyles(); }
    UT_UndoRedoManager& Undo() { return *m_doc.m_project.GetUndoRedoManager(); }
    void Rename(int row, QString const& name)
    {
        m_box.setCurrentRow(row);
        m_box.StartEdit();
        m_box.GetRenameEditor()->setText(name);
        emit m_box.GetRenameEditor()->editingFinished();
    }

    PanelFixture m_fixture;
    ProjectDocument m_doc{{"Pen 1", "Pen 2", "Pen 3", "Pen 4", "Pen 5"}};
    CPenSizeListBox m_box{nullptr, "penSizeListBox"};
};
} // namespace

TEST_F(PenList, FivePensGiveFiveRowsOfSixteenPixels)
{
    ASSERT_EQ(m_box.count(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(m_box.visualItemRect(m_box.item(row)).height(), 16) << row;
    EXPECT_EQ(m_box.GetPenStyle(-1), Pens().GetPen(0));
}

TEST_F(PenList, RemovingARowMakesTheRowBeforeItCurrent)
{
    Pens().RemovePen(2);
    m_box.OnRemove(2);
    EXPECT_EQ(m_box.count(), 4);
    EXPECT_EQ(m_box.currentRow(), 1);
    Pens().RemovePen(0);
    m_box.OnRemove(0);
    EXPECT_EQ(m_box.currentRow(), 0);
}

TEST_F(PenList, RowColumns)
{
    // A painted row is 15 pixels high.
    PenListBoxItem::Rects const r = PenListBoxItem::GetRect(QRect(QPoint(0, 0), QPoint(299, 14)));
    struct Case
    {
        char const* column;
        QRect rect;
        int left, right;
    };
    Case const cases[] = {
        {"preview", r.preview, 4, 33},
        {"minimum", r.minimum, 38, 62},
        {"maximum", r.maximum, 63, 87},
        {"smoothing", r.smoothing, 88, 112},
        {"name", r.name, 113, 299 - 34},
        {"brush", r.brushIcon, 299 - 33, 299 - 19},
        {"eraser", r.eraserIcon, 299 - 18, 299 - 4},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.rect.left(), c.left) << c.column;
        EXPECT_EQ(c.rect.right(), c.right) << c.column;
    }
    // The preview is twice as tall as the row, centred on it.
    EXPECT_EQ(r.preview.top(), -7);
    EXPECT_EQ(r.preview.bottom(), 21);
}

TEST_F(PenList, RenameIsUndoable)
{
    Rename(1, QStringLiteral("Fine liner"));
    EXPECT_EQ(Pens().GetPen(1)->GetName().ToQString(), QStringLiteral("Fine liner"));
    EXPECT_EQ(m_box.GetEditIndex(), -1);
    EXPECT_FALSE(m_box.GetRenameEditor()->isVisible());
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rename Pen"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pens().GetPen(1)->GetName().ToQString(), QStringLiteral("Pen 2"));
}

TEST_F(PenList, RenamingToAnotherPensNameInAnotherCaseIsRefused)
{
    Rename(0, QStringLiteral("PEN 2"));
    ASSERT_EQ(m_fixture.m_messages.m_messages.size(), 1u);
    EXPECT_EQ(m_fixture.m_messages.m_messages[0], QStringLiteral("This name already exists.\n[E1110]"));
    EXPECT_EQ(Pens().GetPen(0)->GetName().ToQString(), QStringLiteral("Pen 1"));
    // The editor stays open on the same row.
    EXPECT_EQ(m_box.GetEditIndex(), 0);
    EXPECT_TRUE(m_box.GetRenameEditor()->isVisible());
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
    // Its own name in another case is accepted.
    m_box.GetRenameEditor()->setText(QStringLiteral("PEN 1"));
    emit m_box.GetRenameEditor()->editingFinished();
    EXPECT_EQ(Pens().GetPen(0)->GetName().ToQString(), QStringLiteral("PEN 1"));
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
}

TEST_F(PenList, ReturnThenSelectionChangeCommitsOnce)
{
    Rename(3, QStringLiteral("Marker"));
    m_box.setCurrentRow(0); // the second trigger finds no open rename
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Pens().GetPen(3)->GetName().ToQString(), QStringLiteral("Marker"));
}
