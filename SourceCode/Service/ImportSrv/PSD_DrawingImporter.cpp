#include "PSD_DrawingImporter.h"

#include "DB_Exception.h"
#include "PL_FileSpec.h"

#include <QString>

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace
{

// The path a file spec holds: its units up to the first zero. A spec without a zero names no file.
UT_String PathOf(SDK_FileSpec const& file)
{
    std::size_t length = 0;
    while (length < sizeof(SDK_FileSpec) / sizeof(char16_t) && file[length] != 0)
        ++length;
    if (length == sizeof(SDK_FileSpec) / sizeof(char16_t))
        return UT_String();
    return UT_String(QString::fromUtf16(file, static_cast<qsizetype>(length)));
}

[[noreturn]] void EndOfData()
{
    throw DB_Exception("Error Reading - Truncated file.\n[E1017]");
}

// Bytes of a layer record before its channel list, and of one channel entry.
constexpr unsigned long long kRectangleBytes = 16;
constexpr unsigned long long kChannelEntryBytes = 6;
// The smallest layer record: rectangle, channel count, blend signature and key, four flag bytes, extra
// length.
constexpr unsigned long long kSmallestRecord = kRectangleBytes + 2 + 8 + 4 + 4;
// A colour mode data length the reader takes for the size of a 256-entry palette of 32-bit entries.
constexpr std::uint32_t kPaletteLength = 768;
// PackBits at its densest: a two-byte run stands for 128 samples.
constexpr unsigned long long kSamplesPerPackedByte = 64;
// zlib at its densest: about 1032 bytes from one.
constexpr unsigned long long kSamplesPerZippedByte = 1032;
// The compression values of channel data.
constexpr std::uint16_t kRaw = 0;
constexpr std::uint16_t kPackBits = 1;
constexpr std::uint16_t kZip = 2;
constexpr std::uint16_t kZipPredicted = 3;
constexpr unsigned long long kPaletteSkip = 3072;

} // namespace

// ---------------------------------------------------------------- input

namespace psd
{

ibuf::ibuf(SDK_FileSpec const& file)
{
    UT_String const path = PathOf(file);
    if (path.empty() || !m_file.OpenForInput(PL_FileSpec(path)))
        return;
    unsigned long long const left = m_file.BytesLeft();
    // Only a regular file tells its length; nothing else is read.
    if (left == DB_Stream::kUnknownLength)
    {
        m_file.Close();
        return;
    }
    m_left = left;
    m_opened = true;
}

ibuf::~ibuf()
{
    if (m_opened)
        m_file.Close();
}

void ibuf::Require(unsigned long long count) const
{
    if (count > m_left)
        EndOfData();
}

void ibuf::Read(void* bytes, unsigned long long count)
{
    Require(count);
    m_file.Read(bytes, static_cast<unsigned long>(count));
    m_left -= count;
}

void ibuf::Skip(unsigned long long count)
{
    Require(count);
    if (count == 0)
        return;
    m_file.Seek(static_cast<long>(count));
    m_left -= count;
}

std::uint8_t ibuf::U8()
{
    std::uint8_t value = 0;
    Read(&value, 1);
    return value;
}

std::uint16_t ibuf::U16()
{
    unsigned char bytes[2];
    Read(bytes, 2);
    return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t ibuf::U32()
{
    unsigned char bytes[4];
    Read(bytes, 4);
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

namespace
{

void Put(Image& image, unsigned long row, unsigned long column, int plane, unsigned char value)
{
    if (row >= static_cast<unsigned long>(image.GetHeight()) ||
        column >= static_cast<unsigned long>(image.GetWidth()))
        return;
    SDK_RGBA_Base<unsigned char>& pixel = image.At(static_cast<int>(row), static_cast<int>(column));
    switch (plane)
    {
    case eRed:
        pixel.red = value;
        break;
    case eGreen:
        pixel.green = value;
        break;
    case eBlue:
        pixel.blue = value;
        break;
    case eAlpha:
        pixel.alpha = value;
        break;
    case eGrey:
        pixel.red = pixel.green = pixel.blue = value;
        break;
    default:
        break;
    }
}

} // namespace

void decompressLine(unsigned char const* bytes, unsigned long count, Image& image, unsigned long row,
                    int plane)
{
    unsigned long column = 0;
    unsigned long at = 0;
    while (at < count)
    {
        auto const header = static_cast<signed char>(bytes[at++]);
        // A header that is the row's last byte has nothing to act on.
        if (at == count)
            break;
        if (header >= -127 && header <= -1)
        {
            unsigned char const value = bytes[at++];
            for (int i = 0; i < 1 - header; ++i)
                Put(image, row, column++, plane, value);
        }
        else if (header >= 0)
        {
            for (int i = 0; i <= header && at < count; ++i)
                Put(image, row, column++, plane, bytes[at++]);
        }
    }
}

void decompressLine(ibuf& input, Image& image, unsigned long row, int plane, unsigned long count)
{
    std::vector<unsigned char> bytes(0);
    input.Require(count);
    bytes.resize(count);
    input.Read(bytes.data(), count);
    decompressLine(bytes.data(), count, image, row, plane);
}

void SetOpacity(int, Image* image, std::uint8_t opacity)
{
    if (!image || opacity == 255)
        return;
    SDK_RGBA_Base<unsigned char>* pixels = image->GetPixels();
    std::size_t const count =
        static_cast<std::size_t>(image->GetWidth()) * static_cast<std::size_t>(image->GetHeight());
    for (std::size_t i = 0; i < count; ++i)
        pixels[i].alpha = static_cast<unsigned char>(pixels[i].alpha * opacity / 255);
}

} // namespace psd

// ---------------------------------------------------------------- importer

PSD_DrawingImporter::PSD_DrawingImporter(unsigned long sizeLimit) : m_sizeLimit(sizeLimit) {}

PSD_DrawingImporter::~PSD_DrawingImporter()
{
    ClearBitmapList();
}

void PSD_DrawingImporter::ClearBitmapList()
{
    for (auto& entry : m_images)
        delete entry.first;
    m_images.clear();
    m_names.clear();
}

bool PSD_DrawingImporter::FitsLimit(unsigned long long width, unsigned long long height) const
{
    // Each side on its own must fit the limit as a single row or column would, so that a side of zero does
    // not let the other be anything: a row of 2^32 bytes, or 2^32 empty rows, is no image. Then 4 x width x
    // height < limit, without overflow.
    unsigned long long const limit = m_sizeLimit;
    auto const fitsAlone = [limit](unsigned long long side)
    { return side <= static_cast<unsigned long long>(std::numeric_limits<int>::max()) && 4 * side < limit; };
    if (!fitsAlone(width) || !fitsAlone(height))
        return false;
    if (width == 0 || height == 0)
        return true;
    return width <= limit / 4 / height && 4 * width * height < limit;
}

void PSD_DrawingImporter::readHeader(psd::ibuf& input, Header& header) const
{
    header.signature = input.U32();
    header.version = input.U16();
    input.Skip(6);
    header.channels = input.U16();
    header.height = input.U32();
    header.width = input.U32();
    header.depth = input.U16();
    header.mode = input.U16();
}

PSD_DrawingImporter::FileKind PSD_DrawingImporter::ReadFileKind(SDK_FileSpec const& file)
{
    psd::ibuf input(file);
    if (!input.IsOpen())
        return FileKind::eUnopened;
    Header header;
    try
    {
        PSD_DrawingImporter(0).readHeader(input, header);
    }
    catch (DB_Exception const&)
    {
        return FileKind::eNotPhotoshop;
    }
    constexpr std::uint32_t kSignature = 0x38425053u; // "8BPS"
    return header.signature == kSignature && header.version == 1 ? FileKind::ePhotoshop
                                                                 : FileKind::eNotPhotoshop;
}

bool PSD_DrawingImporter::IsSizeOkAndSupportedMode(SDK_FileSpec const& file, bool& modeOk)
{
    psd::ibuf input(file);
    if (!input.IsOpen())
        return false;
    Header header;
    try
    {
        readHeader(input, header);
    }
    catch (DB_Exception const&)
    {
        return false;
    }
    modeOk = (header.mode == eGrayscale || header.mode == eRGB || header.mode == eMultichannel) &&
             header.depth <= 8;
    // 4 x height x width of two 32-bit sides can pass 2^64: the product is never taken modulo 2^64.
    return FitsLimit(header.width, header.height) && modeOk;
}

std::vector<int> PSD_DrawingImporter::Planes(std::uint16_t channels, std::uint16_t mode, std::int16_t type)
{
    if (channels == 1)
        return {psd::eGrey};
    if (channels == 2 && mode == eGrayscale)
    {
        std::vector<int> planes;
        if (type != psd::eAlpha)
            planes.push_back(psd::eGrey);
        if (type == psd::eAlpha || type == -1)
            planes.push_back(psd::eAlpha);
        return planes;
    }
    std::vector<int> planes;
    for (int plane = psd::eRed; plane <= psd::eAlpha && plane < channels; ++plane)
        if (type == -1 || type == plane)
            planes.push_back(plane);
    return planes;
}

std::vector<int> PSD_DrawingImporter::PlanesToFill(psd::Image& image, std::uint16_t channels,
                                                   std::uint16_t mode, std::int16_t type)
{
    if (!(channels == 1 || (channels == 2 && mode == eGrayscale)))
        PrepareAlpha(image, channels, type);
    return Planes(channels, mode, type);
}

void PSD_DrawingImporter::PrepareAlpha(psd::Image& image, std::uint16_t channels, std::int16_t type)
{
    if (channels > 3 || (type != -1 && type != 0))
        return;
    SDK_RGBA_Base<unsigned char>* pixels = image.GetPixels();
    std::size_t const count =
        static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    for (std::size_t i = 0; i < count; ++i)
        pixels[i].alpha = 255;
}

bool PSD_DrawingImporter::readCompressed(psd::ibuf& input, std::uint16_t channels, unsigned long width,
                                         unsigned long height, std::uint16_t mode, std::int16_t type)
{
    if (m_images.empty())
        return false;
    psd::Image& image = *m_images.back().first;
    try
    {
        unsigned long long const rows = static_cast<unsigned long long>(height) * (type == -1 ? channels : 1);
        input.Require(2 * rows);
        std::vector<std::uint16_t> counts(static_cast<std::size_t>(rows));
        for (std::uint16_t& count : counts)
            count = input.U16();
        std::vector<int> const planes = PlanesToFill(image, channels, mode, type);
        std::vector<unsigned char> row;
        for (std::size_t k = 0; k < planes.size(); ++k)
            for (unsigned long y = 0; y < height; ++y)
            {
                std::uint16_t const count = counts[k * height + y];
                row.resize(count);
                input.Read(row.data(), count);
                psd::decompressLine(row.data(), count, image, y, planes[k]);
            }
        (void)width;
        return true;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

bool PSD_DrawingImporter::readUncompressed(psd::ibuf& input, std::uint16_t channels, unsigned long width,
                                           unsigned long height, std::uint16_t mode, std::int16_t type)
{
    if (m_images.empty())
        return false;
    psd::Image& image = *m_images.back().first;
    try
    {
        std::vector<int> const planes = PlanesToFill(image, channels, mode, type);
        input.Require(static_cast<unsigned long long>(width) * height * planes.size());
        // Rows of no samples, or no rows: nothing to read, however many the header counts.
        if (width == 0 || height == 0)
            return true;
        std::vector<unsigned char> row(width);
        unsigned long const columns =
            std::min<unsigned long>(width, static_cast<unsigned long>(image.GetWidth()));
        for (int plane : planes)
            for (unsigned long y = 0; y < height; ++y)
            {
                input.Read(row.data(), width);
                for (unsigned long x = 0; x < columns; ++x)
                    psd::Put(image, y, x, plane, row[x]);
            }
        return true;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

bool PSD_DrawingImporter::readZipped(psd::ibuf& input, unsigned long long length, bool predicted,
                                     std::uint16_t channels, unsigned long width, unsigned long height,
                                     std::uint16_t mode, std::int16_t type)
{
    if (m_images.empty())
        return false;
    psd::Image& image = *m_images.back().first;
    try
    {
        std::vector<int> const planes = PlanesToFill(image, channels, mode, type);
        if (width == 0 || height == 0 || planes.empty())
            return true;
        input.Require(length);
        std::vector<unsigned char> packed(static_cast<std::size_t>(length));
        input.Read(packed.data(), length);
        // Never more than the planes take: the image's own size bounds what is inflated.
        std::size_t const planeBytes = static_cast<std::size_t>(width) * height;
        std::vector<unsigned char> samples(planeBytes * planes.size());
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            return false;
        stream.next_in = packed.data();
        stream.avail_in =
            static_cast<uInt>(std::min<std::size_t>(packed.size(), std::numeric_limits<uInt>::max()));
        stream.next_out = samples.data();
        stream.avail_out =
            static_cast<uInt>(std::min<std::size_t>(samples.size(), std::numeric_limits<uInt>::max()));
        int const status = inflate(&stream, Z_FINISH);
        std::size_t const produced = samples.size() - stream.avail_out;
        inflateEnd(&stream);
        if ((status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) || produced < samples.size())
            return false;
        if (predicted)
            for (std::size_t row = 0; row < samples.size() / width; ++row)
            {
                unsigned char* const line = samples.data() + row * width;
                for (unsigned long x = 1; x < width; ++x)
                    line[x] = static_cast<unsigned char>(line[x] + line[x - 1]);
            }
        unsigned long const columns =
            std::min<unsigned long>(width, static_cast<unsigned long>(image.GetWidth()));
        unsigned long const rows =
            std::min<unsigned long>(height, static_cast<unsigned long>(image.GetHeight()));
        for (std::size_t k = 0; k < planes.size(); ++k)
            for (unsigned long y = 0; y < rows; ++y)
                for (unsigned long x = 0; x < columns; ++x)
                    psd::Put(image, y, x, planes[k], samples[k * planeBytes + y * width + x]);
        return true;
    }
    catch (DB_Exception const&)
    {
        return false;
    }
}

bool PSD_DrawingImporter::Decode(psd::ibuf& input, std::uint16_t compression, unsigned long long length,
                                 std::uint16_t channels, unsigned long width, unsigned long height,
                                 std::uint16_t mode, std::int16_t type)
{
    switch (compression)
    {
    case kRaw:
        return readUncompressed(input, channels, width, height, mode, type);
    case kPackBits:
        return readCompressed(input, channels, width, height, mode, type);
    case kZip:
    case kZipPredicted:
        return readZipped(input, length, compression == kZipPredicted, channels, width, height, mode, type);
    default:
        m_unsupported = "compression method " + std::to_string(compression);
        return false;
    }
}

std::int16_t PSD_DrawingImporter::readLayerInfo(psd::ibuf& input, unsigned long long& remaining,
                                                std::vector<Layer>& layers)
{
    unsigned long long const start = input.BytesLeft();
    auto const stored = input.S16();
    // A negative count says the first alpha channel holds the merged image's transparency; the count is the
    // same.
    int const count = stored < 0 ? -static_cast<int>(stored) : stored;
    input.Require(static_cast<unsigned long long>(count) * kSmallestRecord);
    layers.clear();
    layers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Layer layer;
        layer.top = input.S32();
        layer.left = input.S32();
        layer.bottom = input.S32();
        layer.right = input.S32();
        std::uint16_t const channels = input.U16();
        input.Require(channels * kChannelEntryBytes);
        layer.channels.resize(channels);
        for (Channel& channel : layer.channels)
        {
            std::int16_t const id = input.S16();
            // The transparency channel is the alpha plane; colour channels beyond blue are not decoded.
            channel.type = id == -1 ? std::int16_t(psd::eAlpha) : id >= 3 ? std::int16_t(-1) : id;
            channel.length = input.U32();
        }
        layer.blendSignature = input.U32();
        layer.blendKey = input.U32();
        layer.opacity = input.U8();
        layer.clipping = input.U8();
        layer.flags = input.U8();
        input.U8();
        std::uint32_t const extra = input.U32();
        input.Require(extra);
        if (extra > 0)
        {
            unsigned long long const extraEnd = input.BytesLeft() - extra;
            std::uint32_t const mask = input.U32();
            input.Skip(mask);
            std::uint32_t const ranges = input.U32();
            input.Skip(ranges);
            std::uint8_t const nameLength = input.U8();
            layer.name.resize(nameLength);
            input.Read(layer.name.data(), nameLength);
            unsigned const padding = (4 - (1 + nameLength) % 4) % 4;
            input.Skip(padding);
            // The parts may not run past the extra data they belong to.
            if (input.BytesLeft() < extraEnd)
                throw DB_Exception("Error Reading - Truncated file.\n[E1017]");
            input.Skip(input.BytesLeft() - extraEnd);
        }
        layers.push_back(std::move(layer));
    }
    unsigned long long const used = start - input.BytesLeft();
    remaining = remaining > used ? remaining - used : 0;
    return static_cast<std::int16_t>(count);
}

bool PSD_DrawingImporter::ReadLayers(psd::ibuf& input, std::uint32_t infoLength,
                                     unsigned long long sectionEnd)
{
    input.Require(infoLength);
    unsigned long long const infoEnd = input.BytesLeft() - infoLength;
    std::vector<Layer> layers;
    unsigned long long remaining = infoLength;
    readLayerInfo(input, remaining, layers);
    m_readResult = false;
    long double const documentWidth = m_width;
    long double const documentHeight = m_height;
    for (Layer const& layer : layers)
    {
        if (m_factory && m_factory->CancelImport())
            return false;
        long long const width = static_cast<long long>(layer.right) - layer.left;
        long long const height = static_cast<long long>(layer.bottom) - layer.top;
        // A turned-over rectangle, or one whose image would reach the limit, gets no image: its data is
        // skipped.
        // Nor does one whose channels are too short to hold it: PackBits, the densest form, takes two bytes
        // for a run of 128 samples, so a plane of w x h samples takes at least w x h / 64 bytes. Without
        // this, a record of 34 bytes could have the reader make an image of the full limit, once per layer.
        // zlib packs denser still, up to about 1032 samples a byte: the first channel's compression, read
        // ahead, says which bound holds, and the channel's bytes must be there.
        unsigned long long longest = 0;
        for (Channel const& channel : layer.channels)
            longest = std::max<unsigned long long>(longest, channel.length);
        std::optional<std::uint16_t> firstCompression;
        if (!layer.channels.empty() && layer.channels.front().length >= 2)
            firstCompression = input.U16();
        bool const zipped =
            firstCompression && (*firstCompression == kZip || *firstCompression == kZipPredicted);
        unsigned long long const density = zipped ? kSamplesPerZippedByte : kSamplesPerPackedByte;
        bool const sized =
            width >= 0 && height >= 0 && (width != 0 || height != 0) &&
            FitsLimit(static_cast<unsigned long long>(width), static_cast<unsigned long long>(height)) &&
            longest <= input.BytesLeft() + (firstCompression ? 2 : 0) &&
            static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) <=
                density * longest;
        if (sized)
        {
            m_images.emplace_back(new psd::Image(static_cast<int>(width), static_cast<int>(height)),
                                  Placement(std::vector<double>(ScaleOffsetValueNumber, 0.0), true));
            m_names.push_back(layer.name);
        }
        auto const channels = static_cast<std::uint16_t>(layer.channels.size());
        bool first = true;
        for (Channel const& channel : layer.channels)
        {
            // The compression value of the first channel was read ahead.
            unsigned long long const before = first && firstCompression ? 2 : 0;
            input.Require(channel.length - before);
            unsigned long long const channelEnd = input.BytesLeft() - (channel.length - before);
            if (sized && channel.type >= 0)
            {
                std::uint16_t const compression = first && firstCompression ? *firstCompression : input.U16();
                if (channel.length > 2)
                {
                    auto const w = static_cast<unsigned long>(width);
                    auto const h = static_cast<unsigned long>(height);
                    m_readResult =
                        Decode(input, compression, channel.length - 2, channels, w, h, 0, channel.type);
                }
            }
            first = false;
            // The next channel starts where this one's length says, whatever its decode took.
            if (input.BytesLeft() >= channelEnd)
                input.Skip(input.BytesLeft() - channelEnd);
        }
        if (sized && m_readResult)
        {
            psd::SetOpacity(0, m_images.back().first, layer.opacity);
            std::vector<double>& values = m_images.back().second.first;
            values[0] = static_cast<double>((layer.left + (width - documentWidth) / 2) / documentHeight);
            values[1] = static_cast<double>((layer.top + (height - documentHeight) / 2) / documentHeight);
            values[2] = static_cast<double>(width / documentWidth);
            values[3] = values[2];
            m_images.back().second.second = (layer.flags & 2) == 0;
        }
    }
    if (input.BytesLeft() > infoEnd)
        input.Skip(input.BytesLeft() - infoEnd);
    if (input.BytesLeft() > sectionEnd)
        input.Skip(input.BytesLeft() - sectionEnd);
    return m_readResult;
}

bool PSD_DrawingImporter::ReadMerged(psd::ibuf& input, Header const& header)
{
    if (!FitsLimit(header.width, header.height))
        return false;
    m_images.emplace_back(new psd::Image(static_cast<int>(header.width), static_cast<int>(header.height)),
                          Placement(std::vector<double>{0.0, 0.0, 1.0, 1.0}, true));
    m_names.emplace_back();
    std::uint16_t const compression = input.U16();
    // The merged image runs to the end of the file.
    return Decode(input, compression, input.BytesLeft(), header.channels, header.width, header.height,
                  header.mode, -1);
}

bool PSD_DrawingImporter::read(SDK_FileSpec const& file, bool keepLayers)
{
    psd::ibuf input(file);
    m_unsupported.clear();
    if (!input.IsOpen())
        return false;
    m_readResult = false;
    try
    {
        Header header;
        readHeader(input, header);
        if ((header.mode != eGrayscale && header.mode != eRGB && header.mode != eMultichannel) ||
            header.depth > 8)
            return false;
        m_width = header.width;
        m_height = header.height;
        std::uint32_t const colourData = input.U32();
        input.Skip(colourData == kPaletteLength ? kPaletteSkip : colourData);
        input.Skip(input.U32());
        std::uint32_t const section = input.U32();
        input.Require(section);
        if (section == 0)
            return ReadMerged(input, header);
        if (!keepLayers)
        {
            input.Skip(section);
            return ReadMerged(input, header);
        }
        unsigned long long const sectionEnd = input.BytesLeft() - section;
        std::uint32_t const infoLength = input.U32();
        if (infoLength == 0)
        {
            // A section without layer records: the merged image stands for the document.
            if (input.BytesLeft() > sectionEnd)
                input.Skip(input.BytesLeft() - sectionEnd);
            return ReadMerged(input, header);
        }
        return ReadLayers(input, infoLength, sectionEnd);
    }
    catch (DB_Exception const&)
    {
        return m_readResult;
    }
    // A document that asks for more memory than there is counts as damaged: nothing of it is kept.
    catch (std::bad_alloc const&)
    {
        ClearBitmapList();
        return false;
    }
}

int PSD_DrawingImporter::Import(SDK_FileSpec const& file, SDK_BitmapFactory& factory, bool keepLayers)
{
    try
    {
        return ImportImages(file, factory, keepLayers);
    }
    catch (std::bad_alloc const&)
    {
        ClearBitmapList();
        m_factory = nullptr;
        return 0;
    }
}

int PSD_DrawingImporter::ImportImages(SDK_FileSpec const& file, SDK_BitmapFactory& factory, bool keepLayers)
{
    m_factory = &factory;
    m_delivered.clear();
    if (!read(file, keepLayers))
    {
        ClearBitmapList();
        m_factory = nullptr;
        return 0;
    }
    for (std::size_t i = 0; i < m_images.size(); ++i)
    {
        auto const& [image, placement] = m_images[i];
        if (factory.CancelImport())
        {
            m_factory = nullptr;
            return 0;
        }
        // A layer image too large for the limit is left out without a message.
        if (FitsLimit(static_cast<unsigned long long>(image->GetWidth()),
                      static_cast<unsigned long long>(image->GetHeight())))
        {
            factory.AddBitmap(file, image->GetWidth(), image->GetHeight(), placement.first, placement.second,
                              image->GetPixels());
            m_delivered.push_back(i < m_names.size() ? m_names[i] : std::string());
        }
    }
    int const count = static_cast<int>(m_images.size());
    ClearBitmapList();
    m_factory = nullptr;
    return count;
}
