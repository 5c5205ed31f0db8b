#include "PL_DeviceContextSimple.h"
#include "GuiTestApplication.h"
#include "PL_Bitmap.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace pl_device_context_simple_test
{

namespace
{

class PL_DeviceContextSimpleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test_support::GuiTestApplication())
            GTEST_SKIP() << "another test made a console application first";
    }

    // A white bitmap of 8 by 4 pixels.
    static PL_Bitmap WhiteBitmap()
    {
        PL_Bitmap bitmap = PL_Bitmap::CreateDisplayBitmap(8, 4, PL_Bitmap::kDepth32);
        bitmap.GetQPixmap()->fill(Qt::white);
        return bitmap;
    }

    static QRgb Pixel(PL_Bitmap const& bitmap, int x, int y)
    {
        return bitmap.GetQPixmap()->toImage().pixel(x, y) & 0xFFFFFF;
    }
};

} // namespace

TEST_F(PL_DeviceContextSimpleTest, DisplayBitmapsNeedBothSizes)
{
    EXPECT_FALSE(PL_Bitmap::CreateDisplayBitmap(0, 10, PL_Bitmap::kDepth32).IsValid());
    EXPECT_FALSE(PL_Bitmap::CreateDisplayBitmap(10, 0, PL_Bitmap::kDepth1).IsValid());
    EXPECT_FALSE(PL_Bitmap().IsValid());
    EXPECT_EQ(PL_Bitmap().GetQPixmap(), nullptr);
    EXPECT_EQ(PL_Bitmap().GetDepth(), 1);

    PL_Bitmap const bitmap = PL_Bitmap::CreateDisplayBitmap(5, 3, PL_Bitmap::kDepth1);
    ASSERT_TRUE(bitmap.IsValid());
    EXPECT_EQ(bitmap.GetQPixmap()->size(), QSize(5, 3));
    EXPECT_EQ(bitmap.GetDepth(), bitmap.GetQPixmap()->depth()) << "the display's depth, not the one asked";

    PL_Bitmap copy;
    copy = bitmap;
    EXPECT_EQ(copy.GetQPixmap(), bitmap.GetQPixmap()) << "copies share one pixmap";

    // a pixmap that is not ours outlives every handle on it
    QPixmap borrowed(2, 2);
    {
        PL_Bitmap const handle(&borrowed, false);
        EXPECT_TRUE(handle.IsValid());
    }
    EXPECT_FALSE(borrowed.isNull());
}

TEST_F(PL_DeviceContextSimpleTest, DrawPointUnpacksRedGreenBlueAndAddsTheOrigin)
{
    PL_Bitmap const bitmap = WhiteBitmap();
    {
        PL_DeviceContextSimple context;
        context.Create(bitmap);
        ASSERT_NE(context.GetPainter(), nullptr);
        QPen const pen(Qt::green, 3);
        context.GetPainter()->setPen(pen);

        context.DrawPoint(UT_Point(1, 1), 0x0000FFul); // red in the low byte
        context.SetOrigin(UT_Point(2, 1));
        context.DrawPoint(UT_Point(3, 2), 0x302010ul);
        EXPECT_EQ(context.GetPainter()->pen(), pen) << "the caller's pen comes back";
    }
    EXPECT_EQ(Pixel(bitmap, 1, 1), 0xFF0000u);
    EXPECT_EQ(Pixel(bitmap, 5, 3), 0x102030u);
    EXPECT_EQ(Pixel(bitmap, 3, 2), 0xFFFFFFu) << "drawn at the point plus the origin";
    EXPECT_EQ(Pixel(bitmap, 0, 0), 0xFFFFFFu);
}

TEST_F(PL_DeviceContextSimpleTest, CoordinatesOutsideTheDrawableRangeDrawNothing)
{
    struct Case
    {
        int value, clipped;
        bool outside;
    } const cases[] = {
        {-20000, -16384, true}, {-16385, -16384, true}, {-16384, -16384, false},   {0, 0, false},
        {16383, 16383, false},  {16384, 16383, true},   {2147483647, 16383, true},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(PL_DeviceContextSimple::ClipCoord(c.value), c.clipped) << c.value;
        EXPECT_EQ(PL_DeviceContextSimple::ShouldClipCoord(c.value), c.outside) << c.value;
    }

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PL_DeviceContextSimple context(&painter);
    context.SetOrigin(UT_Point(1, 0));
    context.DrawPoint(UT_Point(16383, 0), 0);
    // an origin near the integer range must not wrap the sum into the image
    context.SetOrigin(UT_Point(2147483647, 0));
    context.DrawPoint(UT_Point(2, 1), 0);
    painter.end();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(PL_DeviceContextSimpleTest, OwnedPaintersKeepTheirPixmapAndBorrowedOnesStayAlive)
{
    PL_DeviceContextSimple context;
    {
        PL_Bitmap const bitmap = WhiteBitmap();
        context.Create(bitmap);
    }
    // the last handle is gone, yet the painter still has its pixmap
    ASSERT_NE(context.GetPainter(), nullptr);
    EXPECT_TRUE(context.GetPainter()->isActive());
    context.DrawPoint(UT_Point(0, 0), 0);

    QImage image(2, 2, QImage::Format_RGB32);
    QPainter borrowed(&image);
    context.SetPainter(&borrowed);
    EXPECT_EQ(context.GetPainter(), &borrowed);
    context.SetPainter(nullptr);
    EXPECT_TRUE(borrowed.isActive()) << "a borrowed painter is never ended by the context";

    PL_DeviceContextSimple empty;
    empty.Create(PL_Bitmap());
    EXPECT_EQ(empty.GetPainter(), nullptr);
    empty.DrawPoint(UT_Point(0, 0), 0); // no painter: nothing happens
}

} // namespace pl_device_context_simple_test
