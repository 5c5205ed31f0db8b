#pragma once
// The Photoshop document reader: 8-bit grayscale, RGB and multichannel documents, each layer as an RGBA image
// with its opacity applied and its place in the document, or the document's merged image. Channel data may be
// raw, PackBits (RLE), or zlib-compressed with or without row prediction (what ImageMagick and others write
// by default); any other compression is refused and named. All numbers in the
// file are big-endian. Every length and count the file gives is checked against the bytes left before it is
// skipped, read or allocated, and no image of 4 x width x height bytes at or above the size limit is made.

#include "DB_File.h"
#include "SDK_Factories.h"
#include "SDK_Image_Base.h"
#include "SDK_Importers.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace psd
{
// Where a decoded sample goes.
enum ChannelType : int
{
    eRed = 0,
    eGreen = 1,
    eBlue = 2,
    eAlpha = 3,
    // The same value to red, green and blue.
    eGrey = 4
};

using Image = SDK_Image_Base<unsigned char>;

// The file, read through the strict stream of the persistence layer with a count of the bytes left, so that
// no length read from the file is trusted beyond what the file holds.
class ibuf
{
public:
    explicit ibuf(SDK_FileSpec const& file);
    ~ibuf();
    ibuf(ibuf const&) = delete;
    ibuf& operator=(ibuf const&) = delete;

    bool IsOpen() const { return m_opened; }
    unsigned long long BytesLeft() const { return m_left; }
    // Each throws DB_Exception when the data ends first.
    void Read(void* bytes, unsigned long long count);
    void Skip(unsigned long long count);
    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
    // Throws unless count bytes are left.
    void Require(unsigned long long count) const;

private:
    DB_File m_file;
    bool m_opened = false;
    unsigned long long m_left = 0;
};

// One PackBits row of count bytes into one plane (a ChannelType) of the image's row.
void decompressLine(ibuf& input, Image& image, unsigned long row, int plane, unsigned long count);
// The same over bytes already read; what the stream form calls.
void decompressLine(unsigned char const* bytes, unsigned long count, Image& image, unsigned long row,
                    int plane);
// Every alpha becomes the integer part of alpha x opacity / 255; the first argument is not used.
void SetOpacity(int unused, Image* image, std::uint8_t opacity);
} // namespace psd

class PSD_DrawingImporter : public SDK_BitmapImporter
{
public:
    enum Mode : std::uint16_t
    {
        eGrayscale = 1,
        eRGB = 3,
        eMultichannel = 7
    };

    struct Header
    {
        std::uint32_t signature = 0;
        std::uint16_t version = 0;
        std::uint16_t channels = 0;
        std::uint32_t height = 0;
        std::uint32_t width = 0;
        std::uint16_t depth = 0;
        std::uint16_t mode = 0;
    };

    struct Channel
    {
        std::int16_t type = 0;
        std::uint32_t length = 0;
    };

    struct Layer
    {
        std::int32_t top = 0;
        std::int32_t left = 0;
        std::int32_t bottom = 0;
        std::int32_t right = 0;
        std::vector<Channel> channels;
        std::uint32_t blendSignature = 0;
        std::uint32_t blendKey = 0;
        std::uint8_t opacity = 255;
        std::uint8_t clipping = 0;
        std::uint8_t flags = 0;
        std::string name;
    };

    // Horizontal offset, vertical offset, horizontal scale, vertical scale.
    static constexpr int ScaleOffsetValueNumber = 4;
    using Placement = std::pair<std::vector<double>, bool>;

    explicit PSD_DrawingImporter(unsigned long sizeLimit);
    ~PSD_DrawingImporter() override;
    PSD_DrawingImporter(PSD_DrawingImporter const&) = delete;
    PSD_DrawingImporter& operator=(PSD_DrawingImporter const&) = delete;

    int Import(SDK_FileSpec const& file, SDK_BitmapFactory& factory, bool keepLayers) override;
    char const* GetFileDescription() override { return "PSD File"; }
    int GetNumFileExtensions() override { return 1; }
    char const* GetExtension(int) override { return "psd"; }

    enum class FileKind
    {
        eUnopened,
        eNotPhotoshop,
        ePhotoshop
    };
    // What the file's first bytes say: a whole header that starts with the signature "8BPS" and version 1 is
    // a Photoshop document; a file that opens without one is not.
    static FileKind ReadFileKind(SDK_FileSpec const& file);
    // True when the file can be imported. modeOk tells why not: false for a colour mode or depth this
    // reader refuses; left as it was when the file cannot be opened or read, or is too large.
    bool IsSizeOkAndSupportedMode(SDK_FileSpec const& file, bool& modeOk);
    // Parses the file into the image list: every layer, or the merged image.
    bool read(SDK_FileSpec const& file, bool keepLayers);

    void readHeader(psd::ibuf& input, Header& header) const;
    std::int16_t readLayerInfo(psd::ibuf& input, unsigned long long& remaining, std::vector<Layer>& layers);
    bool readCompressed(psd::ibuf& input, std::uint16_t channels, unsigned long width, unsigned long height,
                        std::uint16_t mode, std::int16_t type);
    bool readUncompressed(psd::ibuf& input, std::uint16_t channels, unsigned long width, unsigned long height,
                          std::uint16_t mode, std::int16_t type);
    // zlib data of `length` bytes holding the planes of `type` raw, each row as differences from the sample
    // before when `predicted`.
    bool readZipped(psd::ibuf& input, unsigned long long length, bool predicted, std::uint16_t channels,
                    unsigned long width, unsigned long height, std::uint16_t mode, std::int16_t type);
    void ClearBitmapList();
    // What of the last file read this reader does not read ("compression method 7"); empty when nothing.
    std::string const& GetUnsupportedFeature() const { return m_unsupported; }

    std::uint32_t GetImageWidth() const { return m_width; }
    std::uint32_t GetImageHeight() const { return m_height; }
    std::vector<std::pair<psd::Image*, Placement>> const& GetImages() const { return m_images; }
    // The layer name of every image the last Import handed to its factory, in the same order (empty for the
    // merged image and for a layer without a name).
    std::vector<std::string> const& GetDeliveredNames() const { return m_delivered; }

private:
    // Import without the guard that turns an allocation failure into a file not imported.
    int ImportImages(SDK_FileSpec const& file, SDK_BitmapFactory& factory, bool keepLayers);
    // Whether an image of that size may be made.
    bool FitsLimit(unsigned long long width, unsigned long long height) const;
    bool ReadLayers(psd::ibuf& input, std::uint32_t infoLength, unsigned long long sectionEnd);
    bool ReadMerged(psd::ibuf& input, Header const& header);
    // Decodes data of that compression (whose value was read) into the last image; `length` bytes follow.
    bool Decode(psd::ibuf& input, std::uint16_t compression, unsigned long long length,
                std::uint16_t channels, unsigned long width, unsigned long height, std::uint16_t mode,
                std::int16_t type);
    // The planes a decode of channel type `type` fills, in the order the data holds them.
    static std::vector<int> Planes(std::uint16_t channels, std::uint16_t mode, std::int16_t type);
    static void PrepareAlpha(psd::Image& image, std::uint16_t channels, std::int16_t type);
    // Those planes, with the image made opaque first where the data brings no alpha of its own.
    static std::vector<int> PlanesToFill(psd::Image& image, std::uint16_t channels, std::uint16_t mode,
                                         std::int16_t type);

    SDK_BitmapFactory* m_factory = nullptr;
    std::vector<std::pair<psd::Image*, Placement>> m_images;
    // Beside the image list: the name of the layer each image was made from.
    std::vector<std::string> m_names;
    std::vector<std::string> m_delivered;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    unsigned long m_sizeLimit;
    // The result of the last decode of the running read: what a read cut short answers.
    bool m_readResult = false;
    std::string m_unsupported;
};
