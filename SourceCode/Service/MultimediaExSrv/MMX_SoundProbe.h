#pragma once
// The sound back end's own console output. While PortAudio looks for devices and opens a stream, ALSA, JACK
// and the sound servers write their complaints (no card, no server to connect to) straight to the standard
// error stream: that is not the program speaking, and a run without a sound device would print them. While a
// probe stands, the standard error stream goes to a private buffer; what the back end wrote is traced in the
// library's category, once a run, and the program tells the user in its own words ("No sound device
// detected.") where sound was needed.
//
// At most the first few kilobytes are kept. The buffer is this process's alone: a program started while a
// probe stands gets the real standard error.
//
// Probes are serialised; a probe inside a probe leaves the outer one to collect.
#include <string>

class MMX_SoundProbe
{
public:
    MMX_SoundProbe();
    ~MMX_SoundProbe();
    MMX_SoundProbe(MMX_SoundProbe const&) = delete;
    MMX_SoundProbe& operator=(MMX_SoundProbe const&) = delete;

    // What the back end wrote during the latest probes of this run, the first few kilobytes of each (tests).
    static std::string WrittenForTesting();

private:
    int m_buffer = -1;
    int m_saved = -1;
    bool m_outer = false;
};
