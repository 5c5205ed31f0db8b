#pragma once
// Where a player's buffers go: a device that plays queued 16-bit stereo frames at 22050 Hz and reports when
// it is done with each. The program's one output is a PortAudio stream; tests put a sink of their own here.

#include <QString>

#include <functional>
#include <memory>

class MMX_SoundOutput
{
public:
    using DoneCallback = std::function<void(int slot)>;

    virtual ~MMX_SoundOutput();

    // Called (possibly from the device's own thread) when the buffer of a slot has been played.
    virtual void SetDoneCallback(DoneCallback done) = 0;
    // Plays count frames after what is queued; the frames stay valid until the slot is reported done.
    virtual void Queue(int slot, short const* frames, unsigned long count) = 0;
    // Drops whatever is queued at once, without reporting it done.
    virtual void Silence() = 0;

    // The output players open: PortAudio's default device, or what tests installed. Throws QT_Exception when
    // no output can be opened.
    static std::unique_ptr<MMX_SoundOutput> Open();
    // Tests replace the device; an empty function restores it.
    static void SetFactoryForTesting(std::function<std::unique_ptr<MMX_SoundOutput>()> factory);
    // A PortAudio stream on the default output device. The first failure of a run is also told to the user,
    // in the status bar, since playback then goes on without sound.
    static std::unique_ptr<MMX_SoundOutput> OpenPortAudio();
    // What the user is told when no output opens, for a PortAudio error code.
    static QString UnplayableText(int error);
    // Tests start a run afresh: the next failure is told again.
    static void RearmUnplayableNoticeForTesting();

private:
    static void ReportUnplayable(int error);
};
