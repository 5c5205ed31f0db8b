#pragma once
// Movies the SWF tests share: one complete movie using every tag the writer makes, the bytes a movie is
// stored as, and a text summary of what a read movie holds.

#include <memory>
#include <string>
#include <vector>

class flaDump;
class flaMovie;

namespace flash_test_movies
{

// The pixel width every test movie is written for.
constexpr int kWidth = 640;

// Preloader, JPEG tables and bitmaps, lossless bitmaps, a font and a text, shapes of every style kind in two
// layers, a sprite, an event sound and a streamed sound, background changes and the palette tag.
std::unique_ptr<flaMovie> BuildCompleteMovie();

// The file a movie is stored as; compress says on return whether it is compressed.
std::vector<unsigned char> Store(flaMovie& movie, bool& compress);
// The uncompressed image written into a dump.
std::vector<unsigned char> Image(flaDump const& dump);

// Frames with their placements, characters, fonts (after building) and sounds, one line each.
std::string Summary(flaMovie& movie);

// Every top-level tag of an uncompressed file as "code" or "code:id" for the tags that define a character.
std::vector<std::string> TagList(std::vector<unsigned char> const& file);

} // namespace flash_test_movies
