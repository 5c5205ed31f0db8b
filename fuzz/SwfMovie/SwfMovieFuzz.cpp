// An SWF file through the movie reader, then everything the import expands afterwards: fonts built from the
// font tags, every shape and text built into its drawing, every JPEG record turned into its stream, and the
// private palette tag.

#include "DB_Exception.h"
#include "FuzzSupport.h"
#include "flaBitsBase.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaPalette.h"
#include "flaTextGeometry.h"

#include <climits>
#include <cstdint>
#include <cstdio>

namespace
{
// Keeps the compiler from dropping reads whose result is otherwise unused.
volatile unsigned long long g_sink = 0;

void Touch(unsigned char const* bytes, unsigned int size)
{
    unsigned long long sum = 0;
    for (unsigned int i = 0; bytes && i < size; ++i)
        sum += bytes[i];
    g_sink = g_sink + sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size > INT_MAX)
        return 0;
    flaMovie movie;
    // The reader's messages go to the standard streams; they are expected here.
    if (!movie.ReadMovieFromBuffer(data, static_cast<int>(size), nullptr))
        return 0;
    movie.buildBloatedFonts();
    for (auto const& character : movie.GetCharacters())
    {
        try
        {
            if (auto* shape = dynamic_cast<flaGeometry*>(character.get()))
                shape->BuildBloated();
            else if (auto* text = dynamic_cast<flaTextGeometry*>(character.get()))
                text->BuildBloated(movie);
        }
        catch (DB_Exception const&)
        {
        }
    }
    for (auto const& bitmap : movie.GetJPEGs())
    {
        flaBitsJpegBase::JPEGData jpeg;
        bitmap->InitJpegData(jpeg);
        Touch(jpeg.jpeg, jpeg.jpegSize);
        Touch(jpeg.alpha, jpeg.alphaSize);
        if (jpeg.owned)
            delete[] jpeg.jpeg;
    }
    if (flaPalette const* palette = movie.GetExistingPaletteInformation())
        for (auto const& [key, colour] : palette->GetKeys())
            g_sink = g_sink + key + static_cast<unsigned long long>(colour->colourId) + colour->name.size() +
                     colour->GetPaletteName().size();
    return 0;
}
