#pragma once
// The images of a movie held in memory, in time order, as 32-bit RGBA pixels: what the movie-clip import
// needs of a movie library (duration, whether there are images, sound and alpha, and each image with the time
// it begins). The bytes are untrusted: sizes and durations the file claims are bounded before anything is
// allocated by them.

#include <cstddef>
#include <memory>
#include <vector>

class MMX_MovieReader
{
public:
    // Images wider or taller than this are refused.
    static constexpr int kMaxSide = 8192;

    // Reads from bytes that outlive the reader; name only guides the format probe by its extension. Throws
    // QT_Exception when the bytes are not a movie of images or sound this program decodes.
    MMX_MovieReader(unsigned char const* bytes, std::size_t size, char const* name);
    ~MMX_MovieReader();
    MMX_MovieReader(MMX_MovieReader const&) = delete;
    MMX_MovieReader& operator=(MMX_MovieReader const&) = delete;

    bool HasImages() const;
    bool HasSound() const;
    // The images carry an alpha channel of their own.
    bool HasAlpha() const;
    // In seconds; 0 when the movie does not say and has no images.
    double GetDuration() const;
    int GetWidth() const;
    int GetHeight() const;

    // The next image: the time in seconds at which it begins (from the movie's start) and its pixels, rows of
    // width × 4 bytes, top row first. False once there are no more (or the rest cannot be decoded).
    bool NextImage(double& time, std::vector<unsigned char>& rgba);
    // Moves to the key image at or before `seconds` (the start when there is none), so that NextImage goes on
    // from there: a player decodes forward from it to the image it shows. False when the movie cannot seek;
    // it then stays where it was.
    bool Seek(double seconds);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
