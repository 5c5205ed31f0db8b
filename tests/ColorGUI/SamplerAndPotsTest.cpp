// The spectrum sampler's searches and picks, and the colour pots.

#include "CUI_ColorPreview.h"
#include "CUI_ColorSampling.h"
#include "ColorTestSupport.h"

#include <QApplication>
#include <QDomDocument>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace SamplerAndPotsTest
{
// 4 x 3: a transparent first column, then colours; red appears twice (column 1 row 2, column 2 row 0).
QImage Spectrum()
{
    QImage image(4, 3, QImage::Format_ARGB32);
    image.fill(qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(0, 255, 0));
    image.setPixel(1, 2, qRgb(255, 0, 0));
    image.setPixel(2, 0, qRgb(255, 0, 0));
    image.setPixel(2, 1, qRgb(250, 5, 0));
    image.setPixel(2, 2, qRgb(255, 255, 255));
    image.setPixel(3, 0, qRgb(9, 9, 9));
    image.setPixel(3, 1, qRgb(9, 9, 9));
    image.setPixel(3, 2, qRgb(9, 9, 9));
    return image;
}

void PotSend(QWidget& widget, QEvent::Type type, QPoint point)
{
    Qt::MouseButtons const held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(point), widget.mapToGlobal(QPointF(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
} // namespace SamplerAndPotsTest

using namespace SamplerAndPotsTest;

TEST(CUI_ColorSampling, SearchesRunColumnByColumn)
{
    color_test::ColorFixture fixture;
    CUI_ColorSampling sampler(nullptr, "s");
    sampler.SetColorSamplingImage(Spectrum());
    EXPECT_EQ(sampler.size(), QSize(4, 3));
    EXPECT_EQ(sampler.GetFirstPoint(qRgb(255, 0, 0)), QPoint(1, 2));
    EXPECT_EQ(sampler.GetFirstPoint(qRgba(255, 0, 0, 100)), QPoint(-1, -1)) << "alpha counts";
    unsigned colour = qRgba(255, 0, 0, 100);
    QPoint point;
    sampler.GetClosestColor(colour, point);
    EXPECT_EQ(point, QPoint(1, 2));
    EXPECT_EQ(colour, qRgb(255, 0, 0));
    colour = qRgb(252, 3, 0);
    sampler.GetClosestColor(colour, point);
    EXPECT_EQ(point, QPoint(2, 1));
    colour = qRgb(9, 9, 9);
    sampler.GetClosestColor(colour, point);
    EXPECT_EQ(point, QPoint(3, 0)) << "ties keep the first in column order";
}

TEST(CUI_ColorSampling, PressOnTransparentPicksNothingAndReleaseReportsTheStartFirst)
{
    color_test::ColorFixture fixture;
    CUI_ColorSampling sampler(nullptr, "s");
    sampler.SetColorSamplingImage(Spectrum());
    std::vector<QString> order;
    QObject::connect(
        &sampler, &CUI_ColorSampling::IntermediateColorSelected,
        [&] { order.push_back(QStringLiteral("intermediate %1").arg(sampler.GetSelectedColorPos().x())); });
    QObject::connect(&sampler, &CUI_ColorSampling::ColorSelected,
                     [&]
                     { order.push_back(QStringLiteral("final %1").arg(sampler.GetSelectedColorPos().x())); });
    PotSend(sampler, QEvent::MouseButtonPress, QPoint(0, 1));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(sampler.GetSelectedColorPos(), QPoint(-1, -1));
    // Dragging from there onto opaque pixels selects them; off the image the selection stays.
    PotSend(sampler, QEvent::MouseMove, QPoint(1, 1));
    PotSend(sampler, QEvent::MouseMove, QPoint(40, 1));
    EXPECT_EQ(sampler.GetSelectedColorPos(), QPoint(1, 1));
    PotSend(sampler, QEvent::MouseButtonRelease, QPoint(2, 0));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("intermediate 1"), QStringLiteral("final 2")}));
    EXPECT_EQ(sampler.GetSelectedColor(), qRgb(255, 0, 0));

    order.clear();
    PotSend(sampler, QEvent::MouseButtonPress, QPoint(3, 2));
    PotSend(sampler, QEvent::MouseButtonRelease, QPoint(3, 2));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("intermediate 3"), QStringLiteral("intermediate 2"),
                                           QStringLiteral("final 3")}));
    EXPECT_EQ(sampler.FlyingPreview(), nullptr) << "the flying preview is off by default";
    EXPECT_EQ(sampler.ShowTimeLine(), nullptr);
}

TEST(CUI_FavoriteColor, PotsComposeBlackByDefaultAndShrinkWhileHoveredAndPressed)
{
    color_test::ColorFixture fixture;
    CUI_FavoriteColor pot(nullptr, "pot");
    EXPECT_EQ(pot.GetColor(), CM_Rgba(0, 0, 0, 255));
    EXPECT_EQ(pot.GetColorPos(), UT_Point(-1, -1));
    QPixmap background(20, 20);
    background.fill(Qt::transparent);
    pot.SetBackgroundImage(background);
    QBitmap mask(20, 20);
    mask.fill(Qt::color1);
    pot.SetColorMask(mask);
    ASSERT_FALSE(pot.ColorImage().isNull());
    EXPECT_EQ(pot.ColorImage().toImage().pixel(3, 3), qRgb(0, 0, 0));
    pot.InitColor(CM_Rgba(10, 20, 30, 255));
    EXPECT_EQ(pot.ColorImage().toImage().pixel(3, 3), qRgb(10, 20, 30));
    EXPECT_EQ(pot.GetColor(), CM_Rgba(10, 20, 30, 255));

    EXPECT_DOUBLE_EQ(pot.Scale(), 1.0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&pot, &enter);
    EXPECT_DOUBLE_EQ(pot.Scale(), 0.95);
    PotSend(pot, QEvent::MouseButtonPress, QPoint(5, 5));
    EXPECT_NEAR(pot.Scale(), 0.90, 1e-12);
    QSignalSpy clicked(&pot, &QAbstractButton::clicked);
    PotSend(pot, QEvent::MouseButtonRelease, QPoint(5, 5));
    EXPECT_DOUBLE_EQ(pot.Scale(), 0.95);
    pot.Activated();
    EXPECT_EQ(clicked.count(), 2);

    // An empty background composes an empty colour image.
    CUI_FavoriteColor bare(nullptr, "bare");
    bare.SetColor(Qt::red);
    EXPECT_TRUE(bare.ColorImage().isNull());
}

TEST(CUI_FavoriteColorBuilder, AnElementWithoutItsSelectedImageBuildsNothing)
{
    color_test::ColorFixture fixture;
    CUI_FavoriteColorBuilder::registerBuilder();
    CUI_ColorPreviewBuilder::registerBuilder();
    QDomDocument document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<root><favoriteColor name=\"a\" image=\"x.png\" colorMask=\"m.png\"/>"
                       "<colorPreview name=\"b\" image=\"x.png\"/></root>")));
    QWidget parent;
    QDomNode const pot = document.documentElement().firstChild();
    EXPECT_EQ(FAN_BuilderFactory::getWidget(pot, &parent, &parent), nullptr);
    EXPECT_EQ(FAN_BuilderFactory::getWidget(pot.nextSibling(), &parent, &parent), nullptr);
}
