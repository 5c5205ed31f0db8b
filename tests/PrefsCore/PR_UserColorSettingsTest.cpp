#include "PR_UserColorSettings.h"

#include "ByteTestSupport.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_PersistentTypeTable.h"
#include "PR_Preferences.h"
#include "PR_SceneModelAccess.h"
#include "PrefsTestStore.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace pr_user_color_settings_test
{

namespace
{

// A stand-in for the scene model's project, which lives in a library above this one: just what the column
// settings ask of it.
class StandInProject : public PR_SceneModelAccess
{
public:
    AS_DopeSheetId GetCurrentDopeSheetId() const override { return AS_DopeSheetId(currentScene); }
    bool HasDopeSheet(AS_DopeSheetId const& scene) const override
    {
        return levelsOfScene.count(scene.GetId()) != 0;
    }
    bool IsLevelIdExist(AS_DopeSheetId const& scene, DopeSheetLevelId const& level) const override
    {
        auto const found = levelsOfScene.find(scene.GetId());
        return found != levelsOfScene.end() && found->second.count(level.GetId()) != 0;
    }

    int currentScene = -1;
    std::map<int, std::set<int>> levelsOfScene;
};

PR_UserColorSettings::LevelColumn Level(int id, AS_DopeSheetLevelType::LevelTypes type)
{
    return {DopeSheetLevelId(id), AS_DopeSheetLevelType(type)};
}

using Settings = PR_UserColorSettings::ColumnSettings;
using Key = PR_UserColorSettings::ColumnKey;

Settings Column(unsigned width, unsigned char r, unsigned char g, unsigned char b)
{
    Settings settings;
    settings.width = width;
    settings.red = r;
    settings.green = g;
    settings.blue = b;
    return settings;
}

Key KeyOf(int scene, int level)
{
    return Key(AS_DopeSheetId(scene), DopeSheetLevelId(level));
}

using test_support::Bytes;
using test_support::Hex;

class PR_UserColorSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PR_Preferences::m_pInstance = std::make_unique<PR_Preferences>();
        PR_Preferences::m_pInstance->LoadAllPreferences();
        m_project.currentScene = 1;
        m_project.levelsOfScene = {{1, {10, 11}}, {2, {10}}};
        m_settings.SetAnimationSet(&m_project);
    }
    void TearDown() override { PR_Preferences::m_pInstance.reset(); }

    std::vector<unsigned char> Stored(PR_UserColorSettings const& settings)
    {
        DB_MemFile memory;
        CPersistentStore out(&memory, false);
        settings.Store(out);
        return Bytes(memory);
    }

    PrefsTestStore m_store;
    StandInProject m_project;
    PR_UserColorSettings m_settings;
    PR_UserColorSettings::LevelColumn m_drawing = Level(10, AS_DopeSheetLevelType::eVectorDrawing);
    PR_UserColorSettings::LevelColumn m_peg = Level(11, AS_DopeSheetLevelType::ePeg);
};

TEST_F(PR_UserColorSettingsTest, ColoursFromPackedValuesAndPreferences)
{
    EXPECT_EQ(m_settings.GetColorFromColorRef(0x00332211), Column(100, 0x11, 0x22, 0x33));
    EXPECT_EQ(m_settings.GetColorFromColorRef(0xFF332211), Column(100, 0x11, 0x22, 0x33));
    // Without entries: the level type's colour, the timeline's background.
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_drawing), Column(100, 0xA3, 0xFF, 0xA3));
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_peg), Column(100, 0x80, 0x80, 0xFF));
    PR_Preferences::m_pInstance->m_timelineBGColor = 0x00443322;
    EXPECT_EQ(m_settings.GetTimelineDefaultBackgroundColor(), Column(100, 0x22, 0x33, 0x44));
    EXPECT_EQ(m_settings.GetBackgroundColorForLevelObj(m_peg), Column(100, 0x22, 0x33, 0x44));
    EXPECT_FALSE(m_settings.IsModified());
}

TEST_F(PR_UserColorSettingsTest, ColumnWidthOfALevelWithoutEntryTakesTheTypeColour)
{
    EXPECT_EQ(m_settings.GetColumnWidth(m_peg), 100);
    m_settings.SetColumnWidth(m_peg, 42);
    EXPECT_TRUE(m_settings.IsModified());
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_peg), Column(42, 0x80, 0x80, 0xFF));
    EXPECT_EQ(m_settings.GetColumnWidth(m_peg), 42);

    // With an entry only the width changes.
    m_settings.SetSettingForLevelObj(m_drawing, Column(70, 1, 2, 3));
    m_settings.SetColumnWidth(m_drawing, 90);
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_drawing), Column(90, 1, 2, 3));

    m_settings.ResetSettingForLevelObj(m_drawing);
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_drawing), Column(100, 0xA3, 0xFF, 0xA3));
}

TEST_F(PR_UserColorSettingsTest, ResettingWidthsTouchesStoredColumnsOnly)
{
    // Entries read from a file leave the settings unmodified.
    DB_MemFile memory;
    {
        PR_UserColorSettings source;
        source.SetAnimationSet(&m_project);
        source.SetSettingForLevelObj(m_drawing, Column(80, 1, 2, 3));
        source.SetBackgroundColorForLevelObj(m_drawing, Column(81, 4, 5, 6));
        CPersistentStore out(&memory, false);
        source.Store(out);
    }
    CPersistentStore in(&memory, false);
    m_settings.Load(in);
    EXPECT_FALSE(m_settings.IsModified());

    m_settings.ResetColumnWidth();
    EXPECT_FALSE(m_settings.IsModified());
    EXPECT_EQ(m_settings.GetColumnWidth(m_drawing), 60);
    EXPECT_EQ(m_settings.GetColumnWidth(m_peg), 100);
    EXPECT_EQ(m_settings.GetBackgroundColorForLevelObj(m_drawing), Column(81, 4, 5, 6));
}

TEST_F(PR_UserColorSettingsTest, ColumnsAreKeyedByTheCurrentScene)
{
    m_settings.SetSettingForLevelObj(m_drawing, Column(50, 1, 1, 1));
    m_project.currentScene = 2;
    // Same level object, another current scene: another column.
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_drawing), Column(100, 0xA3, 0xFF, 0xA3));
    m_settings.SetSettingForLevelObj(m_drawing, Column(60, 2, 2, 2));
    EXPECT_EQ(m_settings.GetColumnSettings().size(), 2u);
    EXPECT_EQ(m_settings.GetColumnSettings().at(KeyOf(1, 10)), Column(50, 1, 1, 1));
    EXPECT_EQ(m_settings.GetColumnSettings().at(KeyOf(2, 10)), Column(60, 2, 2, 2));
}

TEST_F(PR_UserColorSettingsTest, BackgroundEntries)
{
    EXPECT_FALSE(m_settings.HasBackgroundColorForLevelObj(m_peg));
    m_settings.SetBackgroundColorForLevelObj(m_peg, Column(7, 9, 8, 7));
    EXPECT_TRUE(m_settings.IsModified());
    EXPECT_TRUE(m_settings.HasBackgroundColorForLevelObj(m_peg));
    EXPECT_EQ(m_settings.GetBackgroundColorForLevelObj(m_peg), Column(7, 9, 8, 7));
    // Column settings and background are separate.
    EXPECT_EQ(m_settings.GetSettingForLevelObj(m_peg), Column(100, 0x80, 0x80, 0xFF));
    m_settings.ResetBackgroundColorForLevelObj(m_peg);
    EXPECT_FALSE(m_settings.HasBackgroundColorForLevelObj(m_peg));
}

// Golden layout: both maps in key order, then the four switches.
TEST_F(PR_UserColorSettingsTest, StreamLayout)
{
    m_settings.SetSettingForLevelObj(m_peg, Column(0x0102, 0xAA, 0xBB, 0xCC));
    m_settings.SetSettingForLevelObj(m_drawing, Column(60, 1, 2, 3));
    m_settings.SetBackgroundColorForLevelObj(m_drawing, Column(100, 4, 5, 6));
    m_settings.m_showThumbnails = true;
    m_settings.m_showNotes = false;
    EXPECT_EQ(Stored(m_settings), Hex("02 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 3C 00 00 00"
                                      "           | 01 00 00 00 0B 00 00 00 AA BB CC 02 01 00 00"
                                      "| 01 00 00 00 | 01 00 00 00 0A 00 00 00 04 05 06 64 00 00 00"
                                      "| 01 01 00 01"));
    EXPECT_FALSE(m_settings.IsModified());
}

TEST_F(PR_UserColorSettingsTest, StoringDropsColumnsOfDeletedScenesAndLevels)
{
    m_settings.SetSettingForLevelObj(m_drawing, Column(1, 1, 1, 1));
    m_settings.SetSettingForLevelObj(m_peg, Column(2, 2, 2, 2));
    m_project.currentScene = 2;
    m_settings.SetBackgroundColorForLevelObj(m_drawing, Column(3, 3, 3, 3));
    m_project.levelsOfScene[1].erase(11); // the peg level is deleted
    m_project.levelsOfScene.erase(2);     // the whole second scene is deleted
    EXPECT_EQ(Stored(m_settings), Hex("01 00 00 00 | 01 00 00 00 0A 00 00 00 01 01 01 01 00 00 00"
                                      "| 00 00 00 00 | 01 01 01 00"));
    EXPECT_FALSE(m_settings.IsModified());
    EXPECT_EQ(m_settings.GetColumnSettings().size(), 1u);
    EXPECT_TRUE(m_settings.GetBackgroundColors().empty());
}

TEST_F(PR_UserColorSettingsTest, ReadsCurrentAndOldLayouts)
{
    struct Case
    {
        int version;
        char const* bytes;
        Settings drawing;
        bool switches[4];
    };
    Case const cases[] = {
        {68,
         "01 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00 00 | 00 00 00 00 | 00 00 01 01",
         Column(42, 1, 2, 3),
         {false, false, true, true}},
        {32,
         "01 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00 00 | 00 00 00 00 | 01 00 01 00",
         Column(42, 1, 2, 3),
         {true, false, true, false}},
        // Before widths and switches were stored: the reset width and the
        // switches' first values.
        {31,
         "01 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 | 00 00 00 00",
         Column(60, 1, 2, 3),
         {true, true, true, false}},
        // A key read twice keeps the later values.
        {31,
         "02 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 | 01 00 00 00 0A 00 00 00 07 08 09"
         "| 00 00 00 00",
         Column(60, 7, 8, 9),
         {true, true, true, false}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        DB_MemFile memory;
        auto const bytes = Hex(c.bytes);
        memory.Write(bytes.data(), bytes.size());
        CPersistentStore in(&memory, false);
        in.SetFileVersion(c.version);
        PR_UserColorSettings settings;
        settings.m_showLevelNames = !c.switches[0];
        settings.m_showThumbnails = !c.switches[3];
        settings.SetAnimationSet(&m_project);
        settings.Load(in);
        EXPECT_EQ(memory.GetPos(), memory.GetLength());
        EXPECT_EQ(settings.GetColumnSettings().size(), 1u);
        EXPECT_EQ(settings.GetSettingForLevelObj(m_drawing), c.drawing);
        EXPECT_EQ(settings.m_showLevelNames, c.switches[0]);
        EXPECT_EQ(settings.m_showTimingAsBars, c.switches[1]);
        EXPECT_EQ(settings.m_showNotes, c.switches[2]);
        EXPECT_EQ(settings.m_showThumbnails, c.switches[3]);
    }
}

// Counts come from files: one that the remaining bytes cannot hold fails as a
// read past the end does, before anything is made for it.
TEST_F(PR_UserColorSettingsTest, HostileCountsFailOrReadNothing)
{
    struct Case
    {
        char const* bytes;
        bool throws;
    };
    Case const cases[] = {
        {"FF FF FF 7F | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00 00", true},
        {"02 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00 00", true},
        {"01 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00", true},
        {"01 00 00 00 | 01 00 00 00 0A 00 00 00 01 02 03 2A 00 00 00", true}, // no second map
        // A negative count holds no entries.
        {"FF FF FF FF | FF FF FF FF | 01 01 01 00", false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.bytes);
        DB_MemFile memory;
        auto const bytes = Hex(c.bytes);
        memory.Write(bytes.data(), bytes.size());
        CPersistentStore in(&memory, false);
        PR_UserColorSettings settings;
        if (c.throws)
            EXPECT_THROW(settings.Load(in), DB_Exception);
        else
        {
            EXPECT_NO_THROW(settings.Load(in));
            EXPECT_TRUE(settings.GetColumnSettings().empty());
            EXPECT_TRUE(settings.GetBackgroundColors().empty());
        }
    }
}

TEST_F(PR_UserColorSettingsTest, TravelsAsTypedObjectOfItsRegisteredId)
{
    EXPECT_EQ(DB_CheckRegisteredType(400), std::string());
    m_settings.SetSettingForLevelObj(m_peg, Column(33, 1, 2, 3));
    DB_MemFile memory;
    CPersistentStore out(&memory, false);
    out.StoreObject(&m_settings);
    ASSERT_GE(memory.GetLength(), 2u);
    EXPECT_EQ(memory.GetBuffer()[0], 0x90); // 400, little-endian
    EXPECT_EQ(memory.GetBuffer()[1], 0x01);

    CPersistentStore in(&memory, false);
    std::unique_ptr<CPersistentObjBase> read(in.LoadDynamic());
    auto* settings = dynamic_cast<PR_UserColorSettings*>(read.get());
    ASSERT_NE(settings, nullptr);
    settings->SetAnimationSet(&m_project);
    EXPECT_EQ(settings->GetSettingForLevelObj(m_peg), Column(33, 1, 2, 3));
}

} // namespace

} // namespace pr_user_color_settings_test
