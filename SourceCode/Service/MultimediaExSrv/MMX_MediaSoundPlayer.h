#pragma once
// Plays the sound under a selection of movie-clip cells for as long as the selection lasts: the clips of the
// movie clip's own scene are mixed and played from the selection's top frame, and a timer stops the player
// at the selection's end.

#include "AS_CellIterator.h"
#include "AS_SoundLevel.h"

#include <QObject>
#include <QTimer>

#include <memory>

class MMX_SoundPlayer;

// The media sequence a movie-clip cell shows: the scene its sound comes from and where it lies in the
// exposure sheet it is placed in (from its first frame to its end, the frame after its last).
struct MMX_MediaSequence
{
    CDopeSheetObj* scene = nullptr;
    AS_SPCompositionOrder* order = nullptr;
    int startFrame = 0;
    int endFrame = 0;
};

// Finds the media sequence under the current frame of the movie-clip level an iterator stands on; the
// movie-clip levels answer it.
class MMX_MediaSequenceFinder
{
public:
    virtual ~MMX_MediaSequenceFinder() = default;
    virtual bool GetMediaSequenceUnder(AS_CellIterator const& it, MMX_MediaSequence& sequence) = 0;
};

// The finder of the program: the media link level at the iterator's current level answers with the sequence
// under the current frame, whose media's private scene holds the sound.
class MMX_MediaLinkSequenceFinder : public MMX_MediaSequenceFinder
{
public:
    bool GetMediaSequenceUnder(AS_CellIterator const& it, MMX_MediaSequence& sequence) override;
};

class MMX_MediaSoundPlayer : public QObject
{
public:
    // Over the media link levels of the program.
    explicit MMX_MediaSoundPlayer(AS_CellIterator const& it);
    // The finder is borrowed; without one nothing is ever played.
    MMX_MediaSoundPlayer(AS_CellIterator const& it, MMX_MediaSequenceFinder* finder);
    ~MMX_MediaSoundPlayer() override;

    // Nothing when a player exists, no sequence lies under the selection or it has no sound. Failures to
    // open the output leave no player.
    void PlayMedia(int framesPerSecond);
    void StopMedia();
    // Stops the player once it ended or passed the stop time.
    void OnTimeout();

    bool IsPlaying() const { return m_player != nullptr; }
    float GetStopTime() const { return m_stopTime; }
    AS_SoundCol const& GetClips() const { return m_clips; }
    MMX_SoundPlayer* GetPlayer() const { return m_player.get(); }

    static constexpr int kTimerInterval = 50;

private:
    AS_CellIterator m_it;
    MMX_MediaLinkSequenceFinder m_mediaLinks;
    MMX_MediaSequenceFinder* m_finder;
    AS_SoundCol m_clips;
    std::unique_ptr<MMX_SoundPlayer> m_player;
    float m_stopTime = 0.0f;
    QTimer m_timer;
};
