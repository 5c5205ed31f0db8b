// Movie-clip cells in the exposure sheet: the sound of the clips under the selection plays through the player
// the multimedia services register (a recording stand-in here: this program links no sound output), one
// player at a time; a clip cell whose media does not load is a plain background square.
#include "AS_CellIteratorObservable.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ThumbnailMakers.h"
#include "SheetFixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace media_test
{

using sheet_test::Sheet;

struct Calls
{
    int made = 0;
    int stopped = 0;
    int destroyed = 0;
    std::vector<int> rates;
    int top = -1;
    int bottom = -1;
};

class RecordingPlayback : public AS_MediaSoundPlayback
{
public:
    explicit RecordingPlayback(Calls& calls) : m_calls(calls) {}
    ~RecordingPlayback() override { ++m_calls.destroyed; }
    void PlayMedia(int framesPerSecond) override
    {
        m_calls.rates.push_back(framesPerSecond);
        m_playing = true;
    }
    void StopMedia() override
    {
        ++m_calls.stopped;
        m_playing = false;
    }
    bool IsPlaying() const override { return m_playing; }

private:
    Calls& m_calls;
    bool m_playing = false;
};

class RecordingFactory : public AS_MediaSoundPlaybackFactory
{
public:
    RecordingFactory() { AS_MediaSoundPlaybackFactory::m_impl = this; }
    ~RecordingFactory() override { AS_MediaSoundPlaybackFactory::m_impl = nullptr; }
    RecordingFactory(RecordingFactory const&) = delete;
    RecordingFactory& operator=(RecordingFactory const&) = delete;
    std::unique_ptr<AS_MediaSoundPlayback> Create(AS_CellIterator const& iterator) override
    {
        ++calls.made;
        calls.top = iterator.GetTopFrame();
        calls.bottom = iterator.GetBottomFrame();
        return std::make_unique<RecordingPlayback>(calls);
    }
    Calls calls;
};

TEST(DopeSheetMediaTest, OneMediaPlayerAtATimeOverTheSelectionAtTheSoundRate)
{
    Sheet sheet(1);
    auto const view = std::make_unique<CDopeSheetView>(nullptr);
    DS_DopeSheetViewImpl& controller = *view->GetController();
    RecordingFactory factory;
    sheet.Select(0, 3, 7);
    controller.PlayMediaSoundPlayer();
    ASSERT_NE(controller.GetMediaSoundPlayer(), nullptr);
    EXPECT_TRUE(controller.GetMediaSoundPlayer()->IsPlaying());
    EXPECT_EQ(3, factory.calls.top);
    EXPECT_EQ(7, factory.calls.bottom);
    EXPECT_EQ(std::vector<int>{AS_SoundLevel::GetFrameRate()}, factory.calls.rates);
    // Playing again first stops and drops the player that runs.
    controller.PlayMediaSoundPlayer();
    EXPECT_EQ(2, factory.calls.made);
    EXPECT_EQ(1, factory.calls.stopped);
    EXPECT_EQ(1, factory.calls.destroyed);
    controller.StopMediaSoundPlayer();
    EXPECT_EQ(nullptr, controller.GetMediaSoundPlayer());
    EXPECT_EQ(2, factory.calls.stopped);
    EXPECT_EQ(2, factory.calls.destroyed);
    controller.StopMediaSoundPlayer();
    EXPECT_EQ(2, factory.calls.stopped);
    // The window going away stops a player that still runs.
    controller.PlayMediaSoundPlayer();
    EXPECT_EQ(3, factory.calls.made);
}

TEST(DopeSheetMediaTest, ThePlayerOutlivesNoWindowAndNothingPlaysWithoutTheServices)
{
    Sheet sheet(1);
    RecordingFactory factory;
    {
        auto const view = std::make_unique<CDopeSheetView>(nullptr);
        sheet.Select(0, 0, 0);
        view->GetController()->PlayMediaSoundPlayer();
    }
    EXPECT_EQ(1, factory.calls.stopped);
    EXPECT_EQ(1, factory.calls.destroyed);
    AS_MediaSoundPlaybackFactory::m_impl = nullptr;
    auto const view = std::make_unique<CDopeSheetView>(nullptr);
    view->GetController()->PlayMediaSoundPlayer();
    EXPECT_EQ(nullptr, view->GetController()->GetMediaSoundPlayer());
    AS_MediaSoundPlaybackFactory::m_impl = &factory;
}

TEST(DopeSheetMediaTest, AClipCellThatDoesNotLoadIsAPlainBackgroundSquare)
{
    Sheet sheet(0);
    AS_MediaManager manager;
    auto* const level = static_cast<AS_MediaLinkLevelObj*>(
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Clips"), sheet.scene->GetNextLevelId()));
    ASSERT_TRUE(sheet.scene->AddLevel(level, false));
    level->SetMediaManager(&manager);
    // A clip of a media object with no template behind it: it never loads.
    AS_MediaLinkLevelObj::SequenceList sequences;
    sequences.emplace_back(new AS_MediaObj, 2, 6, 0);
    level->SetSequences(sequences);
    unsigned long const background = 0x00336699; // 0x00BBGGRR
    for (int frame : {0, 3, 9})
    {
        QImage const picture = DS_MediaThumbnailMgr::GetPixmap(level, frame, background).toImage();
        ASSERT_EQ(QSize(50, 50), picture.size()) << frame;
        for (QPoint const at : {QPoint(0, 0), QPoint(25, 25), QPoint(49, 49)})
            EXPECT_EQ(qRgb(0x99, 0x66, 0x33), picture.pixel(at) | 0xFF000000u) << frame;
    }
}

} // namespace media_test
