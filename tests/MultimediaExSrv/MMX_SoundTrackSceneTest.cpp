// The sound of exported scenes and of movie-clip selections, collected from real sound levels.

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_SceneExportIterator.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GuiTestApplication.h"
#include "MMX_SoundTrackExporter.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace mmx_sound_track_scene_test
{

using namespace sound_test;

namespace
{
// A scene of sound levels, each one cell over a short written sound.
class SoundScene
{
public:
    explicit SoundScene(int id)
    {
        test_support::GuiTestApplication();
        m_scene.Initialize(AS_DopeSheetId(id), UT_String("Scene"), nullptr);
    }
    AS_SoundLevel* Add(char const* name, unsigned start, unsigned stop, bool streamed = true,
                       bool visible = true)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), m_scene.GetNextLevelId());
        SE_SoundBufferDesc desc;
        desc.m_startFrame = start;
        desc.m_stopFrame = stop;
        desc.m_stopTime = static_cast<float>(stop - start) / 24.0f;
        level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(
            WrittenWav(name, 22050, 22050, [](unsigned long) { return short(1000); }), desc)));
        level->SetStreamed(streamed);
        EXPECT_TRUE(m_scene.AddLevel(level, false));
        AS_SPCompositionOrder* order = m_scene.GetSPCompositionOrder();
        order->SetLevelVisible(order->GetIdxFromLevelId(level->GetLevelId()), visible);
        return level;
    }
    // An iterator over the whole scene whose selection covers frames top to bottom.
    AS_CellIterator Range(int top, int bottom)
    {
        AS_CellIterator it(&m_scene, m_scene.GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, top, 0, bottom,
                        m_scene.GetSPCompositionOrder()->GetSize() - 1);
        return it;
    }
    CDopeSheetObj m_scene;
};

using Placed = std::vector<std::tuple<std::string, int, int>>;

Placed Placements(AS_SoundCol const& track)
{
    Placed placed;
    for (AS_SoundColElem const& e : track)
        placed.emplace_back(e.m_buffer->GetSoundName().utf8(), e.m_offset + e.m_startFrame,
                            e.m_offset + e.m_stopFrame);
    std::sort(placed.begin(), placed.end());
    return placed;
}
} // namespace

TEST(MMX_SoundTrackScenes, ExportedScenesFollowOneAnotherWithTheirVisibleStreamedSound)
{
    SoundScene first(1);
    first.Add("inside.wav", 12, 15);
    first.Add("endsAtTop.wav", 0, 10);
    first.Add("spans.wav", 5, 25);
    first.Add("muted.wav", 12, 15, false);
    first.Add("hidden.wav", 12, 15, true, false);
    SoundScene second(2);
    second.Add("second.wav", 0, 5);
    second.Add("late.wav", 28, 40);

    AS_SoundCol track;
    track.push_back(AS_SoundColElem(nullptr)); // emptied first
    MMX_SoundTrackExporter::DoExport({first.Range(10, 19), second.Range(0, 29)}, track);
    // The first scene shifts by -10, the second by +10: right after the first scene's ten frames.
    EXPECT_EQ(
        Placements(track),
        (Placed{{"inside.wav", 2, 5}, {"late.wav", 38, 50}, {"second.wav", 10, 15}, {"spans.wav", -5, 15}}));

    // The mixers take the same placements.
    MMX_SoundClips const clips = MMX_ToSoundClips(track);
    ASSERT_EQ(clips.size(), track.size());
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        EXPECT_EQ(clips[i].TrackStart(), track[i].m_offset + track[i].m_startFrame);
        EXPECT_EQ(clips[i].TrackEnd(), track[i].m_offset + track[i].m_stopFrame);
        EXPECT_EQ(clips[i].buffer, track[i].m_buffer);
    }
}

TEST(MMX_SoundTrackScenes, AnExportOfTheWholeProjectPlacesEachVisibleScenesSoundAfterThePreviousScene)
{
    scene_test::SceneFixture const fixture;
    SoundFolder const folder;
    ASSERT_TRUE(folder.IsValid());
    QString const mp3 = folder.Encoded("voice.mp3", 0.5, 22050, "libmp3lame");
    QString const m4a = folder.Encoded("music.m4a", 0.5, 22050, "aac");
    ASSERT_FALSE(mp3.isEmpty() || m4a.isEmpty());

    auto project = scene_test::NewProject();
    CDopeSheetObj* first = project->GetCurrentDopeSheet();
    CDopeSheetObj* hidden = scene_test::AddScene(*project, "Hidden");
    CDopeSheetObj* last = scene_test::AddScene(*project, "Last");
    auto sound = [](CDopeSheetObj& scene, QString const& path, char const* name, long frame)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene.GetNextLevelId());
        ASSERT_GE(level->Import(Imported(path, QString(name)), frame), 0);
        ASSERT_TRUE(scene.AddLevel(level, false));
    };
    for (CDopeSheetObj* scene : {first, hidden, last})
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Picture");
        level->SetCellDrawingId(level->CreateDrawing(), 0, 30);
    }
    sound(*first, mp3, "voice.mp3", 4);
    sound(*hidden, mp3, "voice.mp3", 0);
    sound(*last, m4a, "music.m4a", 2);
    hidden->SetVisible(false);

    AS_SceneExportIterator exported;
    exported.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
    AS_SoundCol track;
    MMX_SoundTrackExporter::DoExport(exported, track);
    // Half a second is twelve frames at 24 fps, and one more for what the encoders pad; the last scene
    // follows the first one's thirty frames.
    EXPECT_EQ(Placements(track), (Placed{{"music.m4a", 32, 45}, {"voice.mp3", 4, 17}}));
    // The export walked a copy: the caller's iterator still starts from the first scene.
    AS_CellIterator it;
    ASSERT_TRUE(exported.GetNextIterator(it));
    EXPECT_EQ(it.GetDopeSheet(), first);
}

} // namespace mmx_sound_track_scene_test
