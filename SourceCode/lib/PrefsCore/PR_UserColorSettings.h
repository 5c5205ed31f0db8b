#pragma once
// The column settings of one project: a display colour and a width for every
// level column of the exposure sheet and timeline, a separate background
// colour, and four display switches of the exposure sheet. Stored with the
// project as a typed object.
//
// A column is keyed by the project's current scene and the level's
// identifier, never by the scene the level object belongs to.

#include "AS_DopeSheetId.h"
#include "AS_DopeSheetLevelType.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"

#include <map>
#include <utility>

class PR_SceneModelAccess;

class PR_UserColorSettings : public CPersistentObjBase
{
public:
    struct ColumnSettings
    {
        unsigned int width = 100;
        unsigned char red = 0;
        unsigned char green = 0;
        unsigned char blue = 0;

        bool operator==(ColumnSettings const& other) const = default;
    };

    using ColumnKey = std::pair<AS_DopeSheetId, DopeSheetLevelId>;
    using ColumnMap = std::map<ColumnKey, ColumnSettings>;

    // A level's column as the settings know it: the level's identifier, and its type for the default colour.
    struct LevelColumn
    {
        DopeSheetLevelId id;
        AS_DopeSheetLevelType type;
    };

    PR_UserColorSettings();
    ~PR_UserColorSettings() override;

    // The project whose scenes and levels the keys refer to, as it answers for them; not owned.
    void SetAnimationSet(PR_SceneModelAccess const* project) { m_project = project; }
    bool IsModified() const { return m_modified; }
    // For the owners of the display switches, which change them directly.
    void SetModified() { m_modified = true; }

    // Width 100 and the colour 0x00BBGGRR.
    ColumnSettings GetColorFromColorRef(unsigned long color) const;
    ColumnSettings GetTimelineDefaultBackgroundColor() const;

    // The level's entry, or its level type's colour with width 100.
    ColumnSettings GetSettingForLevelObj(LevelColumn const& level) const;
    void SetSettingForLevelObj(LevelColumn const& level, ColumnSettings const& settings);
    void ResetSettingForLevelObj(LevelColumn const& level);
    // The entry's width, or the configured default column width.
    int GetColumnWidth(LevelColumn const& level);
    void SetColumnWidth(LevelColumn const& level, int width);
    // Every stored width becomes the configured reset width; the project does
    // not count as modified by it.
    void ResetColumnWidth();

    ColumnSettings GetBackgroundColorForLevelObj(LevelColumn const& level) const;
    void SetBackgroundColorForLevelObj(LevelColumn const& level, ColumnSettings const& settings);
    bool HasBackgroundColorForLevelObj(LevelColumn const& level) const;
    void ResetBackgroundColorForLevelObj(LevelColumn const& level);

    // Drops the entries of scenes and levels the project no longer holds.
    void CleanData() const;

    // Cleans, clears the modified flag and writes the maps and the switches.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    ColumnMap const& GetColumnSettings() const { return m_columnSettings; }
    ColumnMap const& GetBackgroundColors() const { return m_backgroundColors; }

    // The display switches, written by the exposure sheet directly (which sets
    // the modified flag itself).
    bool m_showLevelNames = true;
    bool m_showTimingAsBars = true;
    bool m_showNotes = true;
    bool m_showThumbnails = false;

private:
    ColumnKey KeyOf(LevelColumn const& level) const;

    mutable ColumnMap m_columnSettings;
    mutable ColumnMap m_backgroundColors;
    mutable bool m_modified = false;
    PR_SceneModelAccess const* m_project = nullptr;
};

template <> unsigned short const CPersistentType<PR_UserColorSettings>::s_id;
