// The brush-shape pickers and the look of the pen panel.
#include "CPenStyleEditorDlg.h"
#include "GTL_BrushShapeWidgets.h"
#include "GUT_PenStyleRender.h"
#include "PanelTestSupport.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace panel_test;

TEST(BrushShapes, TenShapesFillTheTableRowByRow)
{
    GTL_ShapeTableWidget table(nullptr);
    ASSERT_EQ(table.rowCount(), 2);
    ASSERT_EQ(table.columnCount(), 5);
    for (int k = 0; k < 10; ++k)
    {
        QTableWidgetItem* item = table.item(k / 5, k % 5);
        ASSERT_NE(item, nullptr) << k;
        EXPECT_EQ(item->data(Qt::DisplayRole).toInt(), k);
    }
    EXPECT_EQ(table.columnWidth(4), 25);
    EXPECT_EQ(table.rowHeight(1), 25);
}

TEST(BrushShapes, ClickingACellOfThePanelsTableChoosesItsShape)
{
    PanelFixture fixture;
    auto panel = LoadPanel<CPenStyleEditorDlg>("forms/DUI_PenStyleEditor.ui");
    ASSERT_TRUE(panel);
    auto* table = panel->findChild<GTL_ShapeTableWidget*>();
    ASSERT_NE(table, nullptr);
    emit table->itemClicked(table->item(1, 2));
    EXPECT_EQ(GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle()->GetShape(), CPenStyle::eFlat90);
    EXPECT_EQ(panel->GetEditedPen().GetShape(), 7);
}

TEST(BrushShapes, ComboPopupIsTwoRowsOfFive)
{
    GTL_ShapeComboBox combo(nullptr, "shapeComboBox");
    EXPECT_EQ(combo.size(), QSize(50, 50));
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.GetShapeList()->size(), QSize(135, 60));
    QSignalSpy spy(&combo, &QComboBox::currentIndexChanged);
    combo.setCurrentIndex(CPenStyle::eOval45);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);

    combo.setLinStyleMode(true);
    EXPECT_FALSE(combo.isEnabled());
    combo.setLinStyleMode(false);
    EXPECT_TRUE(combo.isEnabled());
}

TEST(BrushShapes, PreviewRatios)
{
    struct Case
    {
        unsigned int minimum, maximum;
        bool pressure;
        float minimumInset, maximumInset;
    };
    Case const cases[] = {
        {30, 300, true, 0.9f, 0.0f}, // scaled to 10 and 100
        {2, 5, true, 1.0f, 0.9f},    // maximum counted as 10, minimum as 0
        {20, 60, true, 0.8f, 0.4f},
        {20, 60, false, 0.4f, 0.4f}, // without pressure the minimum is the maximum
    };
    for (Case const& c : cases)
    {
        CPenStyle pen(c.minimum, c.maximum, 0, CPenStyle::eRound, UT_String("p"));
        pen.SetPressureFlag(c.pressure);
        float minimumInset = -1.0f;
        float maximumInset = -1.0f;
        GUT_PenStyleRender::InsetRatios(pen, minimumInset, maximumInset);
        EXPECT_FLOAT_EQ(minimumInset, c.minimumInset) << c.minimum << "-" << c.maximum;
        EXPECT_FLOAT_EQ(maximumInset, c.maximumInset) << c.minimum << "-" << c.maximum;
    }
}

namespace
{
// The share of pixels whose colour differs by more than a few levels in any channel.
double DifferingShare(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
                std::abs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    return double(differing) / double(a.width() * a.height());
}
} // namespace

TEST(BrushShapes, PenPanelLooksAsItsReference)
{
    PanelFixture fixture;
    ProjectDocument doc({"Pen 1", "Pen 2", "Pen 3"});
    auto panel = LoadPanel<CPenStyleEditorDlg>("forms/DUI_PenStyleEditor.ui");
    ASSERT_TRUE(panel);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    panel->setFont(font);
    panel->resize(300, 330);
    panel->Initialize(&doc);
    panel->show();
    QImage const shot = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString const reference = QStringLiteral(ZVS_SOURCE_DIR "/tests/PropertyPanelsGUI/data/pen_panel.png");
    if (qEnvironmentVariableIsSet("ZVS_UPDATE_REFERENCE_IMAGES"))
        shot.save(reference);
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    EXPECT_LT(DifferingShare(shot, expected), 0.02);
    panel->Initialize(nullptr);
}
