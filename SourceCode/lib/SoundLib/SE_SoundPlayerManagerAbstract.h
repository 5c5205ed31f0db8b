#pragma once
// Plays sound buffers: one player per buffer, started and stopped by buffer. The multimedia services register
// the implementation; the model fixes only its calls.

#include "UT_String.h"

class SE_SoundBufferIntrf;

// A player the manager made; it reports the end of its playing to the manager.
class SE_SoundPlayerIntrf
{
public:
    SE_SoundPlayerIntrf() = default;
    SE_SoundPlayerIntrf(SE_SoundPlayerIntrf const&) = delete;
    SE_SoundPlayerIntrf& operator=(SE_SoundPlayerIntrf const&) = delete;
    virtual ~SE_SoundPlayerIntrf();
};

class SE_SoundPlayerManagerAbstract
{
public:
    SE_SoundPlayerManagerAbstract() = default;
    SE_SoundPlayerManagerAbstract(SE_SoundPlayerManagerAbstract const&) = delete;
    SE_SoundPlayerManagerAbstract& operator=(SE_SoundPlayerManagerAbstract const&) = delete;
    virtual ~SE_SoundPlayerManagerAbstract();

    virtual void PlayerStart(SE_SoundBufferIntrf* buffer, float seconds) = 0;
    // At most frameCount frames of the element (-1: to its end) at framesPerSecond.
    virtual void PlayerStart(SE_SoundBufferIntrf* buffer, int frameCount, int framesPerSecond,
                             float seconds) = 0;
    virtual void PlayerStop(SE_SoundBufferIntrf* buffer) = 0;
    // Seconds; -1 when the buffer has no player.
    virtual float PlayerGetCurrentTime(SE_SoundBufferIntrf* buffer) = 0;
    virtual bool PlayerIsPlaying(SE_SoundBufferIntrf* buffer) = 0;
    // Stops every sound that is playing.
    virtual void PlayerStopAll() = 0;
    virtual void NotifSoundStopped(SE_SoundPlayerIntrf* player) = 0;
    virtual bool IsFormatSupported(UT_String const& extension) = 0;

    static SE_SoundPlayerManagerAbstract* m_impl;
};
