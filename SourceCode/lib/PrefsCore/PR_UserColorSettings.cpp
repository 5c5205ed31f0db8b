#include "PR_UserColorSettings.h"

#include "CPersistentStore.h"
#include "PR_Preferences.h"
#include "PR_SceneModelAccess.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

template <> unsigned short const CPersistentType<PR_UserColorSettings>::s_id = 400;
static CPersistentType<PR_UserColorSettings> s_userColorSettingsType("TL_UISettings");

namespace
{

// The first file version whose column entries carry a width and whose stream
// ends with the display switches.
constexpr int kVersionWithWidths = 32;

// Configuration entry 16: the width every column takes on a reset, and the
// width of columns read from files that stored none.
int ResetWidth()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ExposureRowHeight);
}

// Configuration entry 15: the width of a column without settings.
int DefaultWidth()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ExposureColumnWidth);
}

void StoreMap(CPersistentStore& store, PR_UserColorSettings::ColumnMap const& map)
{
    store << static_cast<unsigned int>(map.size());
    for (auto const& [key, settings] : map)
    {
        store << key.first << key.second;
        store << settings.red << settings.green << settings.blue;
        store << settings.width;
    }
}

void LoadMap(CPersistentStore& store, PR_UserColorSettings::ColumnMap& map)
{
    int count = 0;
    store >> count;
    bool const withWidth = store.GetFileVersion() >= kVersionWithWidths;
    // Scene and level ids, three colour bytes and maybe the width.
    unsigned long long const entryBytes = 4 + 4 + 3 + (withWidth ? 4 : 0);
    if (count > 0)
        store.RequireBytes(entryBytes * static_cast<unsigned long long>(count));
    for (int i = 0; i < count; ++i)
    {
        PR_UserColorSettings::ColumnKey key;
        store >> key.first >> key.second;
        PR_UserColorSettings::ColumnSettings& settings = map[key];
        store >> settings.red >> settings.green >> settings.blue;
        if (withWidth)
            store >> settings.width;
        else
            settings.width = static_cast<unsigned int>(ResetWidth());
    }
}

} // namespace

PR_UserColorSettings::PR_UserColorSettings() = default;

PR_UserColorSettings::~PR_UserColorSettings() = default;

PR_UserColorSettings::ColumnKey PR_UserColorSettings::KeyOf(LevelColumn const& level) const
{
    return ColumnKey(m_project ? m_project->GetCurrentDopeSheetId() : AS_DopeSheetId(), level.id);
}

PR_UserColorSettings::ColumnSettings PR_UserColorSettings::GetColorFromColorRef(unsigned long color) const
{
    ColumnSettings settings;
    settings.width = 100;
    settings.red = static_cast<unsigned char>(color & 0xFF);
    settings.green = static_cast<unsigned char>((color >> 8) & 0xFF);
    settings.blue = static_cast<unsigned char>((color >> 16) & 0xFF);
    return settings;
}

PR_UserColorSettings::ColumnSettings PR_UserColorSettings::GetTimelineDefaultBackgroundColor() const
{
    return GetColorFromColorRef(PR_Preferences::GetInstance()->m_timelineBGColor);
}

PR_UserColorSettings::ColumnSettings
PR_UserColorSettings::GetSettingForLevelObj(LevelColumn const& level) const
{
    auto const found = m_columnSettings.find(KeyOf(level));
    if (found != m_columnSettings.end())
        return found->second;
    return GetColorFromColorRef(PR_Preferences::GetInstance()->GetLevelTypeColor(level.type));
}

void PR_UserColorSettings::SetSettingForLevelObj(LevelColumn const& level, ColumnSettings const& settings)
{
    m_modified = true;
    m_columnSettings[KeyOf(level)] = settings;
}

void PR_UserColorSettings::ResetSettingForLevelObj(LevelColumn const& level)
{
    m_modified = true;
    m_columnSettings.erase(KeyOf(level));
}

int PR_UserColorSettings::GetColumnWidth(LevelColumn const& level)
{
    auto const found = m_columnSettings.find(KeyOf(level));
    return found == m_columnSettings.end() ? DefaultWidth() : static_cast<int>(found->second.width);
}

void PR_UserColorSettings::SetColumnWidth(LevelColumn const& level, int width)
{
    m_modified = true;
    ColumnKey const key = KeyOf(level);
    auto const found = m_columnSettings.find(key);
    if (found != m_columnSettings.end())
    {
        found->second.width = static_cast<unsigned int>(width);
        return;
    }
    ColumnSettings settings = GetSettingForLevelObj(level);
    settings.width = static_cast<unsigned int>(width);
    m_columnSettings[key] = settings;
}

void PR_UserColorSettings::ResetColumnWidth()
{
    unsigned int const width = static_cast<unsigned int>(ResetWidth());
    for (auto& entry : m_columnSettings)
        entry.second.width = width;
}

PR_UserColorSettings::ColumnSettings
PR_UserColorSettings::GetBackgroundColorForLevelObj(LevelColumn const& level) const
{
    auto const found = m_backgroundColors.find(KeyOf(level));
    return found == m_backgroundColors.end() ? GetTimelineDefaultBackgroundColor() : found->second;
}

void PR_UserColorSettings::SetBackgroundColorForLevelObj(LevelColumn const& level,
                                                         ColumnSettings const& settings)
{
    m_modified = true;
    m_backgroundColors[KeyOf(level)] = settings;
}

bool PR_UserColorSettings::HasBackgroundColorForLevelObj(LevelColumn const& level) const
{
    return m_backgroundColors.count(KeyOf(level)) != 0;
}

void PR_UserColorSettings::ResetBackgroundColorForLevelObj(LevelColumn const& level)
{
    m_modified = true;
    m_backgroundColors.erase(KeyOf(level));
}

void PR_UserColorSettings::CleanData() const
{
    // Without the project nothing can be judged gone: keep everything.
    if (!m_project)
        return;
    auto const clean = [&](ColumnMap& map)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            bool const exists = m_project->HasDopeSheet(it->first.first) &&
                                m_project->IsLevelIdExist(it->first.first, it->first.second);
            it = exists ? std::next(it) : map.erase(it);
        }
    };
    clean(m_columnSettings);
    clean(m_backgroundColors);
}

void PR_UserColorSettings::Store(CPersistentStore& store) const
{
    CleanData();
    m_modified = false;
    StoreMap(store, m_columnSettings);
    StoreMap(store, m_backgroundColors);
    store << m_showLevelNames << m_showTimingAsBars << m_showNotes << m_showThumbnails;
}

void PR_UserColorSettings::Load(CPersistentStore& store)
{
    LoadMap(store, m_columnSettings);
    LoadMap(store, m_backgroundColors);
    if (store.GetFileVersion() >= kVersionWithWidths)
        store >> m_showLevelNames >> m_showTimingAsBars >> m_showNotes >> m_showThumbnails;
    else
    {
        m_showLevelNames = true;
        m_showTimingAsBars = true;
        m_showNotes = true;
        m_showThumbnails = false;
    }
}
