// The drawn controls compared with reference pictures: ruler, range, current-frame marker, headers, tracks
// with exposures, keys, loops and selected cells, and the zoom bar.

#include "TL_FrameSymbols.h"
#include "TL_GraphicToolbox.h"
#include "TL_Selectors.h"
#include "TimelineStrip.h"
#include "TimelineTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <gtest/gtest.h>

using timeline_test::CompareWithReference;
using timeline_test::TestWindow;
using timeline_test::TimelineStrip;

TEST(TL_Screenshot, TimelineStripLooksAsItsReference)
{
    TestWindow window(390, 100);
    TimelineStrip strip;
    strip.SetBasicWindow(&window);
    window.m_root = &strip;
    window.m_parent->show();
    QApplication::processEvents();
    QImage const shot = window.Widget()->grab().toImage();
    EXPECT_LT(CompareWithReference(shot, "timeline_strip.png"), 0.01);
}

TEST(TL_Screenshot, SymbolsLookAsTheirReference)
{
    // One cell each, 12 pixels wide, in a black-barred 19-pixel row: exposure outlines selected and not, a
    // key-frame box, drawing marks and the peg marks with the red child key.
    QImage image(12 * 12, 19, QImage::Format_RGB32);
    image.fill(QColor(120, 160, 220));
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    int column = 0;
    auto draw = [&](TL_VisualControl& symbol)
    {
        symbol.SetPosition(column * 12, 0);
        symbol.Draw(&toolbox, 0, 0, 0, 0, 12, 19);
        ++column;
    };
    for (int type = 1; type <= 4; ++type)
    {
        TL_ExposureSymbol symbol(nullptr, static_cast<TL_ExposureSymbol::SymbolType>(type));
        symbol.SetSelectMode(true);
        draw(symbol);
    }
    TL_ExposureSymbol hidden(nullptr, TL_ExposureSymbol::eSingle);
    draw(hidden);
    TL_KeyFrameSymbol key(nullptr);
    draw(key);
    TL_DrawingSymbol first(nullptr, 1);
    draw(first);
    TL_DrawingSymbol repeated(nullptr, 2);
    draw(repeated);
    auto const k = TL_PegSymbol::eKey;
    auto const i = TL_PegSymbol::eInterpolated;
    auto const n = TL_PegSymbol::eNothing;
    TL_PegSymbol all(nullptr, k, k, k, n);
    draw(all);
    TL_PegSymbol between(nullptr, i, i, i, n);
    draw(between);
    TL_PegSymbol child(nullptr, n, n, n, k);
    draw(child);
    TL_PegSymbol selected(nullptr, k, i, n, n);
    selected.SetSelectMode(true);
    draw(selected);
    painter.end();
    EXPECT_EQ(image.pixelColor(10 * 12 + 6, 9), QColor(192, 0, 0)) << "the child key is red";
    EXPECT_EQ(image.pixelColor(4 * 12, 0), QColor(120, 160, 220)) << "an unselected outline draws nothing";
    EXPECT_LT(CompareWithReference(image, "symbols.png"), 0.01);
}

TEST(TL_Screenshot, HeldValuesLookApartFromChangesAndKeys)
{
    // Cells 12 pixels wide in a 19-pixel row: the centre mark held, interpolated and keyed; the top and the
    // bottom mark held and interpolated; a held centre selected.
    QImage image(12 * 8, 19, QImage::Format_RGB32);
    QColor const background(120, 160, 220);
    image.fill(background);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, nullptr);
    auto const h = TL_PegSymbol::eHeld;
    auto const i = TL_PegSymbol::eInterpolated;
    auto const k = TL_PegSymbol::eKey;
    auto const n = TL_PegSymbol::eNothing;
    struct Cell
    {
        TL_PegSymbol::FrameType centre, top, bottom;
        bool selected;
    } const cells[] = {{h, n, n, false}, {i, n, n, false}, {k, n, n, false}, {n, h, n, false},
                       {n, i, n, false}, {n, n, h, false}, {n, n, i, false}, {h, n, n, true}};
    int column = 0;
    for (Cell const& c : cells)
    {
        TL_PegSymbol symbol(nullptr, c.centre, c.top, c.bottom, n);
        symbol.SetSelectMode(c.selected);
        symbol.SetPosition(column * 12, 0);
        symbol.Draw(&toolbox, 0, 0, 0, 0, 12, 19);
        ++column;
    }
    painter.end();
    QColor const grey(100, 100, 100);
    auto const at = [&](int cell, int x, int y) { return image.pixelColor(cell * 12 + x, y); };
    // The held centre is a thin line (rows 8 and 9) inside the band a change fills (rows 7 to 10).
    for (int x = 0; x < 12; ++x)
    {
        EXPECT_EQ(at(0, x, 8), grey) << x;
        EXPECT_EQ(at(0, x, 9), grey) << x;
        EXPECT_EQ(at(0, x, 7), background) << x;
        EXPECT_EQ(at(0, x, 10), background) << x;
        EXPECT_EQ(at(1, x, 7), grey) << x;
        EXPECT_EQ(at(1, x, 10), grey) << x;
        EXPECT_EQ(at(7, x, 8), QColor(Qt::white)) << "selected, " << x;
    }
    // Held top and bottom marks are dotted where a change draws a solid line.
    for (int x = 0; x < 12; ++x)
    {
        EXPECT_EQ(at(3, x, 3), x % 2 == 0 ? grey : background) << x;
        EXPECT_EQ(at(4, x, 3), grey) << x;
        EXPECT_EQ(at(5, x, 14), x % 2 == 0 ? grey : background) << x;
        EXPECT_EQ(at(6, x, 14), grey) << x;
    }
    EXPECT_LT(CompareWithReference(image, "held_symbols.png"), 0.01);
}

TEST(TL_Screenshot, CollapseTrianglesAndTheDarkPastEndBand)
{
    QImage image(60, 23, QImage::Format_RGB32);
    image.fill(Qt::white);
    TestWindow window(60, 23);
    QPainter painter(&image);
    TL_GraphicToolbox toolbox(&painter, window.Widget());
    TL_RangeBar bar;
    bar.SetSize(60, 23);
    bar.SetLastCell(5);
    bar.Draw(&toolbox, 0, 0, 0, 0, 60, 23);
    TL_CollapseExpandControl expanded;
    expanded.SetState(TL_CollapseExpandControl::eExpanded);
    expanded.SetPosition(2, 2);
    expanded.Draw(&toolbox, 0, 0, 0, 0, 13, 13);
    TL_CollapseExpandControl collapsed;
    collapsed.SetState(TL_CollapseExpandControl::eCollapsed);
    collapsed.SetPosition(20, 2);
    collapsed.Draw(&toolbox, 0, 0, 0, 0, 13, 13);
    painter.end();
    // The band past the scene's end is the face lowered by 27, 202 on the stock grey.
    EXPECT_EQ(image.pixelColor(50, 3), QColor(202, 202, 202));
    EXPECT_LT(CompareWithReference(image, "range_and_triangles.png"), 0.01);
}

TEST(TL_RangeBar, PastEndBandClampsOnDarkPalettes)
{
    // Darker by 27 stays black on a black face instead of wrapping round to a light grey.
    EXPECT_EQ(TL_GraphicToolbox::ShiftColor(TL_GraphicToolbox::Pack(10, 0, 255), -27),
              TL_GraphicToolbox::Pack(0, 0, 228));
    EXPECT_EQ(TL_GraphicToolbox::ShiftColor(TL_GraphicToolbox::Pack(250, 0, 0), 13),
              TL_GraphicToolbox::Pack(255, 13, 13));
}
