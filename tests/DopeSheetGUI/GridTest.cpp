// The exposure-sheet grid on its own: its shape by frames and levels, column widths and row heights, moves
// of level headers, the cell menus' selection, the cells' painting and texts, the in-cell editor and the
// drag-exposure zone.
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetGridItem.h"
#include "GUT_LineEdit.h"
#include "SheetFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace grid_test
{

using sheet_test::GridRecorder;
using sheet_test::Sheet;

struct Grid
{
    explicit Grid(int frames, int levels) : grid(frames, levels, nullptr, nullptr, "grid")
    {
        grid.AddObserver(&recorder);
    }
    ~Grid() { grid.RemoveObserver(&recorder); }
    DS_DopeSheetGrid grid;
    GridRecorder recorder;
};

TEST(DopeSheetGridTest, FramesAreRowsAndLevelsColumnsInTheVerticalLayout)
{
    Sheet sheet(1);
    Grid g(30, 1);
    ASSERT_TRUE(g.grid.IsVerticalLayout());
    EXPECT_EQ(30, g.grid.numFrames());
    EXPECT_EQ(30, g.grid.model()->rowCount());
    g.grid.setNumLevels(5);
    EXPECT_EQ(5, g.grid.model()->columnCount());
    EXPECT_EQ(5, g.grid.numLevels());
    g.grid.setNumFrames(12);
    EXPECT_EQ(12, g.grid.model()->rowCount());
}

TEST(DopeSheetGridTest, NarrowColumnsGoBackToFortyPixelsAndWidthsAreReported)
{
    Sheet sheet(2);
    Grid g(10, 2);
    struct Case
    {
        int width;
        int shown;
    };
    for (Case const c : {Case{39, 40}, Case{12, 40}, Case{40, 40}, Case{75, 75}})
    {
        g.recorder.m_records.clear();
        g.grid.horizontalHeader()->resizeSection(1, 100);
        g.recorder.m_records.clear();
        g.grid.horizontalHeader()->resizeSection(1, c.width);
        EXPECT_EQ(c.shown, g.grid.columnWidth(1)) << c.width;
        ASSERT_FALSE(g.recorder.m_records.empty()) << c.width;
        for (DS_VelmarGridUpdateData const& record : g.recorder.m_records)
        {
            EXPECT_EQ(DS_VelmarGridUpdateData::eChangeColumnSize, record.m_kind);
            EXPECT_GE(record.m_targetValue, 40) << "a width below 40 was reported";
            EXPECT_EQ(AS_COVisIdx::eExposureGroup, record.m_target.m_group);
            EXPECT_EQ(1, record.m_target.m_index);
        }
        EXPECT_EQ(c.shown, g.recorder.m_records.back().m_targetValue);
    }
}

TEST(DopeSheetGridTest, RowHeightsFollowThumbnailsAndText)
{
    Sheet sheet(1);
    Grid g(10, 1);
    EXPECT_EQ(20, g.grid.rowHeight(3));
    g.grid.SetShowThumbnail(true);
    g.grid.AdjustAllRows();
    EXPECT_EQ(80, g.grid.rowHeight(3));
    EXPECT_EQ(80, g.grid.rowHeight(9));
}

// Levels P, C1, C2 (children of P) and T: C1 may move within P's group but not out of it.
struct Family
{
    Family() : sheet(0)
    {
        for (char const* name : {"P", "C1", "C2", "T"})
            sheet.AddLevel(name);
        AS_SPCompositionOrder* const order = sheet.scene->GetSPCompositionOrder();
        order->ChangeParent(1, 0);
        order->ChangeParent(2, 0);
    }
    Sheet sheet;
};

TEST(DopeSheetGridTest, AHeaderMovedOutOfItsParentsGroupIsRefusedSilently)
{
    Family family;
    AS_SPCompositionOrder* const order = family.sheet.scene->GetSPCompositionOrder();
    ASSERT_EQ(4, order->GetVisibleSize(AS_COVisIdx::eExposureGroup));
    ASSERT_EQ(0, order->GetParentIdx(2));
    Grid g(10, 4);
    struct Case
    {
        int from;
        int to;
        int absoluteTo;
    };
    // Insertion lines 0 to 4; C1 (column 1) stays between P and T (line 0 before a child's parent is the
    // child's own place).
    for (Case const c : {Case{1, 4, -1}, Case{1, 0, 1}, Case{1, 3, 2}, Case{3, 0, 0}})
    {
        int from = c.from;
        int to = c.to;
        g.grid.GetAbsoluteColumnIndexForMove(from, to);
        EXPECT_EQ(c.absoluteTo, to) << c.from << " to line " << c.to;
    }
    QHeaderView* const header = g.grid.horizontalHeader();
    g.recorder.m_records.clear();
    header->moveSection(1, 3);
    EXPECT_TRUE(g.recorder.m_records.empty());
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(column, header->visualIndex(column)) << "the header shows the refused move";

    header->moveSection(1, 2);
    ASSERT_FALSE(g.recorder.m_records.empty());
    EXPECT_EQ(DS_VelmarGridUpdateData::eGridReOrder, g.recorder.m_records[0].m_kind);
    for (std::size_t i = 1; i < g.recorder.m_records.size(); ++i)
        EXPECT_EQ(DS_VelmarGridUpdateData::eSelectionChange, g.recorder.m_records[i].m_kind);
    EXPECT_EQ(1, g.recorder.m_records[0].m_first);
    EXPECT_EQ(2, g.recorder.m_records[0].m_second);
    EXPECT_EQ(1, header->visualIndex(1)) << "the sheet's command moves the level, not the header";
    EXPECT_TRUE(g.grid.isLevelSelected(2, true));
}

TEST(DopeSheetGridTest, AContextMenuOverAnUnselectedCellSelectsItAlone)
{
    Sheet sheet(2);
    Grid g(10, 2);
    g.grid.resize(400, 300);
    g.grid.selectCells(0, 0, 2, 0);
    QRect const cell = g.grid.visualRect(g.grid.model()->index(5, 1));
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            g.grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(g.grid.viewport(), &event);
    EXPECT_TRUE(g.grid.isSelected(5, 1));
    EXPECT_FALSE(g.grid.isSelected(0, 0));
    EXPECT_EQ(5, g.grid.currentRow());
    EXPECT_EQ(1, g.grid.currentColumn());
}

TEST(DopeSheetGridTest, OnlyNavigationAndEditKeysReachTheTableOutsideAnEdit)
{
    Sheet sheet(1);
    Grid g(10, 1);
    g.grid.setCurrentCell(2, 0);
    QTest::keyClick(&g.grid, Qt::Key_A);
    EXPECT_FALSE(g.grid.IsEditing());
    QTest::keyClick(&g.grid, Qt::Key_Down);
    EXPECT_EQ(3, g.grid.currentRow());
}

TEST(DopeSheetGridTest, TheDrawingNameEditorRefusesFileNameCharacters)
{
    Sheet sheet(1);
    Grid g(10, 1);
    std::unique_ptr<QWidget> editor(g.grid.GetItem()->CreateLineEditor(nullptr, QString()));
    auto* const line = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(nullptr, line);
    QTest::keyClicks(line, QStringLiteral("a/b"));
    EXPECT_EQ(QStringLiteral("ab"), line->text());
    for (QChar const refused : QStringLiteral(".*/\\<>:?\"|"))
    {
        line->clear();
        QTest::keyClicks(line, QString(refused));
        EXPECT_TRUE(line->text().isEmpty()) << refused.toLatin1();
    }
}

TEST(DopeSheetGridTest, AcceptingAnEditReportsTheNameAndTheRenameExposureKey)
{
    Sheet sheet(1);
    Grid g(10, 1);
    std::unique_ptr<QWidget> editor(g.grid.GetItem()->CreateLineEditor(nullptr, QStringLiteral("walk")));
    g.grid.GetItem()->setContentFromEditor(editor.get());
    ASSERT_EQ(1u, g.recorder.m_records.size());
    EXPECT_EQ(DS_VelmarGridUpdateData::eRenameCell, g.recorder.m_records[0].m_kind);
    EXPECT_EQ(UT_String("walk"), g.recorder.m_records[0].m_text);
}

TEST(DopeSheetGridTest, CellTextsOfDrawingsHoldsAndLongNames)
{
    Sheet sheet(1);
    AS_DrawingLevelObj* const level = sheet.levels[0];
    Sheet::SetCells(*level, ". . . d d d d . e");
    Grid g(12, 1);
    DS_DopeSheetGridItem* const item = g.grid.GetItem();
    EXPECT_EQ(QString(), item->GetDrawingText(level, 0));
    EXPECT_EQ(QStringLiteral("L0-d"), item->GetDrawingText(level, 3));
    for (int frame : {4, 5, 6})
        EXPECT_EQ(QStringLiteral("|"), item->GetDrawingText(level, frame)) << frame;
    EXPECT_EQ(QStringLiteral("L0-e"), item->GetDrawingText(level, 8));
    g.grid.SetShowTimingAsBar(false);
    EXPECT_EQ(QStringLiteral("L0-d"), item->GetDrawingText(level, 5));
    g.grid.SetShowLevelName(false);
    EXPECT_EQ(QStringLiteral("d"), item->GetDrawingText(level, 5));
    g.grid.SetShowLevelName(true);

    // A level name of 150 characters and drawing names of 49 and 48: 200 characters do not fit, 199 do.
    level->SetLevelName(UT_String(QString(150, 'n')));
    QByteArray const names = QByteArray(49, 'x') + ' ' + QByteArray(48, 'y');
    Sheet::SetCells(*level, names.constData());
    EXPECT_EQ(QStringLiteral("Name Too Long.\n[E1061]"), item->GetDrawingText(level, 0));
    EXPECT_EQ(QString(150, 'n') + QStringLiteral("-") + QString(48, 'y'), item->GetDrawingText(level, 1));
}

TEST(DopeSheetGridTest, LipSyncCellsShowTheirMouthLetterAndName)
{
    struct Case
    {
        int shape;
        char const* name;
        char const* text;
    };
    for (Case const c : {Case{8, "", "X"}, Case{0, "", "X"}, Case{12, "", "X"}, Case{1, "", "A"},
                         Case{7, "", "G"}, Case{3, "oh", "oh ( C )"}})
        EXPECT_EQ(QString::fromUtf8(c.text),
                  DS_DopeSheetGridItem::LipSyncText(c.shape, QString::fromUtf8(c.name)))
            << c.shape;
}

TEST(DopeSheetGridTest, TheDragExposureZoneIsTheBottomOfARunsLastCell)
{
    Sheet sheet(1);
    Sheet::SetCells(*sheet.levels[0], "a a a b . c");
    Grid g(10, 1);
    DS_DopeSheetGridItem* const item = g.grid.GetItem();
    auto bottom = [&](int row, int up) { return QPoint(10, g.grid.cellGeometry(row, 0).bottom() - up); };
    EXPECT_TRUE(item->IsDragExposureZone(bottom(2, 0), 2, 0));
    EXPECT_TRUE(item->IsDragExposureZone(bottom(2, 3), 2, 0));
    EXPECT_FALSE(item->IsDragExposureZone(bottom(2, 4), 2, 0)) << "above the bottom 4 pixels";
    EXPECT_FALSE(item->IsDragExposureZone(bottom(1, 0), 1, 0)) << "inside the run";
    EXPECT_TRUE(item->IsDragExposureZone(bottom(3, 0), 3, 0)) << "a run of one cell";
    EXPECT_FALSE(item->IsDragExposureZone(bottom(4, 0), 4, 0)) << "an empty cell";
    EXPECT_EQ(0, item->GetStartOfGroup(2, 0));
    EXPECT_EQ(0, item->GetStartOfGroup(0, 0));
    EXPECT_EQ(3, item->GetStartOfGroup(3, 0));
    EXPECT_EQ(4, item->GetStartOfGroup(4, 0));
}

TEST(DopeSheetGridTest, DraggingARunsBottomEdgeReportsTheNewLastFrame)
{
    Sheet sheet(1);
    Sheet::SetCells(*sheet.levels[0], "a a a b");
    Grid g(20, 1);
    g.grid.resize(300, 500);
    g.grid.show();
    QWidget* const viewport = g.grid.viewport();
    auto point = [&](int row)
    { return g.grid.visualRect(g.grid.model()->index(row, 0)).bottomLeft() + QPoint(20, -1); };
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point(2));
    EXPECT_TRUE(g.grid.IsDragExposureActive());
    QMouseEvent move(QEvent::MouseMove, point(5), viewport->mapToGlobal(point(5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    g.recorder.m_records.clear();
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point(5));
    EXPECT_FALSE(g.grid.IsDragExposureActive());
    ASSERT_EQ(1u, g.recorder.m_records.size());
    DS_VelmarGridUpdateData const& record = g.recorder.m_records[0];
    EXPECT_EQ(DS_VelmarGridUpdateData::eUpdateDragExposure, record.m_kind);
    EXPECT_EQ(0, record.m_thirdPos.m_index);
    EXPECT_EQ(0, record.m_thirdPosValue) << "from the run's first frame";
    EXPECT_EQ(5, record.m_targetValue);

    // Released where it started: nothing is reported.
    g.recorder.m_records.clear();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, point(2));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, point(2));
    EXPECT_TRUE(g.recorder.m_records.empty());
}

// The cells' backgrounds on a grabbed grid: odd rows light blue, even rows white, away from the texts.
TEST(DopeSheetGridTest, RowsAlternateWhiteAndLightBlue)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Sheet sheet(2);
    Grid g(30, 2);
    g.grid.resize(300, 300);
    g.grid.show();
    QImage const image = g.grid.viewport()->grab().toImage();
    for (int row = 1; row < 6; ++row)
    {
        QRect const cell = g.grid.visualRect(g.grid.model()->index(row, 1));
        QColor const colour = image.pixelColor(cell.right() - 3, cell.center().y());
        EXPECT_EQ(row % 2 == 1 ? QColor(237, 243, 254) : QColor(255, 255, 255), colour) << row;
    }
}

// A cell whose background is the viewport's own colour is left as the viewport's fill painted it: the grid
// grabbed with a white viewport (the white rows' colour) equals, cell for cell, the grid grabbed with a
// viewport of a colour no row has, where every cell paints its background; texts, the selection's highlight
// and the current cell included.
TEST(DopeSheetGridTest, CellsOfTheViewportsColourLookAsCellsPaintedOverAnother)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    Sheet sheet(2);
    Sheet::SetCells(*sheet.levels[0], "1 1 2 . 3 3 3 4");
    Sheet::SetCells(*sheet.levels[1], ". a a b b . c");
    Grid g(30, 2);
    g.grid.resize(300, 300);
    g.grid.show();
    QAbstractItemModel* const model = g.grid.model();
    g.grid.setCurrentIndex(model->index(3, 1));
    g.grid.selectionModel()->select(QItemSelection(model->index(2, 0), model->index(4, 1)),
                                    QItemSelectionModel::Select);
    QWidget* const viewport = g.grid.viewport();
    auto const grabOver = [&](QColor const& base)
    {
        QPalette palette = viewport->palette();
        palette.setColor(QPalette::Base, base);
        viewport->setPalette(palette);
        return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage const white = grabOver(QColor(255, 255, 255));
    QImage const other = grabOver(QColor(250, 240, 230));
    int cells = 0;
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 2; ++column)
        {
            QRect const cell = g.grid.visualRect(model->index(row, column)).intersected(white.rect());
            ASSERT_FALSE(cell.isEmpty());
            ++cells;
            EXPECT_EQ(white.copy(cell), other.copy(cell)) << "row " << row << ", column " << column;
        }
    EXPECT_EQ(cells, 16);
    // Where no cell lies the viewport's colour shows: the two grabs are of two viewports.
    EXPECT_NE(white, other);
}

} // namespace grid_test
