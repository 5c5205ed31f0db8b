#include "RM_GuiResource.h"

#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_ConfigGUI.h"
#include "GUT_MenuItemId.h"
#include "GUT_PopupMenu.h"
#include "GUT_ToolBar.h"
#include "RM_CoreResource.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UI_CarbonToolBar.h"
#include "UI_DrawingToolButton.h"
#include "UT_Config.h"
#include "UT_LoadString.h"
#include "UT_Translate.h"

#include <QDomDocument>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolButton>
#include <list>
#include <stdexcept>
#include <string>

namespace
{
struct FileKind
{
    char const* root;
    char const* cannotOpen;
    char const* parseFailure;
    char const* wrongRoot;
};

FileKind const kActionFile{"action-def", "cannot open action definition file",
                           "error while parsing action definition file",
                           "error while parsing action definition file, invalid root element"};
FileKind const kMenuFile{"menu-def", "cannot open menu definition file",
                         "error while parsing menu definition file",
                         "error while parsing menu definition file, invalid root element"};
FileKind const kToolbarFile{"toolbar-def", "cannot open toolbar definition file",
                            "error while parsing toolbar definition file",
                            "error while parsing toolbar definition file, invalid root element"};

char const kInvalidMenuElement[] = "error while parsing menu definition file, invalid element";
char const kInvalidToolbarElement[] = "error while parsing toolbar definition file, invalid element";

[[noreturn]] void Fail(char const* text)
{
    throw std::runtime_error(text);
}

QDomElement ReadRoot(UT_String const& file, FileKind const& kind, QDomDocument& document)
{
    QFile input(RM_CoreResource::RM_GetResourcePath(file).ToQString());
    if (input.fileName().isEmpty() || !input.open(QIODevice::ReadOnly))
        Fail(kind.cannotOpen);
    bool const parsed = static_cast<bool>(document.setContent(&input));
    input.close();
    if (!parsed)
        Fail(kind.parseFailure);
    QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kind.root))
        Fail(kind.wrongRoot);
    return root;
}

bool Passes(QDomElement const& element)
{
    return RM_GuiResource::RM_IsOnValidPlatform(element) && RM_GuiResource::RM_IsValidProduct(element);
}

// The element children of a node in document order, filtered or not.
std::list<QDomElement> Children(QDomElement const& parent, bool filtered)
{
    std::list<QDomElement> children;
    for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling())
    {
        QDomElement const element = node.toElement();
        if (element.isNull())
            continue;
        if (filtered && !Passes(element))
            continue;
        children.push_back(element);
    }
    return children;
}

UT_String HelpTable()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpStringsTable);
}

QString HelpText(QString const& id)
{
    std::string const table = UT_W2S(HelpTable());
    return UT_LoadString(UT_String(id), table.c_str()).ToQString();
}

std::string Prefixed(QString const& slot)
{
    return "1" + slot.toStdString();
}

void ReadAction(UI_Accelerators& registry, QObject* parent, UI_Accelerators::Mode mode,
                QString const& category, QDomElement const& element)
{
    QString const id = element.attribute(QStringLiteral("id"));
    QString const text = element.attribute(QStringLiteral("text"));
    QString const slot = element.attribute(QStringLiteral("slot"));
    QString const accel = element.attribute(QStringLiteral("accel"));
    QString const target = element.attribute(QStringLiteral("target"));
    QString const icon = element.attribute(QStringLiteral("icon"));
    QString const iconToggle = element.attribute(QStringLiteral("iconToggle"));
    QString const toggle = element.attribute(QStringLiteral("toggle"));
    QString const shortDesc = element.attribute(QStringLiteral("short-desc"));
    QString const whatsThis = element.attribute(QStringLiteral("whatsthis"));
    QString const longDesc = element.attribute(QStringLiteral("long-desc"));
    if (id.isEmpty())
        Fail("action with no id");
    if (slot.isEmpty())
        Fail("action with no slot");
    if (text.isEmpty())
        Fail("action with no text");

    QKeySequence const sequence(accel, QKeySequence::PortableText);
    QString display = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::ActionTextIsStringId)
                          ? HelpText(text)
                          : UT_Translate(text, "Action").ToQString();
    display.remove(QLatin1Char('&'));

    std::string const name = id.toStdString();
    auto* const action = new GUT_Action(display, sequence, parent, name.c_str());
    action->setToggleAction(toggle == QLatin1String("true"));
    action->SetIconName(UT_String(icon), UT_String(iconToggle));
    bool const helpTexts = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::ShowActionHelpTexts);
    if (!whatsThis.isEmpty() && helpTexts)
        action->setWhatsThis(HelpText(whatsThis));
    if (!shortDesc.isEmpty() && helpTexts)
        action->setToolTip(HelpText(shortDesc));
    if (!longDesc.isEmpty())
        action->setStatusTip(HelpText(longDesc));
    std::string const slotText = Prefixed(slot);
    action->Connect(GUT_ActionTarget(target.toStdString()), slotText.c_str());

    QString description;
    if (!longDesc.isEmpty())
    {
        QString const looked = HelpText(longDesc);
        description = looked != longDesc ? looked : display;
    }
    registry.Add(id, mode, category, description, action);
}

void ReadCategory(UI_Accelerators& registry, QObject* parent, UI_Accelerators::Mode mode,
                  QDomElement const& categoryElement)
{
    QString const category =
        UT_Translate(categoryElement.attribute(QStringLiteral("text")), "ActionCategory").ToQString();
    if (category.isEmpty())
        Fail("error while parsing action definition file, mode with no id");
    for (QDomElement const& child : Children(categoryElement, true))
    {
        if (child.tagName() != QLatin1String("action"))
            Fail(kInvalidMenuElement);
        ReadAction(registry, parent, mode, category, child);
    }
}

void ReadMode(UI_Accelerators& registry, QObject* parent, QDomElement const& modeElement)
{
    QString const id = modeElement.attribute(QStringLiteral("id"));
    if (id.isEmpty())
        Fail("error while parsing action definition file, mode with no id");
    static char const* const kModes[] = {"global", "drawing-mode", "sceneplanning-mode", "other"};
    int mode = -1;
    for (int i = 0; i < 4; ++i)
        if (id == QLatin1String(kModes[i]))
            mode = i;
    if (mode < 0)
        Fail("error while parsing action definition file, mode with invalid id");
    for (QDomElement const& child : Children(modeElement, true))
    {
        if (child.tagName() != QLatin1String("category"))
            Fail(kInvalidMenuElement);
        ReadCategory(registry, parent, static_cast<UI_Accelerators::Mode>(mode), child);
    }
}

int ItemId(QDomElement const& element)
{
    QString const id = element.attribute(QStringLiteral("id"));
    return id.isEmpty() ? -1 : UT_W2Int(UT_String(id));
}

GUT_PopupMenu* BuildMenu(UI_Accelerators const& registry, QDomElement const& element, QWidget* parent,
                         UT_String const& title)
{
    std::string const name = UT_W2S(title);
    auto* const menu = new GUT_PopupMenu(parent, name.c_str());
    for (QDomElement const& child : Children(element, true))
    {
        QString const tag = child.tagName();
        if (tag == QLatin1String("element"))
        {
            QString const actionId = child.attribute(QStringLiteral("action"));
            if (!actionId.isEmpty())
            {
                GUT_Action* const action = registry.GetAction(actionId);
                if (!action)
                    throw std::runtime_error("menu element with undefined action \"" +
                                             actionId.toStdString() + "\"");
                action->addTo(menu, false);
                continue;
            }
            QString const text = UT_Translate(child.attribute(QStringLiteral("text")), "Menu").ToQString();
            QString const slot = child.attribute(QStringLiteral("slot"));
            if (slot.isEmpty())
                Fail("action with no slot");
            if (text.isEmpty())
                Fail("action with no text");
            std::string const slotText = Prefixed(slot);
            menu->InsertItem(
                UT_String(text), GUT_ActionTarget(child.attribute(QStringLiteral("target")).toStdString()),
                slotText.c_str(),
                QKeySequence(child.attribute(QStringLiteral("accel")), QKeySequence::PortableText), -1,
                ItemId(child));
        }
        else if (tag == QLatin1String("menu"))
        {
            QString const text = UT_Translate(child.attribute(QStringLiteral("text")), "Menu").ToQString();
            int const id = ItemId(child);
            if (text.isEmpty())
                Fail("menu with no text");
            GUT_PopupMenu* const submenu = BuildMenu(registry, child, menu, UT_String(text));
            menu->InsertSubmenu(UT_String(text), submenu, id);
        }
        else if (tag == QLatin1String("separator"))
            menu->addSeparator();
        else
            Fail(kInvalidMenuElement);
    }
    return menu;
}

GUT_Action* ToolbarAction(UI_Accelerators const& registry, QDomElement const& element)
{
    QString const id = element.attribute(QStringLiteral("action"));
    if (id.isEmpty())
        Fail("toolbar element with no action");
    GUT_Action* const action = registry.GetAction(id);
    if (!action)
        Fail("toolbar element with undefined action");
    return action;
}

GUT_ToolBar* BuildToolbar(UI_Accelerators const& registry, QDomElement const& element, QMainWindow* window,
                          UT_String const& name, bool menuButtonPopups)
{
    std::string const objectName = UT_W2S(name);
    auto* const bar = new GUT_ToolBar(window, objectName.c_str());
    for (QDomElement const& child : Children(element, true))
    {
        QString const tag = child.tagName();
        if (tag == QLatin1String("element"))
            ToolbarAction(registry, child)->addTo(bar, false);
        else if (tag == QLatin1String("group_tool"))
        {
            auto* const button = new UI_DrawingToolButton(bar, child.attribute(QStringLiteral("exclusive")) ==
                                                                   QLatin1String("true"));
            button->setObjectName(child.attribute(QStringLiteral("id")));
            button->setPopupMode(menuButtonPopups ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
            bar->addWidget(button);
            for (QDomElement const& member : Children(child, true))
                if (member.tagName() == QLatin1String("element"))
                    button->addTool(ToolbarAction(registry, member));
        }
        else if (tag == QLatin1String("popup") || tag == QLatin1String("dropdown"))
        {
            auto* const button = new QToolButton(bar);
            button->setObjectName(child.attribute(QStringLiteral("id")));
            button->setText(UT_Translate(child.attribute(QStringLiteral("text")), "Menu").ToQString());
            bar->addWidget(button);
        }
        else
            Fail(kInvalidMenuElement);
    }
    if (QLayout* const layout = bar->layout())
        for (int i = 0; i < layout->count(); ++i)
            layout->itemAt(i)->setAlignment(Qt::AlignLeft);
    return bar;
}
} // namespace

bool RM_GuiResource::RM_IsOnValidPlatform(QDomElement const& element)
{
    QString const platform = element.attribute(QStringLiteral("platform"));
    return platform.isEmpty() || platform == QLatin1String("macos");
}

bool RM_GuiResource::RM_IsValidProduct(QDomElement const& element)
{
    QString const product = element.attribute(QStringLiteral("product"));
    return product.isEmpty() || product == QLatin1String("full");
}

void RM_GuiResource::RM_LoadActions(UT_String const& file, UI_Accelerators& registry, QObject* parent)
{
    QDomDocument document;
    QDomElement const root = ReadRoot(file, kActionFile, document);
    for (QDomElement const& child : Children(root, true))
    {
        if (child.tagName() != QLatin1String("mode"))
            Fail("error while parsing action definition file, invalid element");
        ReadMode(registry, parent, child);
    }
}

void RM_GuiResource::RM_LoadMenus(UT_String const& file, UI_Accelerators const& registry, QWidget* parent,
                                  MenuMap* menus)
{
    if (menus)
        menus->clear();
    QDomDocument document;
    QDomElement const root = ReadRoot(file, kMenuFile, document);
    for (QDomElement const& child : Children(root, true))
    {
        if (child.tagName() != QLatin1String("menu"))
            Fail(kInvalidMenuElement);
        if (!parent && !menus)
            continue;
        QString const title = UT_Translate(child.attribute(QStringLiteral("text")), "Menu").ToQString();
        if (title.isEmpty())
            Fail("menu with no text");
        GUT_PopupMenu* const menu = BuildMenu(registry, child, parent, UT_String(title));
        int itemId = -1;
        if (auto* const bar = qobject_cast<QMenuBar*>(parent))
        {
            menu->setTitle(title);
            // The menu's position in the bar is its item id.
            itemId = static_cast<int>(bar->actions().size());
            bar->addMenu(menu)->setData(itemId);
        }
        else if (auto* const popup = qobject_cast<QMenu*>(parent))
            itemId = GUT_InsertMenuItem(popup, title, -1, -1, menu);
        if (menus)
            (*menus)[UT_String(title)] = tMenuBarElem{itemId, menu};
    }
}

void RM_GuiResource::RM_LoadToolBars(UI_CarbonToolBar* toolBar, UT_String const& file,
                                     UI_Accelerators const& registry)
{
    if (!toolBar)
        return;
    QDomDocument document;
    QDomElement const root = ReadRoot(file, kToolbarFile, document);
    QString mainId;
    for (QDomElement const& bar : Children(root, true))
    {
        if (bar.tagName() != QLatin1String("toolbar"))
            continue;
        QString const id = bar.attribute(QStringLiteral("id"));
        if (id.isEmpty())
            Fail("toolbar with no id");
        if (id == QLatin1String("default") && !mainId.isEmpty())
        {
            std::list<std::string> names;
            for (QDomElement const& element : Children(bar, true))
            {
                if (element.tagName() != QLatin1String("element"))
                    continue;
                QString const name = element.attribute(QStringLiteral("name"));
                if (name.isEmpty())
                    Fail("default toolbar element with no name");
                names.push_back(name.toStdString());
            }
            toolBar->SetDefaultAction(names);
            continue;
        }
        if (!mainId.isEmpty())
            Fail(kInvalidToolbarElement);
        mainId = id;
        for (QDomElement const& element : Children(bar, true))
        {
            QString const tag = element.tagName();
            if (tag == QLatin1String("element"))
                toolBar->AddAllowedAction(ToolbarAction(registry, element),
                                          UT_Translate(element.attribute(QStringLiteral("text")), "Menu"));
            else if (tag == QLatin1String("group_tool"))
            {
                QString const groupId = element.attribute(QStringLiteral("id"));
                if (groupId.isEmpty())
                    Fail("group_tool with no id");
                std::list<GUT_Action*> actions;
                for (QDomElement const& member : Children(element, false))
                    if (member.tagName() == QLatin1String("element"))
                        actions.push_back(ToolbarAction(registry, member));
                toolBar->AddAllowedActionPopup(
                    groupId.toStdString(), UT_Translate(element.attribute(QStringLiteral("text")), "Menu"),
                    actions);
            }
            else if (tag == QLatin1String("popup"))
                continue;
            else
                Fail(kInvalidMenuElement);
        }
    }
    if (!mainId.isEmpty())
        toolBar->Create(UT_String(mainId));
}

GUT_ToolBar* RM_GuiResource::RM_LoadNotFloatingToolBar(QMainWindow* window, UI_Accelerators const& registry,
                                                       UT_String const& file)
{
    QDomDocument document;
    QDomElement const root = ReadRoot(file, kToolbarFile, document);
    for (QDomElement const& bar : Children(root, true))
    {
        if (bar.tagName() != QLatin1String("toolbar"))
            Fail(kInvalidToolbarElement);
        if (!window)
            continue;
        QString const id = bar.attribute(QStringLiteral("id"));
        if (id.isEmpty())
            Fail("toolbar with no id");
        GUT_ToolBar* const toolBar = BuildToolbar(registry, bar, window, UT_String(id), true);
        toolBar->KeepVertical();
        return toolBar;
    }
    return nullptr;
}

UI_CarbonFloatingToolBar* RM_GuiResource::RM_LoadFloatingToolBar(QMainWindow* window,
                                                                 UI_Accelerators const& registry,
                                                                 UT_String const& file)
{
    QDomDocument document;
    QDomElement const root = ReadRoot(file, kToolbarFile, document);
    for (QDomElement const& bar : Children(root, true))
    {
        if (bar.tagName() != QLatin1String("toolbar"))
            continue;
        QString const id = bar.attribute(QStringLiteral("id"));
        if (id.isEmpty())
            Fail("toolbar with no id");
        std::string const name = id.toStdString();
        auto* const palette = new UI_CarbonFloatingToolBar(name.c_str());
        if (window)
            palette->SetOwner(window);
        try
        {
            for (QDomElement const& element : Children(bar, false))
            {
                QString const tag = element.tagName();
                if (tag == QLatin1String("element"))
                    palette->AddAction(ToolbarAction(registry, element));
                else if (tag == QLatin1String("group_tool"))
                {
                    std::list<GUT_Action*> actions;
                    for (QDomElement const& member : Children(element, false))
                        if (member.tagName() == QLatin1String("element"))
                            actions.push_back(ToolbarAction(registry, member));
                    palette->AddActions(actions);
                }
            }
        }
        catch (...)
        {
            // The caller would own the palette; it never gets it.
            delete palette;
            throw;
        }
        return palette;
    }
    return nullptr;
}
