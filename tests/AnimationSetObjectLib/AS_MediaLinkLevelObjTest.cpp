// Media link levels: media sequences placed, cut, shifted, merged and re-timed frame by frame, copied through
// a payload's stream, and stored with the project's media.

#include "AS_MediaLinkLevelObj.h"

#include "AS_DrawingLevelObj.h"
#include "ByteTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "MediaTestSupport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace as_media_link_level_obj_test
{

namespace
{
struct MediaLevelFixture : ::testing::Test
{
    MediaLevelFixture()
        : level(static_cast<AS_MediaLinkLevelObj*>(
              AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), DopeSheetLevelId(2001))))
    {
        level->SetMediaManager(&manager);
    }

    // "start-stop+offset" for every sequence.
    std::string Sequences() const
    {
        std::ostringstream text;
        for (AS_MediaSequence const& s : level->GetSequences())
            text << (text.tellp() ? " " : "") << s.GetStartFrame() << "-" << s.GetStopFrame() << "+"
                 << s.GetLinkOffset();
        return text.str();
    }

    // One-frame sequences of `media` showing the given media frames from frame `first` on.
    void Frames(AS_MediaObj* media, int first, std::initializer_list<int> shown)
    {
        for (int m : shown)
            level->SetCellName(media, m, first++, 1);
    }

    TestTemplateNode walk{UT_Id(1), "Local/Walk", 10};
    TestTemplateNode run{UT_Id(2), "Local/Run", 4};
    AS_MediaManager manager;
    std::unique_ptr<AS_MediaLinkLevelObj> level;
};
} // namespace

TEST_F(MediaLevelFixture, DroppedTemplateShowsTheWholeMedia)
{
    unsigned int length = 0;
    ASSERT_TRUE(level->DropMedia(walk, 5, 1, length));
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(Sequences(), "5-15+0");
    EXPECT_EQ(level->FirstFrame(), 5);
    EXPECT_EQ(level->LastFrame(), 14);
    EXPECT_EQ(level->Range(), 10);
    EXPECT_EQ(level->GetMediaSequenceUnderSeq(4, 1), nullptr);
    EXPECT_TRUE(level->IsEmpty(0, 4));
    int mediaFrame = 0;
    ASSERT_TRUE(level->GetCellFrameSequence(7, mediaFrame));
    EXPECT_EQ(mediaFrame, 3);
    UT_String name;
    EXPECT_TRUE(level->GetCellName(5, name));
    EXPECT_EQ(name, UT_String("Walk"));
    EXPECT_TRUE(level->GetCellName(6, name));
    EXPECT_EQ(name, UT_String("| 2"));

    // Overwriting where a sequence already shows drops nothing; overwriting before one stops at it.
    ASSERT_TRUE(level->DropMedia(run, 6, 2, length));
    EXPECT_EQ(length, 0u);
    ASSERT_TRUE(level->DropMedia(run, 3, 2, length));
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(Sequences(), "3-5+0 5-15+0");
    EXPECT_FALSE(level->DropMedia(run, 0, 3, length));

    // Moving the level's start moves every sequence; never before frame 0.
    level->SetFirstFrame(-4);
    EXPECT_EQ(Sequences(), "0-2+0 2-12+0");
}

TEST_F(MediaLevelFixture, DeletingCellsClosesOrKeepsTheGap)
{
    struct Case
    {
        bool close;
        char const* expected;
    };
    for (Case const& c : {Case{true, "5-8+0 8-13+5"}, Case{false, "5-8+0 10-15+5"}})
    {
        unsigned int length = 0;
        level = std::unique_ptr<AS_MediaLinkLevelObj>(static_cast<AS_MediaLinkLevelObj*>(
            AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), DopeSheetLevelId(2001))));
        level->SetMediaManager(&manager);
        ASSERT_TRUE(level->DropMedia(walk, 5, 1, length));
        level->DeleteCells(8, 2, c.close);
        EXPECT_EQ(Sequences(), c.expected) << c.close;
    }
    // Deleting a whole sequence removes it; inserting cells splits the one they fall into.
    level->DeleteCells(0, 9, true);
    EXPECT_EQ(Sequences(), "1-6+5");
    level->CreateCells(3, true, 2);
    EXPECT_EQ(Sequences(), "1-3+5 5-8+7");
    // The two pieces continue each other once the gap closes again.
    level->DeleteCells(3, 2, true);
    EXPECT_EQ(Sequences(), "1-6+5");
}

TEST_F(MediaLevelFixture, HeldMediaFramesAreExposuresThatRetime)
{
    AS_MediaObj* media = manager.FindOrAddTemplate(walk);
    Frames(media, 0, {3, 3, 4});
    unsigned int length = 0;
    ASSERT_TRUE(level->DropMedia(run, 3, 1, length));
    // The held media frame 3 runs on into frame 4 without a jump: one sequence.
    EXPECT_EQ(Sequences(), "0-1+3 1-3+3 3-7+0");
    int frame = 1;
    EXPECT_EQ(level->GetCurrentExposure(frame), 2);
    EXPECT_EQ(frame, 0);
    UT_String name;
    level->GetCellName(1, name);
    EXPECT_EQ(name, UT_String("| 4"));

    // Held three frames instead of two: the later sequences move on by one.
    int first = 0;
    int end = 0;
    level->SetTiming(0, 2, 3, first, end);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(end, 3);
    EXPECT_EQ(Sequences(), "0-1+3 1-2+3 2-4+3 4-8+0");
    std::vector<int> lengths;
    EXPECT_EQ(level->GetRangeTiming(0, 5, lengths), 6);
    EXPECT_EQ(lengths, (std::vector<int>{3, 1, 1, 1}));

    // Each media once in the name column, with every media frame.
    std::list<AS_MediaName> names;
    level->GetNameCol(names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front().m_name, UT_String("Walk"));
    EXPECT_EQ(names.front().m_parts.size(), 10u);
    EXPECT_EQ(names.back().m_media, manager.Find(UT_Id(2)));
}

TEST_F(MediaLevelFixture, CopiedRangesTravelThroughAPayloadStream)
{
    unsigned int length = 0;
    ASSERT_TRUE(level->DropMedia(walk, 5, 1, length));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        level->CreateSequence(store, 7, 5);
    }
    std::vector<unsigned char> const bytes = test_support::Bytes(memory);
    // One sequence, its media's own form, then relative start 0, relative stop 5 and offset 2.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(test_support::ToHex(std::vector<unsigned char>(bytes.end() - 12, bytes.end())),
              "00 00 00 00 05 00 00 00 02 00 00 00");

    auto target = std::unique_ptr<AS_MediaLinkLevelObj>(static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Other"), DopeSheetLevelId(2002))));
    target->SetMediaManager(&manager);
    DB_MemFile payload;
    test_support::Fill(payload, bytes);
    CPersistentStore store(&payload, true);
    ASSERT_TRUE(target->DropSequence(store, 20, 5, 1));
    ASSERT_EQ(target->GetSequences().size(), 1u);
    AS_MediaSequence const& dropped = target->GetSequences().front();
    EXPECT_EQ(dropped.GetStartFrame(), 20u);
    EXPECT_EQ(dropped.GetStopFrame(), 25u);
    EXPECT_EQ(dropped.GetLinkOffset(), 2u);
    EXPECT_EQ(dropped.GetMedia(), manager.Find(UT_Id(1)));
}

TEST_F(MediaLevelFixture, ProjectKeepsItsMediaWithTheLevels)
{
    auto project = scene_test::NewProject();
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    // A scene without a drawing level gets one when read; this one has its own.
    scene_test::AddVectorLevel(scene, "Walk");
    auto* clips = static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), scene.GetNextLevelId()));
    scene.AddLevel(clips, false);
    project->GetMediaManager()->SetMediaManager(&scene);
    project->GetMediaManager()->InsertTemplateNode(&walk);
    unsigned int length = 0;
    ASSERT_TRUE(clips->DropMedia(walk, 2, 1, length));
    ASSERT_TRUE(clips->DropMedia(walk, 20, 1, length));
    clips->SetRotationPivot(C3DPoint(1.0f, 2.0f, 0.0f));
    // Media nobody uses any more goes at save.
    project->GetMediaManager()->FindOrAddTemplate(run);

    std::vector<unsigned char> const bytes = scene_test::StoreProject(*project, true);
    EXPECT_EQ(project->GetMediaManager()->Size(), 1u);
    auto read = scene_test::LoadProject(bytes, true);
    AS_MediaLinkLevelObj* loaded = nullptr;
    for (auto const& element : read->GetDopeSheetOrder().front()->GetLevelList())
        loaded = loaded ? loaded : dynamic_cast<AS_MediaLinkLevelObj*>(element.GetLevel());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetSequences().size(), 2u);
    EXPECT_EQ(loaded->GetMediaManager(), read->GetMediaManager());
    ASSERT_EQ(read->GetMediaManager()->Size(), 1u);
    // Both sequences show the one media of the project.
    EXPECT_EQ(loaded->GetSequences()[0].GetMedia(), read->GetMediaManager()->Begin()->get());
    EXPECT_EQ(loaded->GetSequences()[1].GetMedia(), read->GetMediaManager()->Begin()->get());
    EXPECT_EQ(loaded->GetRotationPivot(), C3DPoint(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(test_support::ToHex(scene_test::StoreProject(*read, true)), test_support::ToHex(bytes));
}

TEST_F(MediaLevelFixture, DamagedSequencesAreRefused)
{
    unsigned int length = 0;
    ASSERT_TRUE(level->DropMedia(walk, 5, 1, length));
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        level->StoreWithoutCommon(store);
    }
    std::vector<unsigned char> const good = test_support::Bytes(memory);
    auto reread = [](std::vector<unsigned char> const& bytes)
    {
        AS_MediaLinkLevelObj read;
        DB_MemFile stored;
        test_support::Fill(stored, bytes);
        CPersistentStore store(&stored, true);
        return test_support::FailureOf([&] { read.LoadWithoutCommon(store); });
    };
    EXPECT_EQ(reread(good), "(no exception)") << test_support::ToHex(good);

    // The sequence count follows the element's stored part; find it by its value 1 before start 5, stop 15.
    std::vector<unsigned char> const pattern = test_support::Hex("01 00 00 00 05 00 00 00 0F 00 00 00");
    auto const at = std::search(good.begin(), good.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, good.end());
    std::size_t const count = static_cast<std::size_t>(at - good.begin());

    std::vector<unsigned char> huge = good;
    huge[count + 3] = 0x40; // a count of a billion sequences in a few bytes
    EXPECT_NE(reread(huge), "(no exception)");
    std::vector<unsigned char> backwards = good;
    backwards[count + 8] = 0x02; // stop 2 before start 5
    EXPECT_NE(reread(backwards).find("[E1026]"), std::string::npos);
}

} // namespace as_media_link_level_obj_test
