// Style sheets and the application style, the paste route, drop-down menu
// handlers, elided labels, the grid-item helper factory, the GUI configuration
// and the command context.
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_DrawText.h"
#include "GUT_DropDownButtonHandler.h"
#include "GUT_HelperFactory.h"
#include "GUT_MenuItemId.h"
#include "GUT_PasteRedirector.h"
#include "RM_CoreResource.h"
#include "UI_StyleSheet.h"
#include "UI_ZorvaneStyle.h"
#include "UT_Config.h"
#include "UT_SkinsManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace helpers_test
{

namespace
{
void WriteFile(QString const& path, QByteArray const& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::set<QString> Names(std::list<UI_StyleSheet> const& sheets)
{
    std::set<QString> names;
    for (UI_StyleSheet const& sheet : sheets)
        names.insert(sheet.name().ToQString());
    return names;
}
} // namespace

TEST(UI_StyleSheet, ListsTheSheetsOfThisPlatform)
{
    QTemporaryDir dir;
    RM_CoreResource::SetResourceFolder(UT_String(dir.path()));
    QString const styles = dir.path() + QStringLiteral("/Styles/");
    auto const sheet = [](char const* platform)
    {
        return QByteArray(
                   "/* <ZVS_METADATA><META name=\"Name\" content=\"N\"/><META name=\"Platform\" content=\"") +
               platform + "\"/></ZVS_METADATA> */";
    };
    WriteFile(styles + "Plain/plain.qss", "QWidget {}");
    WriteFile(styles + "Mac/mac.qss", sheet("mac").replace("\"N\"", "\"Mac sheet\""));
    WriteFile(styles + "Capital/capital.qss", sheet("Mac"));
    WriteFile(styles + "Windows/windows.qss", sheet("windows"));
    WriteFile(styles + "loose.qss", "QWidget {}");
    WriteFile(styles + "Plain/notes.txt", "not a sheet");
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    EXPECT_EQ(Names(sheets), (std::set<QString>{QStringLiteral("plain.qss"), QStringLiteral("Mac sheet")}));
    RM_CoreResource::SetResourceFolder(UT_String());
}

TEST(UI_StyleSheet, MetadataAndImageReferencesResolve)
{
    QTemporaryDir dir;
    QString const path = dir.path() + QStringLiteral("/Skin/look.qss");
    WriteFile(
        path,
        "/* <ZVS_METADATA><META name=\"Name\" content=\"First\"/>"
        "<META name=\"Name\" content=\"Look\"/><META name=\"Preview\" content=\"$$$IMAGES$$$/p.png\"/>"
        "<META name=\"Empty\" content=\"\"/></ZVS_METADATA> */\n"
        "A { image: url($$$IMAGES$$$/a.png); }\nB { x: <image>one.png</image><image>two.png</image>; }\n"
        "C { y: <image>open.png }");
    UI_StyleSheet const sheet{PL_FileSpec(UT_String(path))};
    ASSERT_TRUE(sheet.IsValid());
    EXPECT_EQ(sheet.name().ToQString(), QStringLiteral("Look"));
    QString const folder = dir.path() + QStringLiteral("/Skin/");
    EXPECT_EQ(sheet.path(false).ToQString(), folder);
    EXPECT_EQ(sheet.path(true).ToQString(), folder + QStringLiteral("look.qss"));
    EXPECT_EQ(sheet.meta(UT_String("Preview")).ToQString(), folder + QStringLiteral("images/p.png"));
    EXPECT_TRUE(sheet.meta(UT_String("Empty")).empty());
    EXPECT_TRUE(sheet.content(false).ToQString().contains(QStringLiteral("$$$IMAGES$$$")));

    QString const resolved = sheet.content(true).ToQString();
    EXPECT_TRUE(resolved.contains(QStringLiteral("url(") + folder + QStringLiteral("images/a.png)")));
    QString const one = UT_SkinsManager::GetInstance()->GetResource(QStringLiteral("one.png"));
    QString const two = UT_SkinsManager::GetInstance()->GetResource(QStringLiteral("two.png"));
    EXPECT_TRUE(resolved.contains(QStringLiteral("x: ") + one + two + QStringLiteral(";")))
        << resolved.toStdString();
    EXPECT_TRUE(resolved.contains(QStringLiteral("<image>open.png }")));

    UI_StyleSheet const missing{PL_FileSpec(UT_String(dir.path() + QStringLiteral("/none.qss")))};
    EXPECT_TRUE(missing.IsValid());
    EXPECT_EQ(missing.name().ToQString(), QStringLiteral("none.qss"));
    EXPECT_TRUE(missing.content(false).empty());
}

TEST(UI_StyleSheet, ShippedDefaultSheetIsListedAndApplies)
{
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
    std::list<UI_StyleSheet> sheets;
    UI_StyleSheetEditor::GetStyleSheetList(sheets);
    auto const found = std::find_if(sheets.begin(), sheets.end(),
                                    [](UI_StyleSheet const& s)
                                    { return s.name().ToQString() == QStringLiteral("Default"); });
    ASSERT_NE(found, sheets.end());
    EXPECT_EQ(found->meta(UT_String("Platform")).ToQString(), QStringLiteral("mac"));
    found->applyOn(qApp);
    EXPECT_FALSE(qApp->styleSheet().contains(QStringLiteral("$$$IMAGES$$$")));
    UI_StyleSheet().applyOn(qApp); // an empty sheet clears the look again
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    RM_CoreResource::SetResourceFolder(UT_String());
}

// Stands for the brush-shape combo box, recognised by class name.
class GTL_ShapeComboBox : public QComboBox
{
    Q_OBJECT
};

TEST(UI_ZorvaneStyle, ItsFourChanges)
{
    UI_ZorvaneStyle style;
    EXPECT_EQ(style.pixelMetric(QStyle::PM_ToolBarIconSize), 32);
    QMenu menu;
    EXPECT_EQ(style.styleHint(QStyle::SH_Menu_SloppySubMenus, nullptr, &menu), 1);
    GTL_ShapeComboBox shapes;
    QComboBox plain;
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &shapes), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_ComboBox_Popup, nullptr, &plain),
              style.baseStyle()->styleHint(QStyle::SH_ComboBox_Popup, nullptr, &plain));
    int const before = UI_ZorvaneStyle::CheckBoxesBuilt();
    QSize const hint = UI_ZorvaneStyle::CheckBoxSizeHint();
    EXPECT_EQ(UI_ZorvaneStyle::CheckBoxSizeHint(), hint);
    EXPECT_LE(UI_ZorvaneStyle::CheckBoxesBuilt(), before + 1);
    EXPECT_FALSE(hint.isEmpty());
}

namespace
{
class Strategy : public GUT_PasteStrategyInterface
{
public:
    explicit Strategy(bool can) : canPaste(can) {}
    bool canPaste;
    int pastes = 0;
    bool updatePasteStrategy(GUT_CmdUI* ui) override
    {
        ui->SetEnabled(canPaste);
        return canPaste;
    }
    void pasteStrategy() override { ++pastes; }
};
} // namespace

TEST(GUT_PasteRedirector, FirstRegisteredStrategyThatCanPaste)
{
    GUT_PasteRedirector* const redirector = GUT_PasteRedirector::GetInstance();
    Strategy sheet(true), canvas(true);
    redirector->RegisterPaster(&sheet);
    redirector->RegisterPaster(&canvas);
    GUT_CmdUI ui;
    redirector->updatePaste(&ui);
    redirector->paste();
    EXPECT_EQ(sheet.pastes, 1);
    sheet.canPaste = false;
    redirector->updatePaste(&ui);
    redirector->paste();
    EXPECT_EQ(canvas.pastes, 1);

    // A view that left is never chosen, nor pasted into from an old choice.
    redirector->UnregisterPaster(&canvas);
    redirector->paste();
    EXPECT_EQ(canvas.pastes, 1);
    redirector->updatePaste(&ui);
    redirector->paste();
    EXPECT_EQ(canvas.pastes, 1);
    redirector->UnregisterPaster(&sheet);
}

namespace
{
class Filler : public GUT_DropDownButtonHandler
{
public:
    std::vector<std::pair<int, QMenu*>> filled;
    std::vector<std::pair<int, int>> chosen;
    void PopulateDropDownMenu(eDropDownType kind, QMenu* menu) override
    {
        filled.push_back({kind, menu});
        menu->clear();
        GUT_InsertMenuItem(menu, QStringLiteral("entry"), -1, 40 + static_cast<int>(filled.size()));
    }
    void OnDropDownMenuActivated(eDropDownType kind, int id) override { chosen.push_back({kind, id}); }
};
} // namespace

TEST(GUT_DropDownButtonHandler, MenusOfOneKindShareACatcher)
{
    Filler handler;
    QMenu first, second;
    handler.ConnectToDropDownMenu(5, &first);
    SignalCatcher* const catcher = handler.Catcher(5);
    handler.ConnectToDropDownMenu(5, &second);
    EXPECT_EQ(handler.Catcher(5), catcher);
    emit first.aboutToShow();
    emit second.aboutToShow();
    ASSERT_EQ(handler.filled.size(), 2u);
    EXPECT_EQ(handler.filled[0], std::make_pair(5, &first));
    EXPECT_EQ(handler.filled[1], std::make_pair(5, &second));
    second.actions().front()->trigger();
    ASSERT_EQ(handler.chosen.size(), 1u);
    EXPECT_EQ(handler.chosen[0], std::make_pair(5, 42));
}

TEST(GUT_DrawText, ElidesOnlyWhatDoesNotFit)
{
    QImage image(200, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QString const text = QStringLiteral("Scene one");
    int const width = painter.boundingRect(QRect(0, 0, 200, 40), Qt::AlignCenter, text).width();
    auto const inkColumns = [&image](QRect const& area)
    {
        int first = -1, last = -1;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::make_pair(first, last);
    };
    QRect const exact(50, 0, width, 20);
    GUT_DrawText::DrawCenteredTextWithElipsis(painter, exact, text);
    QRect const narrow(0, 20, width / 2, 20);
    GUT_DrawText::DrawCenteredTextWithElipsis(painter, narrow, text);
    painter.end();
    auto const [left, right] = inkColumns(QRect(0, 0, 200, 20));
    EXPECT_GE(left, 50);
    EXPECT_LE(right, 50 + width);
    // The narrow one starts at its left edge and never spills over.
    auto const [narrowLeft, narrowRight] = inkColumns(QRect(0, 20, 200, 20));
    EXPECT_LE(narrowLeft, 2);
    EXPECT_LT(narrowRight, width / 2 + 1);
}

// The widths the label keeps between draws follow the font and the device: a label that fits in one font and
// not in a larger one, drawn in turn in each, in the same rectangle, is each time what the painter's own
// measure decides (centred or elided), pixel for pixel; a scaled painter measures afresh.
TEST(GUT_DrawText, KeptWidthsFollowTheFontAndTheDevice)
{
    QString const text = QStringLiteral("Drawing-12");
    // What the label drew before it kept widths.
    auto const direct = [&text](QPainter& painter, QRect const& rect)
    {
        if (painter.boundingRect(rect, Qt::AlignCenter, text).width() <= rect.width())
        {
            painter.drawText(rect, Qt::AlignCenter, text);
            return;
        }
        QString const ellipsis = QStringLiteral("...");
        painter.drawText(rect, Qt::AlignRight | Qt::AlignVCenter, ellipsis);
        QRect narrowed = rect;
        narrowed.setRight(rect.right() -
                          painter.boundingRect(rect, Qt::AlignRight | Qt::AlignVCenter, ellipsis).width());
        painter.save();
        painter.setClipRect(narrowed);
        painter.drawText(narrowed, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.restore();
    };
    QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    QFont small = QApplication::font();
    small.setPointSize(8);
    QFont large = small;
    large.setPointSize(16);
    int smallWidth = 0;
    int largeWidth = 0;
    {
        QPainter painter(&probe);
        painter.setFont(small);
        smallWidth = painter.boundingRect(QRect(0, 0, 400, 40), Qt::AlignCenter, text).width();
        painter.setFont(large);
        largeWidth = painter.boundingRect(QRect(0, 0, 400, 40), Qt::AlignCenter, text).width();
    }
    ASSERT_LT(smallWidth, largeWidth);
    // Wide enough for the small font alone.
    QRect const rect(4, 4, (smallWidth + largeWidth) / 2, 32);
    struct Case
    {
        QFont font;
        qreal scale;
        int dotsPerMetre;
    };
    std::vector<Case> const cases = {{small, 1.0, 3780}, {large, 1.0, 3780}, {small, 1.0, 3780},
                                     {large, 1.0, 3780}, {small, 1.5, 3780}, {small, 1.0, 7560}};
    int elided = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << "case " << i);
        QImage kept(240, 60, QImage::Format_ARGB32_Premultiplied);
        kept.setDotsPerMeterX(cases[i].dotsPerMetre);
        kept.setDotsPerMeterY(cases[i].dotsPerMetre);
        kept.fill(Qt::white);
        QImage expected = kept;
        for (QImage* image : {&kept, &expected})
        {
            QPainter painter(image);
            painter.setFont(cases[i].font);
            painter.scale(cases[i].scale, cases[i].scale);
            if (image == &kept)
                GUT_DrawText::DrawCenteredTextWithElipsis(painter, rect, text);
            else
                direct(painter, rect);
        }
        EXPECT_EQ(kept, expected);
        QImage centred(240, 60, QImage::Format_ARGB32_Premultiplied);
        centred.setDotsPerMeterX(cases[i].dotsPerMetre);
        centred.setDotsPerMeterY(cases[i].dotsPerMetre);
        centred.fill(Qt::white);
        {
            QPainter painter(&centred);
            painter.setFont(cases[i].font);
            painter.scale(cases[i].scale, cases[i].scale);
            painter.drawText(rect, Qt::AlignCenter, text);
        }
        elided += kept != centred ? 1 : 0;
    }
    // The large font's draws and the small font's on the device of twice the resolution were elided, the
    // others centred, whatever was kept before them.
    EXPECT_EQ(elided, 3);
}

namespace
{
struct Item
{
    int id;
};
struct Helper
{
    GUT_GridHelperKind kind;
    Item const* item = nullptr;
    void SetGridItem(Item const* it) { item = it; }
};
} // namespace

TEST(GUT_HelperFactory, OneHelperPerLevelType)
{
    int made = 0;
    GUT_HelperFactory<Helper, Item> factory(
        [&made](GUT_GridHelperKind kind, Item const* item)
        {
            ++made;
            auto helper = std::make_unique<Helper>();
            helper->kind = kind;
            helper->item = item;
            return helper;
        });
    Item a{1}, b{2};
    Helper* const first = factory.GetGridItemHelper(AS_DopeSheetLevelType::eVectorDrawing, &a);
    Helper* const second = factory.GetGridItemHelper(AS_DopeSheetLevelType::eVectorDrawing, &b);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->item, &b);
    Helper* const page = factory.GetGridItemHelper(AS_DopeSheetLevelType::ePage, &a);
    EXPECT_NE(page, first);
    EXPECT_EQ(page->kind, GUT_GridHelperKind::eVector);
    EXPECT_EQ(factory.GetGridItemHelper(AS_DopeSheetLevelType::eMedia, &a)->kind, GUT_GridHelperKind::eMedia);
    EXPECT_EQ(factory.GetGridItemHelper(AS_DopeSheetLevelType::eCamera, &a), nullptr);
    EXPECT_EQ(factory.GetGridItemHelper(AS_DopeSheetLevelType::eCamera, &a), nullptr);
    EXPECT_EQ(factory.GetGridItemHelper(AS_DopeSheetLevelType::ePeg, &a), nullptr);
    EXPECT_EQ(made, 3);
}

TEST(GUT_ConfigGUI, BaseValues)
{
    std::map<GUT_ConfigGUI::BoolConfig_t, bool> bools;
    std::map<GUT_ConfigGUI::IntConfig_t, int> ints;
    std::map<GUT_ConfigGUI::StringConfig_t, UT_String> strings;
    GUT_ConfigGUI config;
    config.Init(bools, ints, strings);
    EXPECT_EQ(bools.size(), 78u);
    EXPECT_EQ(ints.size(), 29u);
    EXPECT_EQ(strings.size(), 6u);
    struct BoolCase
    {
        int id;
        bool value;
    };
    for (BoolCase c :
         {BoolCase{0, false}, {17, false}, {25, true}, {40, false}, {59, false}, {75, true}, {77, true}})
        EXPECT_EQ(bools[GUT_ConfigGUI::BoolConfig_t(c.id)], c.value) << c.id;
    EXPECT_EQ(ints[GUT_ConfigGUI::IntConfig_t(3)], 18);
    EXPECT_EQ(ints[GUT_ConfigGUI::IntConfig_t(23)], 373);
    EXPECT_EQ(ints[GUT_ConfigGUI::IntConfig_t(28)], 5);
    EXPECT_EQ(strings[GUT_ConfigGUI::HelpStringsTable].ToQString(), QStringLiteral("UI_HelpStrings"));
    EXPECT_EQ(strings[GUT_ConfigGUI::TutorialProjectExtensions].ToQString(),
              QStringLiteral("zvpd;zvp;kxp;kxa;plp;drv1;drv2;drv3"));
}

} // namespace helpers_test

#include "HelpersTest.moc"
