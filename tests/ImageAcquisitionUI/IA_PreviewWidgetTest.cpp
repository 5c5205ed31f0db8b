#include "IA_PreviewWidget.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace IA_PreviewWidgetTest
{

QImage keyed(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    for (int y = size.height() / 4; y < size.height() * 3 / 4; ++y)
        for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x)
            image.setPixel(x, y, qRgb(200, 30, 30));
    return image;
}

TEST(IA_PreviewWidgetTest, ModesFollowTheColourSpace)
{
    IA_PreviewWidget preview(nullptr);
    EXPECT_EQ(preview.objectName(), QStringLiteral("Preview"));
    EXPECT_EQ(preview.sizeHint(), QSize(480, 360));
    EXPECT_EQ(preview.filterMode(), 2);
    preview.setColorSpace(IMA_Filters::eChromaYUV);
    EXPECT_EQ(preview.filterMode(), 3);
    preview.setColorSpace(IMA_Filters::eNone);
    EXPECT_EQ(preview.filterMode(), 2);

    preview.setEffectFilter(IMA_Filters::eErode);
    preview.SetForceStopEffectFilter(true);
    EXPECT_EQ(preview.effectFilter(), IMA_Filters::eNoEffect);
    preview.SetForceStopEffectFilter(false);
    EXPECT_EQ(preview.effectFilter(), IMA_Filters::eErode);
    preview.restoreDefaultValues();
    EXPECT_EQ(preview.effectFilter(), IMA_Filters::eNoEffect);
    EXPECT_EQ(preview.minimum(), 5.0);
    EXPECT_EQ(preview.maximum(), 20.0);
    EXPECT_EQ(preview.blend(), 0.5);
}

TEST(IA_PreviewWidgetTest, FramesAreFilteredAtTheDisplaySize)
{
    IA_PreviewWidget preview(nullptr);
    preview.resize(240, 180);
    QSignalSpy drop(&preview, &IA_PreviewWidget::RemoveQueuedCaptureEvent);
    preview.setColorSpace(IMA_Filters::eColorRGB);
    preview.setChromaKeyColor(QColor(0, 255, 0));
    QImage const plain = keyed(QSize(640, 480));
    preview.setImage(plain);
    // Hidden background: the key colour turns to the widget's white.
    EXPECT_EQ(preview.grab().toImage().pixel(5, 1), qRgb(255, 255, 255));
    preview.setBackground(false);
    QImage const shown = preview.grab().toImage();
    EXPECT_EQ(preview.displaySize(), QSize(240, 180));
    EXPECT_EQ(preview.filteredImage().size(), QSize(240, 180));
    EXPECT_GE(drop.count(), 1);
    // The key colour shows the checkerboard; the drawing stays.
    EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(5, 1), qRgb(192, 192, 192));
    EXPECT_EQ(shown.pixel(120, 90), qRgb(200, 30, 30));

    // While a capture runs the frame shown stays.
    preview.captureBegin();
    preview.setImage(keyed(QSize(32, 32)));
    EXPECT_EQ(preview.sourceImage().size(), QSize(640, 480));
    preview.captureEnd();

    preview.ClearPreview(QImage());
    EXPECT_EQ(preview.displaySize(), preview.size());
    QImage const grey = preview.grab().toImage();
    EXPECT_EQ(grey.pixel(10, 10), qRgb(128, 128, 128));
}

TEST(IA_PreviewWidgetTest, CapturesAreKeyedAtFullSize)
{
    IA_PreviewWidget preview(nullptr);
    QImage const image = keyed(QSize(64, 48));
    EXPECT_EQ(preview.FilterCapturedImage(image), image);
    preview.setColorSpace(IMA_Filters::eColorRGB);
    preview.setChromaKeyColor(QColor(0, 255, 0));
    preview.setBackground(false);
    preview.setMatte(true);
    QImage const out = preview.FilterCapturedImage(image);
    ASSERT_EQ(out.size(), image.size());
    // Matte and background settings are the preview's own: the capture is the colour keyed out.
    EXPECT_EQ(qAlpha(out.pixel(0, 0)), 0);
    EXPECT_EQ(out.pixel(32, 24), qRgba(200, 30, 30, 255));
}

TEST(IA_PreviewWidgetTest, OnionSkinBlendsTheReference)
{
    IA_PreviewWidget preview(nullptr);
    preview.resize(64, 48);
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage black(32, 24, QImage::Format_RGB32);
    black.fill(Qt::black);
    preview.setBackgroundImage(black);
    preview.setOnionSkinAspectRatio(IA_PreviewWidget::eIgnoreAspectRatio);
    preview.setShowOnionSkin(true);
    preview.setImage(white);
    QImage const shown = preview.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 10), qRgb(127, 127, 127));
    EXPECT_EQ(shown.pixel(60, 44), qRgb(127, 127, 127));
}

} // namespace IA_PreviewWidgetTest
