// Cursors by kind, the directional resize cursors, icon sets and the icons of
// tool bars and palettes.
#include "GUT_ActionTarget.h"
#include "RM_CoreResource.h"
#include "RM_CursorManager.h"
#include "RM_IconResource.h"
#include "RM_RenderResource.h"
#include "UI_CarbonToolBar.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace cursor_and_icon_test
{

namespace
{
class ResourceFolder
{
public:
    explicit ResourceFolder(QString const& folder) { RM_CoreResource::SetResourceFolder(UT_String(folder)); }
    ~ResourceFolder() { RM_CoreResource::SetResourceFolder(UT_String()); }
};

QImage Solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}
} // namespace

TEST(RM_CursorManager, DirectionsPickTheClosestResizeCursor)
{
    struct Case
    {
        double angle;
        int kind;
    };
    Case const cases[] = {{10, 51}, {12, 52}, {-12, 58}, {180, 51}, {100, 57}, {102, 62},
                          {0, 51},  {90, 57}, {-90, 57}, {135, 60}, {-45, 60}, {360, 51}};
    for (Case const& c : cases)
        EXPECT_EQ(RM_CursorManagerInterface::GetClosestDirectionnalCursor(c.angle), c.kind) << c.angle;
}

TEST(RM_CursorManager, KindsOutsideTheTableChangeNothing)
{
    RM_CursorManager manager;
    QWidget widget;
    widget.setCursor(Qt::IBeamCursor);
    for (int kind : {0, 10, 69, 200, -1})
    {
        manager.ChangeCursor(static_cast<RM_CursorManagerInterface::Cursor>(kind), &widget);
        EXPECT_EQ(widget.cursor().shape(), Qt::IBeamCursor) << kind;
    }
    manager.ChangeCursor(RM_CursorManagerInterface::eCross, &widget);
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
}

TEST(RM_CursorManager, ImageCursorsAreBuiltOnceWithTheirHotSpot)
{
    ResourceFolder folder(QStringLiteral(ZVS_SOURCE_DIR "/Resources"));
    RM_CursorManager manager;
    manager.ChangeCursor(RM_CursorManagerInterface::eEraser, static_cast<QWidget*>(nullptr));
    RM_CursorManager::CursorDef const* const def = manager.Find(RM_CursorManagerInterface::eEraser);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(def->cursor, nullptr); // built although no widget took it
    QCursor const* const first = def->cursor;
    EXPECT_EQ(first->hotSpot(), QPoint(4, 14));
    EXPECT_FALSE(first->pixmap().isNull());
    QWidget widget;
    manager.ChangeCursor(RM_CursorManagerInterface::eEraser, &widget);
    EXPECT_EQ(manager.Find(RM_CursorManagerInterface::eEraser)->cursor, first);
    EXPECT_EQ(widget.cursor().hotSpot(), QPoint(4, 14));
}

TEST(RM_IconResource, VariantsFollowTheBaseName)
{
    QTemporaryDir dir;
    ResourceFolder folder(dir.path());
    Solid(32, 32, qRgb(255, 0, 0)).save(dir.path() + "/pen.png");
    Solid(32, 32, qRgb(0, 255, 0)).save(dir.path() + "/pen_off.png");
    Solid(32, 32, qRgb(0, 0, 255)).save(dir.path() + "/pen_hover.png");
    Solid(32, 32, qRgb(9, 9, 9)).save(dir.path() + "/alt.png");
    auto const colour = [](QIcon const& icon, QIcon::Mode mode, QIcon::State state)
    { return icon.pixmap(QSize(32, 32), mode, state).toImage().pixel(5, 5); };
    QIcon const plain = RM_IconResource::RM_LoadIconSet(UT_String("pen.png"));
    EXPECT_EQ(colour(plain, QIcon::Normal, QIcon::Off), qRgb(255, 0, 0));
    EXPECT_EQ(colour(plain, QIcon::Active, QIcon::Off), qRgb(0, 0, 255));
    QIcon const toggle = RM_IconResource::RM_LoadToggleIconSet(UT_String("pen.png"));
    EXPECT_EQ(colour(toggle, QIcon::Normal, QIcon::On), qRgb(255, 0, 0));
    EXPECT_EQ(colour(toggle, QIcon::Normal, QIcon::Off), qRgb(0, 255, 0));
    QIcon const pair = RM_IconResource::RM_LoadToggleIconSet(UT_String("pen.png"), UT_String("alt.png"));
    EXPECT_EQ(colour(pair, QIcon::Normal, QIcon::On), qRgb(9, 9, 9));
    EXPECT_EQ(colour(pair, QIcon::Normal, QIcon::Off), qRgb(255, 0, 0));
    EXPECT_TRUE(RM_RenderResource::RM_LoadImage(UT_String("nothing.png")).isNull());
    EXPECT_TRUE(RM_RenderResource::RM_LoadPixmap(UT_String("nothing.png")).isNull());
}

TEST(RM_IconResource, APlainSetReadsEachFileOnceForBothStates)
{
    QTemporaryDir dir;
    ResourceFolder folder(dir.path());
    Solid(32, 32, qRgb(255, 0, 0)).save(dir.path() + "/pen.png");
    Solid(32, 32, qRgb(0, 0, 255)).save(dir.path() + "/pen_hover.png");
    Solid(32, 32, qRgb(7, 7, 7)).save(dir.path() + "/pen_disabled.png");
    QIcon const plain = RM_IconResource::RM_LoadIconSet(UT_String("pen.png"));
    for (QIcon::Mode const mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
    {
        QPixmap const on = plain.pixmap(QSize(32, 32), mode, QIcon::On);
        QPixmap const off = plain.pixmap(QSize(32, 32), mode, QIcon::Off);
        ASSERT_FALSE(on.isNull()) << mode;
        // The same pixels, not two copies of the file's picture.
        EXPECT_EQ(on.cacheKey(), off.cacheKey()) << mode;
        EXPECT_EQ(on.toImage(), off.toImage()) << mode;
    }
    EXPECT_EQ(plain.pixmap(QSize(32, 32), QIcon::Disabled, QIcon::On).toImage().pixel(5, 5), qRgb(7, 7, 7));
}

TEST(UI_CarbonToolBar, IconImagesAreCutScaledOrDarkened)
{
    // Wider than 32 only: cut, not scaled.
    QImage wide = Solid(64, 20, qRgb(10, 20, 30));
    wide.setPixel(40, 5, qRgb(255, 255, 255));
    QImage const cut = UI_CarbonToolBar::LargeIconImage(wide);
    EXPECT_EQ(cut.size(), QSize(32, 32));
    EXPECT_EQ(cut.pixel(31, 5), qRgb(10, 20, 30));
    EXPECT_EQ(qAlpha(cut.pixel(5, 25)), 0); // below the image: empty
    // Larger both ways: scaled to 32 x 32.
    QImage big = Solid(64, 64, qRgb(0, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            big.setPixel(x, y, qRgb(200, 200, 200));
    EXPECT_EQ(UI_CarbonToolBar::LargeIconImage(big).pixel(20, 10), qRgb(200, 200, 200));
    EXPECT_EQ(UI_CarbonToolBar::LargeIconImage(QImage()).size(), QSize(32, 32));

    // Without a toggle background the checked look halves every colour component.
    QImage const darker = UI_CarbonToolBar::ToggledImage(Solid(4, 4, qRgba(200, 101, 50, 180)), QImage());
    EXPECT_EQ(darker.pixel(1, 1), qRgba(100, 50, 25, 180));
    // With one the icon is painted over it, and takes its size.
    QImage const over =
        UI_CarbonToolBar::ToggledImage(Solid(4, 4, qRgb(1, 2, 3)), Solid(8, 8, qRgb(90, 90, 90)));
    EXPECT_EQ(over.size(), QSize(8, 8));
    EXPECT_EQ(over.pixel(1, 1), qRgb(1, 2, 3));
    EXPECT_EQ(over.pixel(6, 6), qRgb(90, 90, 90));
}

TEST(UI_CarbonToolBar, IconDataBlocks)
{
    QImage image(8, 2, QImage::Format_ARGB32);
    image.fill(qRgba(1, 2, 0, 4));
    image.setPixel(0, 0, qRgba(5, 6, 7, 8));
    image.setPixel(7, 1, qRgba(0, 0, 1, 255));
    std::vector<unsigned char> const argb = Get32BitDataFromImage(image, 32);
    ASSERT_EQ(argb.size(), 64u);
    EXPECT_EQ((std::vector<unsigned char>(argb.begin(), argb.begin() + 4)),
              (std::vector<unsigned char>{8, 5, 6, 7}));
    std::vector<unsigned char> const alpha = Get8BitMaskFromImage(image, 32);
    ASSERT_EQ(alpha.size(), 16u);
    EXPECT_EQ(alpha[0], 8);
    std::vector<unsigned char> const bits = Get1BitMaskFromImage(image, 32);
    ASSERT_EQ(bits.size(), 4u);
    EXPECT_EQ(bits[0], 0x80); // blue only in the first pixel of the first row
    EXPECT_EQ(bits[1], 0x01); // and in the last pixel of the second
}

TEST(UI_CarbonToolBar, IconsAreCachedPerLook)
{
    QTemporaryDir dir;
    ResourceFolder folder(dir.path());
    Solid(32, 32, qRgb(200, 100, 50)).save(dir.path() + "/cached.png");
    QIcon const normal = UI_CarbonToolBar::LoadIconRef(UT_String("cached.png"), false);
    QIcon const again = UI_CarbonToolBar::LoadIconRef(UT_String("cached.png"), false);
    QIcon const toggled = UI_CarbonToolBar::LoadIconRef(UT_String("cached.png"), true);
    EXPECT_EQ(normal.cacheKey(), again.cacheKey());
    EXPECT_NE(normal.cacheKey(), toggled.cacheKey());
    // No "tools/toggleBG.png" in this folder: the checked look is darkened.
    EXPECT_EQ(toggled.pixmap(QSize(32, 32)).toImage().pixel(3, 3), qRgb(100, 50, 25));
}

} // namespace cursor_and_icon_test
