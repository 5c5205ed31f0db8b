#pragma once
// The movie export settings that the settings window edits, read from and written to the component's
// settings atoms: 'vide'/'sptl' (codec type, depth, spatial quality), 'vide'/'tprl' (frame rate, key frame
// rate), 'vide'/'wdth' and 'hegt' (16.16 sizes), 'soun'/'ssrt' and 'sscc' (rate, channels) and the root
// 'enso' (sound on). Atoms missing or too short are left out on reading and not made on writing.

#include "MMX_MovieExport.h"
#include "QT_Handle.h"

#include <vector>

struct EX_MovieSettings
{
    struct Codec
    {
        OSType type;
        char const* name;
    };

    bool hasSpatial = false;
    OSType codecType = 0;
    int depth = 24;            // 0 best, 24, 32
    std::uint32_t quality = 0; // 0 .. 0x400
    bool hasTemporal = false;
    int frameRate = 24;   // frames per second, 1 .. 120
    int keyFrameRate = 0; // 0: no forced key frames
    bool hasSize = false;
    int width = 0;
    int height = 0;
    bool hasSound = false; // the component writes sound at all
    bool soundOn = true;
    int soundRate = 44100;
    int soundChannels = 2;

    static EX_MovieSettings Read(QT_AtomContainer const& settings);
    // Writes every value into the atoms that exist, clamped to the ranges above.
    void Write(QT_AtomContainer& settings) const;
    // The codecs the component of a format writes, in the order the window offers them.
    static std::vector<Codec> CodecsFor(OSType subtype);
};
