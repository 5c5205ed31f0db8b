// The cells panel on its real form: the frames a substitution covers, one undo entry per slider drag, typed
// drawing names, and an element whose single drawing leaves nothing to choose.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "DS_ElementInfoTabDlg.h"
#include "RM_CoreResource.h"
#include "SheetFixture.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace element_info_panel_test
{

using sheet_test::Sheet;

class Warnings : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_texts.push_back(text.ToQString());
        return 1;
    }
    std::vector<QString> m_texts;
};

// The names exposed from frame 0, "." for an empty cell.
QString Exposed(AS_DrawingLevelObj const& level, int frames)
{
    QStringList names;
    for (int frame = 0; frame < frames; ++frame)
    {
        AS_DopeSheetDrawingObj* const drawing = level.GetDrawing(frame);
        names << (drawing ? drawing->GetNameSuffix().ToQString() : QStringLiteral("."));
    }
    return names.join(QLatin1Char(' '));
}

class PanelTest : public ::testing::Test
{
protected:
    PanelTest() : sheet(1)
    {
        QFile file(QStringLiteral(ZVS_SOURCE_DIR "/Resources/forms/DS_ElementInfoTabDlg.ui"));
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<DS_ElementInfoTabDlg*>(factory.load(&file)));
        if (!panel)
            return;
        panel->FinishCreate();
        panel->SetProject(sheet.project.get());
    }

    AS_DrawingLevelObj& Level() { return *sheet.levels[0]; }
    QSlider* Slider() const { return panel->findChild<QSlider*>(QStringLiteral("slider")); }
    QLineEdit* Name() const { return panel->findChild<QLineEdit*>(QStringLiteral("drawingName")); }
    UT_UndoRedoManager& Undo() { return *sheet.project->GetUndoRedoManager(); }

    Warnings warnings;
    UT_MsgHandlerSetter setter{&warnings};
    Sheet sheet;
    std::unique_ptr<DS_ElementInfoTabDlg> panel;
};

TEST_F(PanelTest, ASingleCellCoversTheRestOfItsExposure)
{
    ASSERT_NE(panel, nullptr);
    Sheet::SetCells(Level(), "a a a a a b c d");
    sheet.Select(0, 2, 2);
    panel->Refresh();
    EXPECT_EQ(panel->GetSequenceLength(), 3);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("frameNb"))->text(), QStringLiteral("Frames 3 to 5"));
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("elementName"))->text(), QStringLiteral("L0"));
    EXPECT_EQ(Name()->text(), QStringLiteral("a"));
    ASSERT_EQ(panel->GetDrawingNames().size(), 5u);
    EXPECT_TRUE(panel->GetDrawingNames()[0].empty());
    EXPECT_EQ(Slider()->value(), 1);

    sheet.Select(0, 6, 6);
    panel->Refresh();
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("frameNb"))->text(), QStringLiteral("Frame 7"));
}

TEST_F(PanelTest, ASliderDragIsOneUndoEntryThatRestoresTheDrawingBefore)
{
    ASSERT_NE(panel, nullptr);
    Sheet::SetCells(Level(), "a a a a a b c d");
    sheet.Select(0, 2, 2);
    panel->Refresh();
    QSlider* const slider = Slider();
    ASSERT_TRUE(slider->isEnabled());
    slider->setSliderDown(true);
    for (int position : {2, 3, 4, 0})
    {
        slider->setValue(position);
        EXPECT_EQ(Undo().GetUndoCount(), 0u);
    }
    EXPECT_EQ(Exposed(Level(), 8), QStringLiteral("a a . . . b c d"));
    slider->setSliderDown(false);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rename Cell"));
    EXPECT_EQ(Exposed(Level(), 8), QStringLiteral("a a . . . b c d"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Exposed(Level(), 8), QStringLiteral("a a a a a b c d"));
}

TEST_F(PanelTest, ATypedNameRelabelsAndAnUnknownOneIsRefused)
{
    ASSERT_NE(panel, nullptr);
    Sheet::SetCells(Level(), "a a b c");
    sheet.Select(0, 0, 0);
    panel->Refresh();
    Name()->setText(QStringLiteral("zz"));
    emit Name()->editingFinished();
    ASSERT_EQ(warnings.m_texts.size(), 1u);
    EXPECT_EQ(warnings.m_texts[0], QStringLiteral("Drawing not found.\n[E1069]"));
    EXPECT_EQ(Name()->text(), QStringLiteral("a"));
    EXPECT_EQ(Undo().GetUndoCount(), 0u);

    Name()->setText(QStringLiteral("c"));
    emit Name()->editingFinished();
    EXPECT_EQ(Exposed(Level(), 4), QStringLiteral("c c b c"));
    EXPECT_EQ(Slider()->value(), 3);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);

    Name()->setText(QString());
    emit Name()->editingFinished();
    EXPECT_EQ(Exposed(Level(), 4), QStringLiteral(". . b c"));
    EXPECT_EQ(Undo().GetUndoCount(), 2u);
}

TEST_F(PanelTest, NothingToChooseLeavesTheSliderDisabledAndNoProjectDisablesThePanel)
{
    ASSERT_NE(panel, nullptr);
    sheet.Select(0, 0, 0);
    panel->Refresh();
    EXPECT_FALSE(Slider()->isEnabled());
    EXPECT_TRUE(Name()->isEnabled());
    // One drawing still offers the blank cell beside it.
    Sheet::SetCells(Level(), "a a");
    panel->Refresh();
    EXPECT_TRUE(Slider()->isEnabled());
    EXPECT_EQ(Slider()->maximum(), 1);

    panel->SetProject(nullptr);
    panel->Refresh();
    EXPECT_FALSE(Name()->isEnabled());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("elementName"))->text().isEmpty());
}

// Counts the paints a widget gets.
class Paints : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int m_count = 0;
};

// The preview is looked at again at every tick of its timer and on each refresh; it is set again only when
// its picture changed, since setting it repaints the window, every two seconds in an idle program.
TEST_F(PanelTest, ThePreviewIsSetAgainOnlyWhenItsDrawingChanged)
{
    ASSERT_NE(panel, nullptr);
    Sheet::SetCells(Level(), "a a b");
    // Drawings with artwork of their own to preview (empty).
    Level().GetDrawing(0)->CreateDrawing();
    Level().GetDrawing(2)->CreateDrawing();
    sheet.Select(0, 0, 0);
    panel->findChild<QCheckBox*>(QStringLiteral("_showPreview"))->setChecked(true);
    panel->show();
    QLabel* const preview = panel->findChild<QLabel*>(QStringLiteral("preview"));
    panel->Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview->pixmap().isNull(); }, 2000));
    QTest::qWait(50);
    Paints paints;
    preview->installEventFilter(&paints);

    panel->Refresh();
    QTest::qWait(50);
    EXPECT_EQ(paints.m_count, 0) << "the same drawing, unchanged, leaves the picture shown as it is";
    EXPECT_FALSE(preview->pixmap().isNull());

    sheet.Select(0, 2, 2);
    panel->Refresh();
    EXPECT_TRUE(QTest::qWaitFor([&] { return paints.m_count > 0; }, 2000)) << "another drawing is shown anew";
    EXPECT_FALSE(preview->pixmap().isNull());
}

TEST(ElementInfoPanelTicksTest, ASliderUnderEightPixelsGetsNoTicks)
{
    EXPECT_EQ(DS_ElementInfoTabDlg::TickInterval(40, 80), 5);
    EXPECT_EQ(DS_ElementInfoTabDlg::TickInterval(3, 200), 1);
    EXPECT_EQ(DS_ElementInfoTabDlg::TickInterval(10, 7), 0);
}

} // namespace element_info_panel_test
