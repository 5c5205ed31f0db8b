#pragma once
// The sound of the movie clips under a selection of cells, played for as long as the selection lasts. The
// multimedia services, which lie above the scene model, register the maker at start-up; without it nothing
// plays.

#include <memory>

class AS_CellIterator;

class AS_MediaSoundPlayback
{
public:
    AS_MediaSoundPlayback() = default;
    AS_MediaSoundPlayback(AS_MediaSoundPlayback const&) = delete;
    AS_MediaSoundPlayback& operator=(AS_MediaSoundPlayback const&) = delete;
    virtual ~AS_MediaSoundPlayback();

    virtual void PlayMedia(int framesPerSecond) = 0;
    virtual void StopMedia() = 0;
    virtual bool IsPlaying() const = 0;
};

class AS_MediaSoundPlaybackFactory
{
public:
    AS_MediaSoundPlaybackFactory() = default;
    AS_MediaSoundPlaybackFactory(AS_MediaSoundPlaybackFactory const&) = delete;
    AS_MediaSoundPlaybackFactory& operator=(AS_MediaSoundPlaybackFactory const&) = delete;
    virtual ~AS_MediaSoundPlaybackFactory();

    // A player over a copy of the iterator's selection, not yet playing.
    virtual std::unique_ptr<AS_MediaSoundPlayback> Create(AS_CellIterator const& iterator) = 0;

    static AS_MediaSoundPlaybackFactory* m_impl;
};
