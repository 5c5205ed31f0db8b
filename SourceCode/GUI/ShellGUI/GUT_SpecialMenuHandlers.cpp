#include "GUT_SpecialMenuHandlers.h"

#include "GUT_MenuHandlerHost.h"
#include "GUT_MenuItemId.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "UT_LocaleManager.h"
#include "UT_SkinsManager.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>

GUT_MenuHandlerHost::~GUT_MenuHandlerHost() = default;

namespace
{
GUT_MenuHandlerHost* HostOf(QObject const* handler)
{
    return dynamic_cast<GUT_MenuHandlerHost*>(handler->parent());
}

void Check(QMenu* menu, int id, bool checked)
{
    if (QAction* const item = GUT_FindMenuItem(menu, id))
    {
        item->setCheckable(true);
        item->setChecked(checked);
    }
}
} // namespace

GUT_TutorialsMenuHandler::GUT_TutorialsMenuHandler(QObject* parent, Source source)
    : QObject(parent), m_source(std::move(source))
{
}

void GUT_TutorialsMenuHandler::PopulateDropDownMenu(eDropDownType kind, QMenu* menu)
{
    if (kind != kType || !menu)
        return;
    menu->clear();
    m_entries.clear();
    std::map<UT_String, QMenu*> groups;
    std::vector<GUT_GoodiesList> const lists = m_source ? m_source() : std::vector<GUT_GoodiesList>();
    for (GUT_GoodiesList const& list : lists)
    {
        if (list.entries.empty())
            continue;
        QMenu* target = menu;
        if (!list.name.empty())
        {
            auto const found = groups.find(list.name);
            if (found == groups.end())
            {
                target = new QMenu(list.name.ToQString(), menu);
                GUT_InsertMenuItem(menu, list.name.ToQString(), -1, -1, target);
                groups.emplace(list.name, target);
            }
            else
            {
                target = found->second;
                target->addSeparator();
            }
        }
        for (GUT_GoodiesEntry const& entry : list.entries)
        {
            m_entries.push_back(entry);
            GUT_InsertMenuItem(target, entry.caption.ToQString(), -1, entry.id);
        }
    }
    if (!m_entries.empty())
    {
        menu->addSeparator();
        GUT_InsertMenuItem(
            menu, QCoreApplication::translate("GUT_TutorialsMenuHandler", "Get more Goodies online..."), -1,
            kGetMoreId);
    }
    else
        GUT_InsertMenuItem(menu,
                           QCoreApplication::translate("GUT_TutorialsMenuHandler", "Get Goodies online..."),
                           -1, kGetMoreId);
}

void GUT_TutorialsMenuHandler::OnDropDownMenuActivated(eDropDownType kind, int itemId)
{
    if (kind != kType)
        return;
    GUT_MenuHandlerHost* const host = HostOf(this);
    if (!host)
        return;
    if (itemId == kGetMoreId)
    {
        host->ShowURL(UT_String(QCoreApplication::translate("GUT_TutorialsMenuHandler",
                                                            "https://www.zorvane.example/goodies/")),
                      false);
        return;
    }
    for (GUT_GoodiesEntry const& entry : m_entries)
    {
        if (entry.id != itemId)
            continue;
        if (entry.isURL)
            host->ShowURL(entry.target, false);
        else
            host->OpenExternFile(PL_FileSpec(entry.target));
    }
}

GUT_LanguageMenuHandler::GUT_LanguageMenuHandler(QObject* parent)
    : QObject(parent), m_preferences(PR_Preferences::GetInstance())
{
}

void GUT_LanguageMenuHandler::PopulateDropDownMenu(eDropDownType kind, QMenu* menu)
{
    // The menu files name no languages: the menu lists the localisations the program ships, each by its
    // name in itself, the one the program runs in checked.
    if (kind != kType || !menu)
        return;
    menu->clear();
    UT_LocaleManager::GetInstance();
    UT_LocaleManager::LocaleFileInfo const& current = UT_LocaleManager::GetCurrentLocale();
    int id = 0;
    for (UT_LocaleManager::LocaleFileInfo const& locale : UT_LocaleManager::GetLocaleList())
    {
        ++id;
        GUT_InsertMenuItem(menu, locale.m_localizedName.ToQString(), id - 1, id);
        Check(menu, id,
              !current.m_shortName.empty() && locale.m_shortName.compare_nocase(current.m_shortName) == 0);
    }
}

// The program runs in the language the system prefers among those it ships: choosing one changes nothing.
void GUT_LanguageMenuHandler::OnDropDownMenuActivated(eDropDownType, int) {}

GUT_SkinMenuHandler::GUT_SkinMenuHandler(QObject* parent)
    : QObject(parent), m_preferences(PR_Preferences::GetInstance())
{
}

void GUT_SkinMenuHandler::PopulateDropDownMenu(eDropDownType kind, QMenu* menu)
{
    if (kind != kType || !menu)
        return;
    menu->clear();
    UT_SkinsManager* const skins = UT_SkinsManager::GetInstance();
    QString const language = skins->GetCurrentLanguage();
    QString const current = m_preferences->m_skin.ToQString();
    int position = 0;
    for (UT_SkinsManager::LocaleSkinsInfo const& skin : skins->GetSkins())
        for (UT_SkinsManager::SkinsLocalizedName const& localized : skin.localizedNames)
        {
            if (localized.lang != language)
                continue;
            int const id = static_cast<int>(skin.id);
            GUT_InsertMenuItem(menu, localized.name, position++, id);
            Check(menu, id, skin.name == current);
        }
}

void GUT_SkinMenuHandler::OnDropDownMenuActivated(eDropDownType kind, int itemId)
{
    if (kind != kType || itemId < 0)
        return;
    UT_SkinsManager* const skins = UT_SkinsManager::GetInstance();
    QString const current = m_preferences->m_skin.ToQString();
    for (UT_SkinsManager::LocaleSkinsInfo const& skin : skins->GetSkins())
        if (skin.name == current && static_cast<int>(skin.id) == itemId)
            return;
    QString const name = skins->GetSkinName(static_cast<unsigned long>(itemId));
    if (name.isEmpty())
        return;
    m_preferences->m_skin = UT_String(name);
    skins->SetCurrentLocale(name, m_preferences->PreferredLanguage().ToQString());
    if (GUT_MenuHandlerHost* const host = HostOf(this))
        host->ApplyStyleSheet(m_preferences->CurrentStyleSheetFile());
}

GUT_PageFormatMenuHandler::GUT_PageFormatMenuHandler(QObject* parent)
    : QObject(parent), m_preferences(PR_Preferences::GetInstance())
{
}

void GUT_PageFormatMenuHandler::PopulateDropDownMenu(eDropDownType kind, QMenu* menu)
{
    if (kind != kType || !menu || QApplication::activeModalWidget())
        return;
    menu->clear();
    if (m_formats.empty())
    {
        unsigned long k = 0;
        for (UT_PageFormat::eFormat const format : UT_PageFormat::getList())
        {
            m_formats.emplace(2 * k, UT_PageFormat(format, UT_PageFormat::ePortrait));
            m_formats.emplace(2 * k + 1, UT_PageFormat(format, UT_PageFormat::eLandscape));
            ++k;
        }
    }
    int position = 0;
    for (auto const& [id, page] : m_formats)
    {
        int const itemId = static_cast<int>(id);
        GUT_InsertMenuItem(menu,
                           UT_PageFormat::getPageFormatText(page.format(), page.orientation()).ToQString(),
                           position++, itemId);
        Check(menu, itemId,
              page.format() == m_preferences->m_pageFormat &&
                  page.orientation() == m_preferences->m_pageOrientation);
    }
}

void GUT_PageFormatMenuHandler::OnDropDownMenuActivated(eDropDownType kind, int itemId)
{
    if (kind != kType || itemId < 0 || QApplication::activeModalWidget())
        return;
    auto const found = m_formats.find(static_cast<unsigned long>(itemId));
    if (found == m_formats.end())
        return;
    UT_PageFormat const& page = found->second;
    if (page.format() == m_preferences->m_pageFormat &&
        page.orientation() == m_preferences->m_pageOrientation)
        return;
    m_preferences->m_pageFormat = page.format();
    m_preferences->m_pageOrientation = page.orientation();
    if (GUT_MenuHandlerHost* const host = HostOf(this))
        host->resetPageFormat();
}
