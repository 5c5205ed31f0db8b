// Movie bytes read through FFmpeg as a dropped or imported movie clip would be: the first byte picks the name
// whose extension guides the probe, the rest are the movie's bytes. Links MultimediaExSrv (FFmpeg inside).

#include "MMX_MovieReader.h"
#include "QT_Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static char const* const kNames[] = {"f.mov", "f.avi", "f.mpg", "f.m4v"};
    if (size < 2)
        return 0;
    char const* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    try
    {
        MMX_MovieReader reader(data + 1, size - 1, name);
        reader.HasSound();
        reader.GetDuration();
        double time = 0.0;
        std::vector<unsigned char> rgba;
        // Enough for any movie the seeds describe.
        MMX_MovieReader::Picture picture;
        std::vector<unsigned char> block;
        // Every other image as the movie-clip import takes it: decoded first, then converted into a block
        // of its own, as RGB or RGBA in turn.
        for (int images = 0; images < 64; ++images)
        {
            if (images % 2 == 0)
            {
                if (!reader.NextImage(time, rgba))
                    break;
                if (rgba.size() != static_cast<std::size_t>(reader.GetWidth()) * reader.GetHeight() * 4u)
                    __builtin_trap();
                continue;
            }
            if (!reader.NextPicture(picture))
                break;
            auto const layout =
                images % 4 == 1 ? MMX_MovieReader::Layout::eRgb : MMX_MovieReader::Layout::eRgba;
            block.assign(reader.GetBufferBytes(layout), 0);
            reader.ConvertPicture(picture, layout, block.data());
        }
    }
    catch (QT_Exception const&)
    {
    }
    return 0;
}
