// Media links of a Flash export: a media object becomes a sprite only when it is shown more than once, and
// one without palettes is not exported.

#include "FL_ExportMedia.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "FL_FlashExport.h"
#include "FL_SizeReporter.h"
#include "GuiTestApplication.h"
#include "SceneTestSupport.h"
#include "flaFrame.h"
#include "flaMatrix.h"

#include <gtest/gtest.h>

#include <memory>

class FL_ExportMediaTest : public testing::Test
{
protected:
    FL_ExportMediaTest()
        : m_project(scene_test::NewProject()),
          m_export(false, 24, 320, 240, false, true, false, 80, false, false,
                   *m_project->GetMainPaletteList(), m_project->GetCurrentDopeSheet()->GetDopeSheetId(),
                   nullptr, nullptr),
          m_media(m_export, m_reporter)
    {
        test_support::GuiTestApplication();
    }

    std::unique_ptr<AS_MediaLinkLevelObj> Link(AS_MediaLinkLevelObj::SequenceList const& sequences)
    {
        std::unique_ptr<AS_MediaLinkLevelObj> level(static_cast<AS_MediaLinkLevelObj*>(
            AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), DopeSheetLevelId(++m_nextId))));
        level->SetSequences(sequences);
        return level;
    }

    void Walk(AS_MediaLinkLevelObj& level, unsigned int frames)
    {
        for (unsigned int f = 0; f < frames; ++f)
            m_media.AddToSeenMediaLinkLevels(&level, f);
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    FL_SizeReporter m_reporter;
    FL_FlashExport m_export;
    FL_ExportMedia m_media;
    int m_nextId = 100;
};

TEST_F(FL_ExportMediaTest, AMediaShownOnceIsNoSpriteShownTwiceItIs)
{
    AS_MediaObj* media = new AS_MediaObj();
    std::unique_ptr<AS_MediaLinkLevelObj> once = Link({AS_MediaSequence(media, 0, 20, 0)});
    Walk(*once, 20);
    EXPECT_EQ(m_media.GetSeenCount(media), 1);
    EXPECT_FALSE(m_media.CanBeExportedAsSprite(once.get(), 5));

    // The same media again after a gap: entered twice.
    AS_MediaObj* other = new AS_MediaObj();
    std::unique_ptr<AS_MediaLinkLevelObj> twice =
        Link({AS_MediaSequence(other, 0, 8, 0), AS_MediaSequence(other, 12, 20, 0)});
    Walk(*twice, 20);
    EXPECT_EQ(m_media.GetSeenCount(other), 2);
    EXPECT_TRUE(m_media.CanBeExportedAsSprite(twice.get(), 14));
    // No sequence under the frame: nothing to show.
    EXPECT_FALSE(m_media.CanBeExportedAsSprite(twice.get(), 10));

    // A second level showing the first media makes it a sprite too.
    std::unique_ptr<AS_MediaLinkLevelObj> again = Link({AS_MediaSequence(media, 0, 20, 0)});
    m_media.AddToSeenMediaLinkLevels(again.get(), 0);
    EXPECT_EQ(m_media.GetSeenCount(media), 2);
    EXPECT_TRUE(m_media.CanBeExportedAsSprite(once.get(), 5));
}

TEST_F(FL_ExportMediaTest, AMediaWithoutPalettesIsNotExported)
{
    AS_MediaObj* media = new AS_MediaObj();
    std::unique_ptr<AS_MediaLinkLevelObj> link =
        Link({AS_MediaSequence(media, 0, 4, 0), AS_MediaSequence(media, 6, 10, 0)});
    Walk(*link, 10);
    flaFrame frame(320, 4.0 / 3.0);
    float const offsets[4] = {};
    float const factors[4] = {1, 1, 1, 1};
    FL_Info const info(offsets, factors, VS_Matrix::CreateIdentity(), nullptr, AS_DopeSheetId(), 2, 0,
                       new FL_Info::LevelList, nullptr);
    m_media.ExportLevelAsSprite(frame, 2, info, 1, *link, 0, flaMatrix());
    EXPECT_EQ(frame.GetCharacterCount(), 0);
    EXPECT_EQ(m_reporter.GetItemCount(), 1u);
}
