#include "QT_GWorld.h"
#include "MMX_Util.h"
#include "QT_Exception.h"

#include <gtest/gtest.h>

#include <QColor>

#include <cstdint>
#include <string>

namespace qt_g_world_test
{

namespace
{

QT_Port CurrentPort()
{
    QT_Port port = nullptr;
    QT_Device device = nullptr;
    QT_GetGWorld(port, device);
    return port;
}

TEST(QT_GWorld, ChannelPositionsFollowTheFormatTable)
{
    struct Case
    {
        std::uint32_t format;
        int bytes, red, green, blue, alpha;
    };
    Case const cases[] = {
        {24, 3, 0, 1, 2, 3},
        {QT_GWorld::kFormatRGBA, 4, 0, 1, 2, 3},
        {32, 4, 1, 2, 3, 0},
        {QT_GWorld::kFormat24BG, 3, 2, 1, 0, 3},
        {QT_GWorld::kFormatBGRA, 4, 2, 1, 0, 3},
        {QT_GWorld::kFormatABGR, 4, 3, 2, 1, 0},
        // Unknown layouts: 4 bytes, positions as the caller had them.
        {16, 4, -1, -1, -1, -1},
        {0x79757632, 4, -1, -1, -1, -1},
    };
    for (Case const& c : cases)
    {
        int bytes = 0, red = -1, green = -1, blue = -1, alpha = -1;
        QT_GWorld::ChannelPositions(c.format, bytes, red, green, blue, alpha);
        EXPECT_EQ(bytes, c.bytes) << c.format;
        EXPECT_EQ(red, c.red) << c.format;
        EXPECT_EQ(green, c.green) << c.format;
        EXPECT_EQ(blue, c.blue) << c.format;
        EXPECT_EQ(alpha, c.alpha) << c.format;
    }
}

// The bytes a world writes, the positions it reports and the QImage's own reading of its pixels must agree
// for every format a world can be made in.
TEST(QT_GWorld, EveryFormatLaysItsBytesWhereItsChannelPositionsSay)
{
    struct Case
    {
        std::uint32_t format;
        std::int16_t depth;
        int bytes;
    };
    Case const cases[] = {
        {0, 32, 4},
        {32, 32, 4},
        {24, 24, 3},
        {QT_GWorld::kFormatRGBA, 32, 4},
        {QT_GWorld::kFormat24BG, 24, 3},
        {QT_GWorld::kFormatBGRA, 32, 4},
    };
    for (Case const& c : cases)
    {
        QT_GWorld world(QT_Rect{0, 0, 3, 4}, c.format, 0, nullptr);
        EXPECT_EQ(world.GetPixDepth(), c.depth) << c.format;
        EXPECT_EQ(world.GetImage().size(), QSize(4, 3));
        world.ClearImage(10, 200, 30);
        int bytes = 0, red = -1, green = -1, blue = -1, alpha = -1;
        world.GetPixelFormat(bytes, red, green, blue, alpha);
        ASSERT_EQ(bytes, c.bytes) << c.format;
        unsigned char const* pixel = world.GetPixelLine(2) + 3 * bytes;
        EXPECT_EQ(pixel[red], 10) << c.format;
        EXPECT_EQ(pixel[green], 200) << c.format;
        EXPECT_EQ(pixel[blue], 30) << c.format;
        if (bytes == 4)
        {
            EXPECT_EQ(pixel[alpha], 0xFF) << c.format;
        }
        EXPECT_EQ(world.GetImage().pixelColor(3, 2), QColor(10, 200, 30)) << c.format;
    }
}

TEST(QT_GWorld, ANewWorldIsErasedToItsBackgroundAndLeavesTheCurrentPortAsItWas)
{
    QT_Port const before = CurrentPort();
    QT_GWorld black(QT_Rect{5, 7, 7, 10}, 32, 0, nullptr);
    EXPECT_EQ(black.GetImage().size(), QSize(3, 2));
    EXPECT_EQ(black.GetImage().pixelColor(2, 1), QColor(0, 0, 0));
    QT_RGBColor const grey{0x8080, 0x4040, 0xFFFF};
    QT_GWorld coloured(QT_Rect{0, 0, 2, 2}, 24, 0, &grey);
    EXPECT_EQ(coloured.GetImage().pixelColor(1, 1), QColor(0x80, 0x40, 0xFF));
    EXPECT_EQ(coloured.GetPort()->foreground.red, 0xFFFF);
    EXPECT_EQ(CurrentPort(), before);
}

TEST(QT_GWorld, ImpossibleWorldsThrowAndLeaveTheCurrentPortAsItWas)
{
    QT_GWorld current(gOneOneRect, 32, 0, nullptr);
    QT_PortSaver saver(current.GetPort());
    struct Case
    {
        QT_Rect bounds;
        std::uint32_t format;
        std::int32_t code;
    };
    Case const cases[] = {
        {QT_Rect{0, 0, 0, 10}, 32, -50},
        {QT_Rect{10, 10, 0, 20}, 32, -50},
        {QT_Rect{0, 0, 10, 10}, 16, -157},
        {QT_Rect{0, 0, 10, 10}, QT_GWorld::kFormatABGR, -157},
    };
    for (Case const& c : cases)
    {
        try
        {
            QT_GWorld world(c.bounds, c.format, 0, nullptr);
            ADD_FAILURE() << "no exception for format " << c.format;
        }
        catch (QT_Exception const& e)
        {
            EXPECT_EQ(e.GetCode(), c.code);
        }
        EXPECT_EQ(CurrentPort(), current.GetPort());
    }
}

TEST(QT_GWorld, DrawingAndPortSaversRestoreThePortsTheyFound)
{
    QT_Port const outer = CurrentPort();
    QT_GWorld first(QT_Rect{0, 0, 4, 4}, 32, 0, nullptr);
    QT_GWorld second(QT_Rect{0, 0, 4, 4}, 24, 0, nullptr);
    EXPECT_TRUE(first.BeginDrawing());
    EXPECT_EQ(CurrentPort(), first.GetPort());
    EXPECT_TRUE(first.GetPort()->locked);
    {
        QT_PortSaver saver(second.GetPort());
        EXPECT_EQ(CurrentPort(), second.GetPort());
        second.ClearImage(1, 2, 3);
        EXPECT_EQ(CurrentPort(), second.GetPort());
        {
            QT_PortSaver keep;
            EXPECT_EQ(CurrentPort(), second.GetPort());
        }
    }
    EXPECT_EQ(CurrentPort(), first.GetPort());
    first.EndDrawing();
    EXPECT_FALSE(first.GetPort()->locked);
    EXPECT_EQ(CurrentPort(), outer);

    {
        QT_DummyGWorld dummy;
        QT_Port const inside = CurrentPort();
        ASSERT_NE(inside, nullptr);
        EXPECT_NE(inside, outer);
        EXPECT_EQ(inside->pixels.size(), QSize(1, 1));
    }
    EXPECT_EQ(CurrentPort(), outer);
}

TEST(QT_GWorld, PixelLinesOfWideWorldsDoNotWrapAndRowsOutsideHaveNone)
{
    // 5000 pixels of 4 bytes: a row is longer than 14 bits can count.
    QT_GWorld wide(QT_Rect{0, 0, 3, 5000}, 32, 0, nullptr);
    ASSERT_NE(wide.GetPixelLine(0), nullptr);
    EXPECT_EQ(wide.GetPixelLine(2) - wide.GetPixelLine(0), 40000);
    EXPECT_EQ(wide.GetPixelLine(3), nullptr);
    EXPECT_EQ(wide.GetPixelLine(-1), nullptr);
}

TEST(QT_GWorld, UpdateRemakesPixelsKeepingWhatOverlaps)
{
    QT_RGBColor const blue{0, 0, 0xFFFF};
    QT_GWorld world(QT_Rect{0, 0, 2, 2}, 32, 0, &blue);
    world.GetPixelLine(1)[4] = 0x11; // blue byte of pixel (1, 1)

    EXPECT_EQ(world.Update(QT_Rect{0, 0, 2, 2}, 32, 0), 0);
    EXPECT_EQ(world.GetPixelLine(1)[4], 0x11);

    EXPECT_EQ(world.Update(QT_Rect{10, 20, 13, 24}, 32, 0), 1);
    EXPECT_EQ(world.GetImage().size(), QSize(4, 3));
    EXPECT_EQ(world.GetBounds().left, 20);
    EXPECT_EQ(world.GetPort()->originTop, 10);
    EXPECT_EQ(world.GetPixelLine(1)[4], 0x11);
    EXPECT_EQ(world.GetImage().pixelColor(3, 2), QColor(0, 0, 0xFF));

    EXPECT_EQ(world.Update(QT_Rect{0, 0, 3, 4}, 24, 0), 1);
    EXPECT_EQ(world.GetPixDepth(), 24);
    EXPECT_EQ(world.GetImage().pixelColor(1, 1), QColor(0, 0, 0xFF));

    EXPECT_THROW(world.Update(QT_Rect{0, 0, 3, 4}, 16, 0), QT_Exception);
    EXPECT_THROW(world.Update(QT_Rect{0, 0, 0, 4}, 24, 0), QT_Exception);
    EXPECT_EQ(world.GetPixDepth(), 24);
    EXPECT_EQ(world.GetImage().size(), QSize(4, 3));
}

TEST(QT_Init, ThePictureEncodersAndTheFlashReaderAreFoundInTheInstalledLibraries)
{
    EXPECT_TRUE(QT_Init::CheckForImageCompresionMgr());
    EXPECT_TRUE(QT_Init::FlashTracksEnabled());
}

} // namespace

} // namespace qt_g_world_test
