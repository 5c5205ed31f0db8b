#pragma once
// Scan lines as SANE sends them (grey or RGB, one or three frames, 1, 8 or 16 bits a sample) written into the
// rows of a pixel sink. The line layout comes from the device and is checked before any byte is read.
#include <sane/sane.h>

#include <cstddef>

class IMAIC_ScanConverter
{
public:
    // Whether lines of these parameters can be converted: a known frame kind and depth, and a line length
    // that holds every pixel it announces.
    static bool accepts(SANE_Parameters const& parameters);
    // Whether the sink format is one the converter writes (the four 32-bit RGB layouts).
    static bool writes(unsigned long long pixelFormat);
    // Writes one line of `lineBytes` bytes into a row of `rowPixels` 32-bit pixels; a line longer than the
    // row is cut, a shorter one fills only its pixels. A single-colour frame changes only its own channel.
    // False when nothing was written.
    static bool convertLine(SANE_Parameters const& parameters, unsigned char const* line, size_t lineBytes,
                            unsigned char* row, unsigned long long rowPixels, unsigned long long pixelFormat);
};
