#pragma once
// One stream of 16-bit samples on the default input or output device, for recording takes and playing them
// back. The program's stream is PortAudio's; tests put one of their own here and call its callback.

#include <QString>

#include <memory>

class ST_AudioStream
{
public:
    // Runs on the device's thread: input holds frames recorded (null when the device had none), output takes
    // frames to play (null for an input stream). 0 to go on, 1 to stop.
    using Callback = int (*)(void const* input, void* output, unsigned long frames, void* user);

    enum Direction
    {
        eInput,
        eOutput
    };

    virtual ~ST_AudioStream();

    // Opens and starts a stream on the default device of that direction. On failure: false, error holds the
    // device layer's text, noDevice whether no such device exists, and no stream stays open.
    virtual bool Start(Direction direction, int channels, int sampleRate, Callback callback, void* user,
                       QString& error, bool& noDevice) = 0;
    // True when no stream is open or it closed cleanly; otherwise false with the device layer's text.
    virtual bool Close(QString& error) = 0;
    virtual bool IsOpen() const = 0;

    // Frames the device asks for or delivers per callback.
    static constexpr unsigned long kFramesPerBuffer = 1024;

    // A stream on PortAudio's default devices; the library is initialised on the first Start.
    static std::unique_ptr<ST_AudioStream> PortAudio();
};
