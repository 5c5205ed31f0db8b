#pragma once
// What the sound editors need of the multimedia layer, which lies above them: players over one clip or over
// a level's clips, the recorder of takes, the import filter and the silent preview movie. The multimedia
// services register the implementation at start-up; without it the editors play, record and import nothing.

#include "UT_String.h"

#include <QString>

#include <memory>
#include <vector>

class QObject;
class SE_SoundBufferIntrf;

// A player over one source of samples, owned by whoever asked for it.
class SE_MediaSoundPlayerIntrf
{
public:
    SE_MediaSoundPlayerIntrf() = default;
    SE_MediaSoundPlayerIntrf(SE_MediaSoundPlayerIntrf const&) = delete;
    SE_MediaSoundPlayerIntrf& operator=(SE_MediaSoundPlayerIntrf const&) = delete;
    virtual ~SE_MediaSoundPlayerIntrf();

    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Ignored while playing or scrubbing.
    virtual void Seek(float seconds) = 0;
    // Seconds since the start of the source; -1 when not playing.
    virtual float GetCurrentPlayTime() = 0;
    virtual void StartScrubbing(float startSeconds, float grainSeconds) = 0;
    virtual void DoScrubbing(float seconds) = 0;
    virtual void StopScrubbing() = 0;
    virtual void StartFrameMode() = 0;
    virtual void StopFrameMode() = 0;
    // One frame's worth of sound; 0 when nothing came.
    virtual int DoFrameMode(int frame, float framesPerSecond) = 0;
    // Frames of sound the source holds, at the player's rate.
    virtual unsigned long GetSampleCount() const = 0;
};

// One clip of a level as the level player mixes it: the buffer placed on [startFrame, stopFrame).
struct SE_MediaSoundClip
{
    SE_SoundBufferIntrf* buffer = nullptr;
    int startFrame = 0;
    int stopFrame = 0;
};

// Takes recorded from the default input; one take at a time.
class SE_SoundRecorderIntrf
{
public:
    SE_SoundRecorderIntrf() = default;
    SE_SoundRecorderIntrf(SE_SoundRecorderIntrf const&) = delete;
    SE_SoundRecorderIntrf& operator=(SE_SoundRecorderIntrf const&) = delete;
    virtual ~SE_SoundRecorderIntrf();

    // Clears the take.
    virtual void Init() = 0;
    virtual bool startRecording() = 0;
    virtual bool closeStream() = 0;
    // Samples in the take; 0 when nothing was recorded.
    virtual std::size_t GetRecordingSize() const = 0;
    // Plays the take; at its end an event is posted to receiver. False when it cannot start.
    virtual bool startPlaying(QObject* receiver) = 0;
    // Writes the take as a WAV file of its own and answers its path; empty on failure.
    virtual QString saveRecordingToFile(int id) = 0;
};

// The pictures of a movie file, decoded one after the other.
class SE_MovieFramesIntrf
{
public:
    SE_MovieFramesIntrf() = default;
    SE_MovieFramesIntrf(SE_MovieFramesIntrf const&) = delete;
    SE_MovieFramesIntrf& operator=(SE_MovieFramesIntrf const&) = delete;
    virtual ~SE_MovieFramesIntrf();

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // The next picture, rows of width × 4 bytes RGBA, and the second at which it begins; false at the end.
    virtual bool NextImage(double& time, std::vector<unsigned char>& rgba) = 0;
};

class SE_MediaSoundServices
{
public:
    SE_MediaSoundServices() = default;
    SE_MediaSoundServices(SE_MediaSoundServices const&) = delete;
    SE_MediaSoundServices& operator=(SE_MediaSoundServices const&) = delete;
    virtual ~SE_MediaSoundServices();

    // The clip as the editor plays it (its stretch, loops, volume and envelope, not limited by frames); null
    // when the sound cannot be decoded or no output opens.
    virtual std::unique_ptr<SE_MediaSoundPlayerIntrf>
    CreateBufferPlayer(SE_SoundBufferIntrf const* buffer) = 0;
    // The clips mixed as the scene plays them from frame 0, up to stopFrame; null when no output opens.
    virtual std::unique_ptr<SE_MediaSoundPlayerIntrf>
    CreateTrackPlayer(std::vector<SE_MediaSoundClip> const& clips, int frameRate, int stopFrame) = 0;
    // False, after telling the user, when sound cannot be decoded at all.
    virtual bool InitializeImport() = 0;
    // The open-dialog filter of the sound files that can be imported.
    virtual UT_String GetImportFilter() = 0;
    // The pictures of a movie file; null when it cannot be read.
    virtual std::unique_ptr<SE_MovieFramesIntrf> OpenMovie(QString const& path) = 0;
    // The program's one recorder of takes.
    virtual SE_SoundRecorderIntrf* GetRecorder() = 0;

    static SE_MediaSoundServices* m_impl;
};
