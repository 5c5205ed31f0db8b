// Seeking in a movie as the playback window does: back to a key image at or before a time, then decoding
// forward to the image shown at that time, which is the image a plain read from the start gives there.

#include "SoundFixtures.h"

#include "MMX_MovieReader.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace mmx_movie_reader_seek_test
{
using namespace sound_test;

struct Image
{
    double time = 0.0;
    std::vector<unsigned char> rgba;
};

// The image shown at `seconds`: the last one that begins by then.
Image ShownAt(MMX_MovieReader& reader, double seconds)
{
    Image shown;
    Image next;
    while (reader.NextImage(next.time, next.rgba) && next.time <= seconds + 1e-6)
        shown = next;
    return shown;
}

TEST(MMX_MovieReaderSeek, ASeekThenDecodingForwardShowsTheSameImageAsAReadFromTheStart)
{
    SoundFolder const folder;
    ASSERT_TRUE(folder.IsValid());
    // Key images only every 12 images, so that a seek lands before the time asked for.
    ASSERT_TRUE(folder.Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=24:duration=2", "-c:v", "mpeg4",
                               "-g", "12", "-q:v", "2", "clip.mov"}));
    QFile file(folder.Path("clip.mov"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    auto const* data = reinterpret_cast<unsigned char const*>(bytes.constData());

    MMX_MovieReader plain(data, static_cast<std::size_t>(bytes.size()), "clip.mov");
    std::vector<Image> images;
    Image image;
    while (plain.NextImage(image.time, image.rgba))
        images.push_back(image);
    ASSERT_EQ(images.size(), 48u);

    MMX_MovieReader player(data, static_cast<std::size_t>(bytes.size()), "clip.mov");
    for (std::size_t index : {30u, 5u, 47u, 0u, 13u})
    {
        double const at = images[index].time;
        ASSERT_TRUE(player.Seek(at)) << at;
        Image const shown = ShownAt(player, at);
        EXPECT_NEAR(shown.time, at, 1e-6) << index;
        EXPECT_TRUE(shown.rgba == images[index].rgba) << index;
    }
    // Times outside the movie are refused and leave it where it was.
    EXPECT_FALSE(player.Seek(-1.0));
    EXPECT_FALSE(player.Seek(1e12));
}

} // namespace mmx_movie_reader_seek_test
