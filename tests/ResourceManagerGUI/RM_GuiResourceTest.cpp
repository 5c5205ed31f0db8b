// The XML loaders of actions, menus and tool bars: their error texts, the
// platform and product filter, and every definition file the application ships.
#include "RM_GuiResource.h"
#include "GUT_Action.h"
#include "GUT_ConfigGUI.h"
#include "GUT_PopupMenu.h"
#include "GUT_ToolBar.h"
#include "RM_CoreResource.h"
#include "RM_CursorManager.h"
#include "UI_Accelerators.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UI_CarbonToolBar.h"
#include "UI_DrawingToolButton.h"
#include "UT_Config.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stdexcept>

namespace rm_gui_resource_test
{

namespace
{
QString ShippedResources()
{
    return QStringLiteral(ZVS_SOURCE_DIR "/Resources");
}

// Points the resource folder at a folder for one test.
class ResourceFolder
{
public:
    explicit ResourceFolder(QString const& folder) { RM_CoreResource::SetResourceFolder(UT_String(folder)); }
    ~ResourceFolder() { RM_CoreResource::SetResourceFolder(UT_String()); }
};

class LoaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!UT_Config<GUT_ConfigGUI>::GetInstance())
            UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
    }

    // Writes a file into the private resource folder.
    void Write(char const* name, QString const& text)
    {
        QFile file(m_dir.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // The message the call throws, "(none)" when it returns.
    static std::string Error(std::function<void()> const& call)
    {
        try
        {
            call();
        }
        catch (std::runtime_error const& error)
        {
            return error.what();
        }
        return "(none)";
    }

    QTemporaryDir m_dir;
    ResourceFolder m_folder{m_dir.path()};
    QObject m_owner;
    UI_Accelerators m_registry;
};

QString ActionFile(QString const& body)
{
    return QStringLiteral(
               "<action-def><mode id=\"global\"><category text=\"Edit\">%1</category></mode></action-def>")
        .arg(body);
}
} // namespace

TEST_F(LoaderTest, ActionFileErrors)
{
    struct Case
    {
        char const* what;
        QString text;
        char const* error;
    };
    Case const cases[] = {
        {"missing", QString(), "cannot open action definition file"},
        {"not xml", QStringLiteral("<action-def>"), "error while parsing action definition file"},
        {"root", QStringLiteral("<menu-def/>"),
         "error while parsing action definition file, invalid root element"},
        {"root child", QStringLiteral("<action-def><menu/></action-def>"),
         "error while parsing action definition file, invalid element"},
        {"mode without id", QStringLiteral("<action-def><mode/></action-def>"),
         "error while parsing action definition file, mode with no id"},
        {"unknown mode", QStringLiteral("<action-def><mode id=\"Global\"/></action-def>"),
         "error while parsing action definition file, mode with invalid id"},
        {"empty category text",
         QStringLiteral("<action-def><mode id=\"global\"><category text=\"\"/></mode></action-def>"),
         "error while parsing action definition file, mode with no id"},
        {"not a category", QStringLiteral("<action-def><mode id=\"other\"><action/></mode></action-def>"),
         "error while parsing menu definition file, invalid element"},
        {"not an action", ActionFile(QStringLiteral("<menu/>")),
         "error while parsing menu definition file, invalid element"},
        {"no id and no slot", ActionFile(QStringLiteral("<action text=\"Cut\"/>")), "action with no id"},
        {"id only", ActionFile(QStringLiteral("<action id=\"cut\"/>")), "action with no slot"},
        {"no text", ActionFile(QStringLiteral("<action id=\"cut\" slot=\"cut()\"/>")), "action with no text"},
        {"skipped platform",
         ActionFile(QStringLiteral("<action platform=\"windows\"/><menu product=\"lite\"><bad/></menu>")),
         "(none)"},
    };
    for (Case const& c : cases)
    {
        QFile::remove(m_dir.path() + "/a.xml");
        if (!c.text.isNull())
            Write("a.xml", c.text);
        EXPECT_EQ(Error([this] { RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner); }),
                  c.error)
            << c.what;
    }
}

TEST_F(LoaderTest, ActionsTakeTheirAttributes)
{
    Write("a.xml",
          ActionFile(QStringLiteral(
              "<action id=\"plain\" text=\"&amp;Plain\" slot=\"OnPlain()\" toggle=\"TRUE\" accel=\"Ctrl+K\""
              " long-desc=\"NO_SUCH_ID\" target=\"qApp\"/>"
              "<action id=\"switch\" text=\"Switch\" slot=\"selectAll()\" toggle=\"true\"/>")));
    RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner);
    GUT_Action* const plain = m_registry.GetAction(QStringLiteral("plain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->parent(), &m_owner);
    EXPECT_EQ(plain->text(), QStringLiteral("Plain"));
    EXPECT_FALSE(plain->isToggleAction()); // only "true" makes a toggle
    EXPECT_EQ(plain->accel(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(plain->GetSlot(), "1OnPlain()");
    EXPECT_EQ(plain->GetUpdateSlot(), "1OnUpdatePlain(GUT_CmdUI*)");
    QString description;
    ASSERT_TRUE(m_registry.GetActionDescription(QStringLiteral("plain"), description));
    EXPECT_EQ(description, QStringLiteral("Plain")); // unknown string id: the display text

    GUT_Action* const toggle = m_registry.GetAction(QStringLiteral("switch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isToggleAction());
    EXPECT_EQ(toggle->GetUpdateSlot(), "1updateSelectAll(GUT_CmdUI*)");
    ASSERT_TRUE(m_registry.GetActionDescription(QStringLiteral("switch"), description));
    EXPECT_TRUE(description.isEmpty());
    UI_Accelerators::Mode mode = UI_Accelerators::OtherMode;
    ASSERT_TRUE(m_registry.GetActionMode(QStringLiteral("switch"), mode));
    EXPECT_EQ(mode, UI_Accelerators::GlobalMode);
}

TEST_F(LoaderTest, MenuFileErrors)
{
    Write("a.xml", ActionFile(QStringLiteral("<action id=\"cut\" text=\"Cut\" slot=\"cut()\"/>")));
    RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner);
    struct Case
    {
        char const* what;
        QString text;
        char const* error;
    };
    Case const cases[] = {
        {"root", QStringLiteral("<action-def/>"),
         "error while parsing menu definition file, invalid root element"},
        {"root child", QStringLiteral("<menu-def><element/></menu-def>"),
         "error while parsing menu definition file, invalid element"},
        {"untitled", QStringLiteral("<menu-def><menu/></menu-def>"), "menu with no text"},
        {"unknown action",
         QStringLiteral("<menu-def><menu text=\"E\"><element action=\"paste\"/></menu></menu-def>"),
         "menu element with undefined action \"paste\""},
        {"item without slot",
         QStringLiteral("<menu-def><menu text=\"E\"><element text=\"x\"/></menu></menu-def>"),
         "action with no slot"},
        {"item without text",
         QStringLiteral("<menu-def><menu text=\"E\"><element slot=\"x()\"/></menu></menu-def>"),
         "action with no text"},
        {"untitled submenu", QStringLiteral("<menu-def><menu text=\"E\"><menu/></menu></menu-def>"),
         "menu with no text"},
        {"odd child", QStringLiteral("<menu-def><menu text=\"E\"><item/></menu></menu-def>"),
         "error while parsing menu definition file, invalid element"},
    };
    for (Case const& c : cases)
    {
        Write("m.xml", c.text);
        RM_GuiResource::MenuMap menus;
        EXPECT_EQ(
            Error([&] { RM_GuiResource::RM_LoadMenus(UT_String("m.xml"), m_registry, nullptr, &menus); }),
            c.error)
            << c.what;
        for (auto& entry : menus)
            delete entry.second.menu;
    }
    // Without parent and map the file is only checked.
    Write("m.xml", QStringLiteral("<menu-def><menu/></menu-def>"));
    EXPECT_EQ(Error([&] { RM_GuiResource::RM_LoadMenus(UT_String("m.xml"), m_registry, nullptr, nullptr); }),
              "(none)");
}

TEST_F(LoaderTest, MenusHoldActionsItemsAndSubmenus)
{
    Write("a.xml", ActionFile(QStringLiteral("<action id=\"cut\" text=\"Cut\" slot=\"cut()\"/>")));
    RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner);
    Write("m.xml", QStringLiteral("<menu-def><menu text=\"Edit\"><element action=\"cut\"/><separator/>"
                                  "<element text=\"Zap\" slot=\"zap()\" accel=\"Ctrl+J\" id=\"7\"/>"
                                  "<menu text=\"More\"><menu text=\"Deep\"/></menu></menu>"
                                  "<menu text=\"Edit\" platform=\"windows\"/></menu-def>"));
    QMenuBar bar;
    RM_GuiResource::MenuMap menus;
    RM_GuiResource::RM_LoadMenus(UT_String("m.xml"), m_registry, &bar, &menus);
    ASSERT_EQ(menus.size(), 1u);
    QMenu* const edit = menus[UT_String("Edit")].menu;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(bar.actions().size(), 1);
    QList<QAction*> const items = edit->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], m_registry.GetAction(QStringLiteral("cut"))->GetQAction());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Zap\t") +
                                    QKeySequence(Qt::CTRL | Qt::Key_J).toString(QKeySequence::NativeText));
    EXPECT_EQ(items[2]->data().toInt(), 7);
    EXPECT_NE(GUT_PopupMenu::FindItem(&bar, QStringLiteral("Deep")), nullptr);
    EXPECT_EQ(GUT_PopupMenu::FindItem(&bar, QStringLiteral("Nowhere")), nullptr);
}

TEST_F(LoaderTest, ToolBarLoaders)
{
    Write("a.xml", ActionFile(QStringLiteral("<action id=\"one\" text=\"One\" slot=\"one()\"/>"
                                             "<action id=\"two\" text=\"Two\" slot=\"two()\"/>")));
    RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner);
    struct Case
    {
        char const* what;
        QString text;
        char const* system;
        char const* docked;
        char const* floating;
    };
    QString const group =
        QStringLiteral("<group_tool><element action=\"one\"/><element action=\"two\"/></group_tool>");
    Case const cases[] = {
        {"group without id",
         QStringLiteral("<toolbar-def><toolbar id=\"t\">%1</toolbar></toolbar-def>").arg(group),
         "group_tool with no id", "(none)", "(none)"},
        {"no action", QStringLiteral("<toolbar-def><toolbar id=\"t\"><element/></toolbar></toolbar-def>"),
         "toolbar element with no action", "toolbar element with no action",
         "toolbar element with no action"},
        {"unknown action",
         QStringLiteral("<toolbar-def><toolbar id=\"t\"><element action=\"x\"/></toolbar></toolbar-def>"),
         "toolbar element with undefined action", "toolbar element with undefined action",
         "toolbar element with undefined action"},
        {"untitled", QStringLiteral("<toolbar-def><toolbar/></toolbar-def>"), "toolbar with no id",
         "toolbar with no id", "toolbar with no id"},
        {"odd root child", QStringLiteral("<toolbar-def><menu/></toolbar-def>"), "(none)",
         "error while parsing toolbar definition file, invalid element", "(none)"},
        {"dropdown",
         QStringLiteral("<toolbar-def><toolbar id=\"t\"><dropdown id=\"d\"/></toolbar></toolbar-def>"),
         "error while parsing menu definition file, invalid element", "(none)", "(none)"},
        {"second main bar",
         QStringLiteral("<toolbar-def><toolbar id=\"t\"/><toolbar id=\"u\"/></toolbar-def>"),
         "error while parsing toolbar definition file, invalid element", "(none)", "(none)"},
    };
    QMainWindow window;
    for (Case const& c : cases)
    {
        Write("t.xml", c.text);
        UI_CarbonToolBar system(nullptr, "system");
        EXPECT_EQ(Error([&] { RM_GuiResource::RM_LoadToolBars(&system, UT_String("t.xml"), m_registry); }),
                  c.system)
            << c.what;
        EXPECT_EQ(Error(
                      [&] {
                          delete RM_GuiResource::RM_LoadNotFloatingToolBar(&window, m_registry,
                                                                           UT_String("t.xml"));
                      }),
                  c.docked)
            << c.what;
        EXPECT_EQ(
            Error(
                [&]
                { delete RM_GuiResource::RM_LoadFloatingToolBar(&window, m_registry, UT_String("t.xml")); }),
            c.floating)
            << c.what;
    }
}

TEST_F(LoaderTest, DockedAndFloatingBarsHoldTheirActions)
{
    Write("a.xml", ActionFile(QStringLiteral("<action id=\"one\" text=\"One\" slot=\"one()\"/>"
                                             "<action id=\"two\" text=\"Two\" slot=\"two()\"/>"
                                             "<action id=\"three\" text=\"Three\" slot=\"three()\"/>")));
    RM_GuiResource::RM_LoadActions(UT_String("a.xml"), m_registry, &m_owner);
    Write("t.xml",
          QStringLiteral("<toolbar-def><toolbar id=\"Tools\"><element action=\"one\"/>"
                         "<group_tool id=\"g\" exclusive=\"true\"><element action=\"two\"/>"
                         "<element action=\"three\"/></group_tool></toolbar>"
                         "<toolbar id=\"Ignored\"><element action=\"nothing\"/></toolbar></toolbar-def>"));
    QMainWindow window;
    std::unique_ptr<GUT_ToolBar> docked(
        RM_GuiResource::RM_LoadNotFloatingToolBar(&window, m_registry, UT_String("t.xml")));
    ASSERT_TRUE(docked);
    EXPECT_EQ(docked->objectName(), QStringLiteral("Tools"));
    auto* const button = docked->findChild<UI_DrawingToolButton*>(QStringLiteral("g"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->Tools().size(), 2u);

    std::unique_ptr<UI_CarbonFloatingToolBar> palette(
        RM_GuiResource::RM_LoadFloatingToolBar(nullptr, m_registry, UT_String("t.xml")));
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->Buttons().size(), 2u);
    EXPECT_EQ(palette->GetWindow()->height(), 80);
}

// Every file the application ships loads through the real loaders, every
// action they use is defined, and every picture they name exists.
class ShippedResourcesTest : public LoaderTest
{
protected:
    ResourceFolder m_shipped{ShippedResources()};
};

TEST_F(ShippedResourcesTest, EveryDefinitionFileLoads)
{
    ASSERT_NO_THROW(RM_GuiResource::RM_LoadActions(UT_String("actions.xml"), m_registry, &m_owner));
    std::set<QString> ids;
    for (UI_Accelerators::Mode mode : {UI_Accelerators::GlobalMode, UI_Accelerators::DrawingMode,
                                       UI_Accelerators::ScenePlanningMode, UI_Accelerators::OtherMode})
    {
        std::set<QString> categories;
        m_registry.GetCategories(mode, categories);
        for (QString const& category : categories)
        {
            std::set<QString> some;
            m_registry.GetActionIds(mode, category, some);
            ids.insert(some.begin(), some.end());
        }
    }
    EXPECT_GT(ids.size(), 150u);
    for (char const* id : {"showPreferences",
                           "appAbout",
                           "toggleSideDockPriority",
                           "zoomTool",
                           "grabberTool",
                           "canvasRotateTool",
                           "newLayout",
                           "saveLayout",
                           "renameLayout",
                           "restoreLayout",
                           "deleteLayout",
                           "LoadDefaultLayout",
                           "windowMinimize",
                           "bringAllFront",
                           "CloseActiveWindow",
                           "viewStatusBar",
                           "ndNewscene",
                           "addCameraElementDropDown",
                           "DopeSheetWindowShowHide",
                           "ColorWindowShowHide"})
        EXPECT_TRUE(ids.count(QString::fromLatin1(id))) << id;

    QMenuBar bar;
    RM_GuiResource::MenuMap menus;
    ASSERT_NO_THROW(
        RM_GuiResource::RM_LoadMenus(UT_String("default_menu_bar.xml"), m_registry, &bar, &menus));
    QStringList titles;
    for (QAction* item : bar.actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Play", "&Playback", "E&lement", "&Tools",
                                   "&Library", "P&ages", "F&rames", "Goodies", "&Window", "&Help"}));
    for (char const* special : {"Open &Recent", "Language", "Skins", "Page format", "Goodies"})
        EXPECT_TRUE(GUT_PopupMenu::FindItem(&bar, QString::fromLatin1(special)) ||
                    menus.count(UT_String(special)))
            << special;

    QWidget popupParent;
    RM_GuiResource::MenuMap popups;
    ASSERT_NO_THROW(
        RM_GuiResource::RM_LoadMenus(UT_String("canvas_popup_menus.xml"), m_registry, &popupParent, &popups));
    EXPECT_EQ(popups.size(), 2u);
    // The canvas views take their menus by these names.
    EXPECT_EQ(popups.count(UT_String("drawing")), 1u);
    EXPECT_EQ(popups.count(UT_String("camera")), 1u);

    UI_CarbonToolBar system(nullptr, "MainToolBar");
    ASSERT_NO_THROW(RM_GuiResource::RM_LoadToolBars(&system, UT_String("default_tool_bar.xml"), m_registry));
    EXPECT_FALSE(system.Items().empty());
    QMainWindow window;
    for (char const* file : {"drawing_tool_bar.xml", "scene_tool_bar.xml", "bone_tool_bar.xml"})
    {
        std::unique_ptr<GUT_ToolBar> docked;
        ASSERT_NO_THROW(
            docked.reset(RM_GuiResource::RM_LoadNotFloatingToolBar(&window, m_registry, UT_String(file))))
            << file;
        EXPECT_TRUE(docked) << file;
        std::unique_ptr<UI_CarbonFloatingToolBar> floating;
        ASSERT_NO_THROW(
            floating.reset(RM_GuiResource::RM_LoadFloatingToolBar(&window, m_registry, UT_String(file))))
            << file;
        ASSERT_TRUE(floating) << file;
        // A named palette that the window menu's show/hide action reaches.
        EXPECT_TRUE(m_registry.GetAction(floating->objectName() + QStringLiteral("ShowHide"))) << file;
    }
}

TEST_F(ShippedResourcesTest, EveryIconAndHelpTextExists)
{
    QDomDocument document;
    QFile file(ShippedResources() + QStringLiteral("/actions.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(document.setContent(&file));
    QFile strings(ShippedResources() + QStringLiteral("/English.lproj/UI_HelpStrings.strings"));
    ASSERT_TRUE(strings.open(QIODevice::ReadOnly));
    QString const table = QString::fromUtf8(strings.readAll());
    QDomNodeList const actions = document.elementsByTagName(QStringLiteral("action"));
    ASSERT_GT(actions.size(), 0);
    for (int i = 0; i < actions.size(); ++i)
    {
        QDomElement const action = actions.at(i).toElement();
        QString const id = action.attribute(QStringLiteral("id"));
        for (char const* help : {"short-desc", "whatsthis", "long-desc"})
        {
            QString const key = action.attribute(QLatin1String(help));
            EXPECT_TRUE(table.contains(QLatin1Char('"') + key + QStringLiteral("\" =")))
                << id.toStdString() << " " << help;
        }
        QString const icon = action.attribute(QStringLiteral("icon"));
        if (icon.isEmpty())
            continue;
        bool const toggle = action.attribute(QStringLiteral("toggle")) == QLatin1String("true");
        QStringList variants{icon};
        QStringList const suffixes =
            toggle ? QStringList{"_off", "_hover_on", "_hover_off", "_disabled_on", "_disabled_off"}
                   : QStringList{"_hover", "_disabled"};
        for (QString const& suffix : suffixes)
            variants
                << RM_IconResource::VariantName(UT_String(icon), suffix.toLatin1().constData()).ToQString();
        for (QString const& name : variants)
        {
            QImage const image(ShippedResources() + QLatin1Char('/') + name);
            EXPECT_EQ(image.size(), QSize(32, 32)) << name.toStdString();
        }
    }
    EXPECT_EQ(QImage(ShippedResources() + QStringLiteral("/tools/toggleBG.png")).size(), QSize(32, 32));
}

TEST_F(ShippedResourcesTest, EveryCursorImageHoldsItsHotSpot)
{
    int count = 0;
    RM_CursorManager::ImageCursor const* const cursors = RM_CursorManager::ImageCursors(count);
    EXPECT_EQ(count, 60);
    for (int i = 0; i < count; ++i)
    {
        QImage const image(ShippedResources() + QStringLiteral("/cursors/macos/") +
                           QLatin1String(cursors[i].file));
        ASSERT_FALSE(image.isNull()) << cursors[i].file;
        EXPECT_TRUE(image.rect().contains(cursors[i].hotX, cursors[i].hotY)) << cursors[i].file;
    }
}

} // namespace rm_gui_resource_test
