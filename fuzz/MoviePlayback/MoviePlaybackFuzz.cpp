// Movie bytes played as the playback window plays them: opened, stepped forward, sought back to an earlier
// image and to the middle and decoded forward again, and their sound decoded. The first byte picks the name
// whose extension guides the probe and the seek positions, the rest are the movie's bytes. Then the window's
// movie on the same bytes: stepped both ways, moved to the end and back, and played on a clock that jumps.
// Links MultimediaExSrv (FFmpeg inside).

#include "MMX_FFmpegSoundDecoder.h"
#include "MMX_Movie.h"
#include "MMX_MovieReader.h"
#include "MMX_SoundOutput.h"
#include "QT_Exception.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
        std::size_t const image = static_cast<std::size_t>(reader.GetWidth()) * reader.GetHeight() * 4u;
        double time = 0.0;
        std::vector<unsigned char> rgba;
        std::vector<double> times;
        // Forward, one image at a time.
        for (int images = 0; images < 16 && reader.NextImage(time, rgba); ++images)
        {
            if (rgba.size() != image)
                __builtin_trap();
            times.push_back(time);
        }
        // Back one image, then to the middle and the start, each decoded forward a little.
        double const duration = reader.GetDuration();
        for (double at : {times.size() > 1 ? times[times.size() - 2] : 0.0,
                          duration * static_cast<double>(data[0] & 0x7) / 8.0, 0.0, -1.0, 1e12})
        {
            reader.Seek(at);
            for (int images = 0; images < 4 && reader.NextImage(time, rgba); ++images)
                if (rgba.size() != image)
                    __builtin_trap();
        }
    }
    catch (QT_Exception const&)
    {
    }
    try
    {
        // No sound device: the movie plays its images alone, as it does where none can be opened.
        static bool const silent = []
        {
            MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                                  { throw QT_Exception(QT_Exception::kNilPointer); });
            return true;
        }();
        (void)silent;
        MMX_Movie movie(data + 1, size - 1, name);
        double clock = 0.0;
        movie.SetClockForTesting([&clock] { return clock; });
        QImage const& image = movie.GetImage();
        auto const checkImage = [&]
        {
            if (!image.isNull() &&
                (image.width() != movie.GetNaturalWidth() || image.height() != movie.GetNaturalHeight()))
                __builtin_trap();
            if (movie.GetTime() < 0 || movie.GetTime() > movie.GetDuration())
                __builtin_trap();
        };
        for (int steps = 0; steps < 6; ++steps)
        {
            long const next = movie.GetNextImageTime(1);
            if (next < 0)
                break;
            movie.SetTime(next);
            checkImage();
        }
        for (int steps = 0; steps < 3; ++steps)
        {
            long const previous = movie.GetNextImageTime(-1);
            if (previous < 0)
                break;
            movie.SetTime(previous);
            checkImage();
        }
        movie.GoToEnd();
        checkImage();
        movie.SetTime(movie.GetDuration() * (data[0] & 0x7) / 8);
        checkImage();
        movie.Start();
        clock += 0.25;
        movie.Task();
        checkImage();
        clock += 1e9;
        movie.Task();
        checkImage();
        movie.Stop();
    }
    catch (QT_Exception const&)
    {
    }
    // The sound the window plays beside the images.
    try
    {
        MMX_FFmpegSoundDecoder sound(data + 1, size - 1, name);
        sound.SetOutput(44100, 16, 2);
        std::vector<short> samples(2 * 1024);
        for (int blocks = 0; blocks < 8 && sound.Read(samples.data(), 1024) > 0; ++blocks)
        {
        }
        sound.Restart(0, 0);
        sound.Read(samples.data(), 1024);
    }
    catch (QT_Exception const&)
    {
    }
    return 0;
}
