#pragma once
// Our own reader and writer of TGA images. The writer makes what the program keeps as project bitmaps and
// image-form cache files: uncompressed true colour (24 or 32 bits, 8 bits of alpha) or grey (8 bits), bottom
// row first, ended by the second edition's footer. The reader takes the common kinds: colour-mapped,
// true-colour and grey images, uncompressed or run-length coded, 8 to 32 bits, either origin.
//
// Every count read from the bytes is bounded: the header is checked before anything is decoded, the pixel
// bytes of an uncompressed image must all be present before any is read, colour-map indexes are checked, and
// a run-length packet never writes past the image. Memory is only ever one row (a block of rows of at most
// 256 KiB for ReadInto); the caller decides how large an image it accepts before it allocates the pixels.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class DB_Stream;

class BM_TgaReader
{
public:
    explicit BM_TgaReader(DB_Stream& stream) : m_stream(stream) {}

    // Reads the header, the image id and the colour map. False when the bytes are not an image of a kind
    // this reader knows (nothing more is read then); a stream that ends early throws DB_Exception.
    bool ReadHeader();

    unsigned int Width() const { return m_width; }
    unsigned int Height() const { return m_height; }
    // Grey images are delivered as one byte per pixel, all others as blue, green, red, alpha.
    bool IsGrey() const { return m_grey; }
    // Whether the image carries an alpha channel (its alpha bits in the header are not 0).
    bool HasAlpha() const { return m_alphaBits > 0; }
    // Bits per pixel of the stored pixels (the colour map's depth for a colour-mapped image).
    unsigned int StoredBits() const { return m_bits; }
    bool IsRunLengthCoded() const { return m_rle; }

    // Decodes the pixels, handing each row to `row` with its index from the top (rows come in the order
    // they are stored). An uncompressed image reads exactly its pixel bytes, so the stream then stands just
    // after them. Damaged bytes throw DB_Exception with the file messages.
    void ReadPixels(std::function<void(unsigned int y, unsigned char const* pixels)> const& row);

    // The arrangements ReadInto writes: the reader's own blue, green, red, alpha, or red, green, blue.
    enum class Layout
    {
        eBgra,
        eRgb
    };
    // Whether ReadInto takes this image: uncompressed true colour of 24 or 32 bits, the kind every cached
    // bitmap is.
    bool CanReadInto() const;
    // The pixels of such an image straight into rows of `stride` bytes at `rows`, counted from the top: the
    // very colours ReadPixels hands over, arranged as `layout` says (alpha dropped for eRgb). The stored
    // bytes are read in blocks of whole rows; a loaded picture costs no call per row and no pass through a
    // row of its own. The bytes after each row's pixels are left as they are. Damaged bytes throw as in
    // ReadPixels.
    void ReadInto(unsigned char* rows, std::size_t stride, Layout layout);

private:
    void ExpandPixel(unsigned char const* stored, unsigned char* out) const;
    void ReadRunLengthCoded(std::function<void(unsigned int, unsigned char const*)> const& row);

    DB_Stream& m_stream;
    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_imageType = 0;
    unsigned int m_pixelBytes = 0;
    unsigned int m_bits = 0;
    unsigned int m_alphaBits = 0;
    bool m_grey = false;
    bool m_mapped = false;
    bool m_rle = false;
    bool m_topDown = false;
    bool m_rightToLeft = false;
    // The colour map expanded to blue, green, red, alpha, and the index of its first entry.
    std::vector<unsigned char> m_map;
    unsigned int m_mapFirst = 0;
};

namespace BM_TgaWriter
{
// Writes an uncompressed TGA of width x height (each at most 65535) at 8 (grey), 24 or 32 bits per pixel,
// bottom row first. `row` fills the bytes of row y (counted from the top) in stored order: grey, or blue,
// green, red (and alpha). Throws DB_Exception when the stream cannot take the bytes.
void Write(DB_Stream& stream, unsigned int width, unsigned int height, unsigned int bits,
           std::function<void(unsigned int y, unsigned char* stored)> const& row);
// The 26-byte footer that marks a file of the format's second edition (no extension or developer area), which
// some readers insist on. It ends the file; anything written between the pixels and it is left to the writer.
void WriteFooter(DB_Stream& stream);
} // namespace BM_TgaWriter
