#pragma once
// The column settings of one project: a display colour and a width for every
// level column of the exposure sheet and timeline, a separate background
// colour, and four display switches of the exposure sheet. Stored with the
// project as a typed object.
//
// A column is keyed by the project's current scene and the level's
// identifier, never by the scene the level object belongs to.

#include "AS_DopeSheetId.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"

#include <map>
#include <utility>

class AS_DopeSheetLevelObj;
class CAnimationSetObj;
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

    PR_UserColorSettings();
    ~PR_UserColorSettings() override;

    // Registered once by the scene model; not owned.
    static void SetSceneModelAccess(PR_SceneModelAccess* access);
    static PR_SceneModelAccess* GetSceneModelAccess();

    void SetAnimationSet(CAnimationSetObj* project) { m_project = project; }
    bool IsModified() const { return m_modified; }
    // For the owners of the display switches, which change them directly.
    void SetModified() { m_modified = true; }

    // Width 100 and the colour 0x00BBGGRR.
    ColumnSettings GetColorFromColorRef(unsigned long color) const;
    ColumnSettings GetTimelineDefaultBackgroundColor() const;

    // The level's entry, or its level type's colour with width 100.
    ColumnSettings GetSettingForLevelObj(AS_DopeSheetLevelObj const& level) const;
    void SetSettingForLevelObj(AS_DopeSheetLevelObj const& level, ColumnSettings const& settings);
    void ResetSettingForLevelObj(AS_DopeSheetLevelObj const& level);
    // The entry's width, or the configured default column width.
    int GetColumnWidth(AS_DopeSheetLevelObj const& level);
    void SetColumnWidth(AS_DopeSheetLevelObj const& level, int width);
    // Every stored width becomes the configured reset width; the project does
    // not count as modified by it.
    void ResetColumnWidth();

    ColumnSettings GetBackgroundColorForLevelObj(AS_DopeSheetLevelObj const& level) const;
    void SetBackgroundColorForLevelObj(AS_DopeSheetLevelObj const& level, ColumnSettings const& settings);
    bool HasBackgroundColorForLevelObj(AS_DopeSheetLevelObj const& level) const;
    void ResetBackgroundColorForLevelObj(AS_DopeSheetLevelObj const& level);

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
    ColumnKey KeyOf(AS_DopeSheetLevelObj const& level) const;

    mutable ColumnMap m_columnSettings;
    mutable ColumnMap m_backgroundColors;
    mutable bool m_modified = false;
    CAnimationSetObj* m_project = nullptr;
};

template <> unsigned short const CPersistentType<PR_UserColorSettings>::s_id;
