#pragma once
// The lip-sync driver: decodes the sound of each target in blocks of 16 s and writes one mouth-shape code
// per scene frame. A target is one sound cell behind a small interface, so the driver needs no sound model.

#include <memory>
#include <vector>

class SE_SoundConverterProgressIntrf;

// Delivers what a cell plays as 8000 Hz, 16-bit, one channel.
class LS_SampleSource
{
public:
    virtual ~LS_SampleSource() = default;
    // Fills up to count samples; count receives the number delivered. false at the end of the sound.
    virtual bool FillNextBuffer(short* buffer, unsigned long& count) = 0;
};

class LS_LipSyncTarget
{
public:
    virtual ~LS_LipSyncTarget() = default;
    virtual bool HasSound() const = 0;
    // Seconds the cell plays: (clip end - clip start) x loop count; only sizes the progress range.
    virtual double PlayedSeconds() const = 0;
    // The samples of the cell; may throw, which skips the cell.
    virtual std::unique_ptr<LS_SampleSource> OpenSamples() = 0;
    virtual long GetStartFrame() const = 0;
    // The frames the cell covers; negative when unknown. The recogniser's last feature frame ends up to
    // 25 ms before the sound does, so the cell's last frames may get no code of their own.
    virtual long FrameCount() const { return -1; }
    virtual void ClearLipSync(bool start) = 0;
    virtual void SetLipSyncInfo(long frame, int code, bool invalidate) = 0;
};

class LS_LipSyncDriver
{
public:
    enum Result
    {
        eDone,
        eCancelled,
        eEngineFailed, // the engine stopped; its message was shown
        eRefused       // another run is in progress
    };

    static Result Run(std::vector<LS_LipSyncTarget*>& targets, double frameRate,
                      SE_SoundConverterProgressIntrf* progress);
    static bool IsRunning();

    // Samples in one block (16 s at 8000 Hz).
    static constexpr unsigned long kBlockSamples = 128000;
};
