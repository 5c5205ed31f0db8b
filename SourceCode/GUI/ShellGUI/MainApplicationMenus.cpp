// The application's actions and its menu bar.
#include "GUT_Action.h"
#include "GUT_PopupMenu.h"
#include "GUT_SpecialMenuHandlers.h"
#include "MainApplication.h"
#include "RM_GuiResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVS_AcceleratorHandler.h"
#include "ZVS_RecentFileList.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <array>

namespace
{
// A self-filling menu with nothing to offer is shown disabled rather than opening empty: it is filled once
// now and again each time the menu holding it opens.
void DisableWhileEmpty(GUT_DropDownButtonHandler* handler, GUT_DropDownButtonHandler::eDropDownType kind,
                       QMenu* menu)
{
    QPointer<QMenu> const guarded(menu);
    auto const refresh = [handler, kind, guarded]
    {
        if (!guarded)
            return;
        handler->PopulateDropDownMenu(kind, guarded);
        guarded->menuAction()->setEnabled(!guarded->actions().isEmpty());
    };
    refresh();
    for (QObject* const owner : menu->menuAction()->associatedObjects())
        if (auto* const holder = qobject_cast<QMenu*>(owner))
            QObject::connect(holder, &QMenu::aboutToShow, menu, refresh);
}

// The handlers of the self-filling menus of the last build.
GUT_TutorialsMenuHandler* s_tutohandler = nullptr;
GUT_LanguageMenuHandler* s_langhandler = nullptr;
GUT_SkinMenuHandler* s_skinhandler = nullptr;
GUT_PageFormatMenuHandler* s_pageFormatHandler = nullptr;

// The menus filled by the application, in the order their handlers are made.
enum SpecialMenu
{
    kGoodies,
    kLanguage,
    kSkins,
    kPageFormat,
    kOpenRecent,
    kWindow,
    kSpecialCount
};
char const* const kSpecialTitles[kSpecialCount] = {
    QT_TRANSLATE_NOOP("Menu", "Goodies"),      QT_TRANSLATE_NOOP("Menu", "Language"),
    QT_TRANSLATE_NOOP("Menu", "Skins"),        QT_TRANSLATE_NOOP("Menu", "Page format"),
    QT_TRANSLATE_NOOP("Menu", "Open &Recent"), QT_TRANSLATE_NOOP("Menu", "&Window")};
} // namespace

void MainApplication::LoadActions(UT_String const& fileName)
{
    RM_GuiResource::RM_LoadActions(fileName, m_accelerators, m_menuBar);
    delete m_acceleratorHandler;
    m_acceleratorHandler = new ZVS_AcceleratorHandler(m_menuBar, this, &m_accelerators);
}

void MainApplication::DeleteMenuHandlers()
{
    delete s_tutohandler;
    s_tutohandler = nullptr;
    delete s_langhandler;
    s_langhandler = nullptr;
    delete s_skinhandler;
    s_skinhandler = nullptr;
    delete s_pageFormatHandler;
    s_pageFormatHandler = nullptr;
    delete m_recentFiles;
    m_recentFiles = nullptr;
}

void MainApplication::BuildMenus()
{
    if (!m_menuBar)
        return;
    std::vector<QString> titles;
    titles.reserve(8);
    for (char const* title : kMenuTitles)
        titles.push_back(QCoreApplication::translate("Menu", title));

    // The menus of the previous build belong to the menu bar; they go once nothing can be inside them.
    for (auto const& [title, entry] : m_menus)
        if (entry.menu)
            entry.menu->deleteLater();
    m_menus.clear();
    m_menuBar->clear();

    UT_String const file = UT_Config<UT_ConfigCore>::GetConfig(m_workingDoc ? UT_ConfigCore::MenuBarFile
                                                                            : UT_ConfigCore::MenuBarFile2);
    RM_GuiResource::RM_LoadMenus(file, m_accelerators, m_menuBar, &m_menus);
    // The loader adds the menus in the file's order; the bar takes them in the fixed order instead.
    m_menuBar->clear();
    for (QString const& title : titles)
        m_menus.try_emplace(UT_String(title));

    QMenu* lastInserted = nullptr;
    for (QString const& title : titles)
    {
        RM_GuiResource::tMenuBarElem const& entry = m_menus[UT_String(title)];
        if (!entry.menu)
            continue;
        entry.menu->setTitle(title);
        m_menuBar->addMenu(entry.menu);
        lastInserted = entry.menu;
    }

    if (m_firstMenuLoad && lastInserted)
    {
        m_firstMenuLoad = false;
        GUT_Action* const preferences = m_accelerators.GetAction(QStringLiteral("showPreferences"));
        GUT_Action* const about = m_accelerators.GetAction(QStringLiteral("appAbout"));
        if (preferences && preferences->GetQAction())
        {
            preferences->GetQAction()->setMenuRole(QAction::PreferencesRole);
            if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PreferencesMenuItem))
                lastInserted->addAction(preferences->GetQAction());
        }
        if (about && about->GetQAction())
        {
            about->GetQAction()->setMenuRole(QAction::AboutRole);
            lastInserted->addAction(about->GetQAction());
        }
    }

    DeleteMenuHandlers();

    std::array<QString, kSpecialCount> special;
    for (int i = 0; i < kSpecialCount; ++i)
        special[i] = QCoreApplication::translate("Menu", kSpecialTitles[i]);
    std::array<QMenu*, kSpecialCount> found{};
    auto allFound = [&found]
    {
        for (QMenu* menu : found)
            if (!menu)
                return false;
        return true;
    };
    for (auto const& [title, entry] : m_menus)
    {
        if (allFound())
            break;
        if (!entry.menu)
            continue;
        bool matched = false;
        for (int i = 0; i < kSpecialCount; ++i)
            if (!found[i] && entry.menu->title() == special[i])
            {
                found[i] = entry.menu;
                matched = true;
            }
        if (matched)
            continue;
        for (int i = 0; i < kSpecialCount; ++i)
            if (!found[i])
                found[i] = GUT_PopupMenu::FindItem(entry.menu, special[i]);
    }

    if (found[kGoodies])
    {
        s_tutohandler = new GUT_TutorialsMenuHandler(this);
        s_tutohandler->ConnectToDropDownMenu(4, found[kGoodies]);
        DisableWhileEmpty(s_tutohandler, 4, found[kGoodies]);
    }
    if (found[kLanguage])
    {
        s_langhandler = new GUT_LanguageMenuHandler(this);
        s_langhandler->ConnectToDropDownMenu(5, found[kLanguage]);
        DisableWhileEmpty(s_langhandler, 5, found[kLanguage]);
    }
    if (found[kSkins])
    {
        s_skinhandler = new GUT_SkinMenuHandler(this);
        s_skinhandler->ConnectToDropDownMenu(6, found[kSkins]);
        DisableWhileEmpty(s_skinhandler, 6, found[kSkins]);
    }
    if (found[kPageFormat])
    {
        s_pageFormatHandler = new GUT_PageFormatMenuHandler(this);
        s_pageFormatHandler->ConnectToDropDownMenu(7, found[kPageFormat]);
        DisableWhileEmpty(s_pageFormatHandler, 7, found[kPageFormat]);
    }

    m_recentFiles = new ZVS_RecentFileList(UT_String("Recent Files List"), UT_String("File%d"), 10, this);
    m_recentFiles->ReadList();
    connect(m_recentFiles, SIGNAL(FileSelected(int)), this, SLOT(OpenRecent(int)));
    if (found[kOpenRecent])
        m_recentFiles->ConnectToMenu(found[kOpenRecent]);
    // The Window menu is the workspace manager's to fill; without one it stays as the file made it.
    if (found[kWindow] && m_layoutManager)
        m_layoutManager->ConnectToDropDownMenu(0, found[kWindow]);
}

int MainApplication::SpecialMenuHandlerCount()
{
    return (s_tutohandler ? 1 : 0) + (s_langhandler ? 1 : 0) + (s_skinhandler ? 1 : 0) +
           (s_pageFormatHandler ? 1 : 0);
}

bool MainApplication::HasSpecialMenuHandler(int kind)
{
    switch (kind)
    {
    case 4:
        return s_tutohandler != nullptr;
    case 5:
        return s_langhandler != nullptr;
    case 6:
        return s_skinhandler != nullptr;
    case 7:
        return s_pageFormatHandler != nullptr;
    default:
        return false;
    }
}

void MainApplication::WriteRecentFiles()
{
    if (m_recentFiles)
        m_recentFiles->WriteList();
}
