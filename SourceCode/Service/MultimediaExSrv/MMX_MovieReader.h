#pragma once
// The images of a movie held in memory, in time order, as 32-bit RGBA pixels: what the movie-clip import
// needs of a movie library (duration, whether there are images, sound and alpha, and each image with the time
// it begins). The bytes are untrusted: sizes and durations the file claims are bounded before anything is
// allocated by them.

#include <cstddef>
#include <memory>
#include <vector>

struct AVFrame;

class MMX_MovieReader
{
public:
    // How converted pixels lie in memory: 32-bit RGBA rows of width × 4 bytes, or 24-bit RGB rows of
    // width × 3 bytes rounded up to 4 (the padding zero), top row first.
    enum class Layout
    {
        eRgba,
        eRgb
    };

    // One decoded image before its conversion to pixels: the decoder's picture, held until the next one
    // replaces it or it is dropped. It may move to another thread, so that one thread decodes while
    // another converts.
    class Picture
    {
    public:
        Picture();
        ~Picture();
        Picture(Picture&& other) noexcept;
        Picture& operator=(Picture&& other) noexcept;
        Picture(Picture const&) = delete;
        Picture& operator=(Picture const&) = delete;

        // The time in seconds at which it begins, from the movie's start.
        double GetTime() const { return m_time; }

    private:
        friend class MMX_MovieReader;
        AVFrame* m_frame = nullptr;
        double m_time = 0.0;
    };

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

    // The next image, decoded only: NextImage is NextPicture followed by ConvertPicture. False once there
    // are no more. Decoding and converting touch separate parts of the reader: one thread may call this
    // while another converts the pictures it gave before.
    bool NextPicture(Picture& picture);
    // Bytes of one row, and of a block that holds a converted image: its rows and the room past the last one
    // that the scaler's vector code may write into.
    std::size_t GetRowBytes(Layout layout) const;
    std::size_t GetBufferBytes(Layout layout) const;
    // The picture's pixels into a block of GetBufferBytes bytes: the same bytes as NextImage gives, without
    // the alpha byte for eRgb. False when the scaler cannot convert this picture; it is then to be passed
    // over. Not on two threads at once.
    bool ConvertPicture(Picture const& picture, Layout layout, unsigned char* pixels);
    // Moves to the key image at or before `seconds` (the start when there is none), so that NextImage goes on
    // from there: a player decodes forward from it to the image it shows. False when the movie cannot seek;
    // it then stays where it was.
    bool Seek(double seconds);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
