#include "BM_SystemQt.h"

#include "BM_Messages.h"
#include "BM_PixelMap.h"
#include "BM_StoredBitmap.h"
#include "BM_Tga.h"
#include "BM_Util.h"
#include "CDatabaseManager.h"
#include "DB_BufferFile.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_MemFile.h"
#include "PL_FileSpec.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeDatabase>

#include <cstdio>
#include <limits>
#include <memory>

namespace
{

char const* const kTga = "tga";

// The depth a load makes: the image's own (32 with alpha, else 24), 24, or 32 for any other request.
unsigned TargetDepth(unsigned requested, bool hasAlpha)
{
    if (requested == 0)
        return hasAlpha ? 32 : 24;
    return requested == 24 ? 24 : 32;
}

// Throws "Too big" when a bitmap of that size would reach the limit; checked in 64 bits before any pixel
// memory is allocated.
void CheckSize(unsigned long long width, unsigned long long height, unsigned depth)
{
    if (width * height * (depth / 8) >= BM_System::GetMaximumSingleBitmapSize())
        throw DB_Exception(BM_Messages::kTooBig);
}

BM_UncompressedBitmap* NewMap(unsigned depth, unsigned width, unsigned height, bool persistent)
{
    BM_Bitmap::OwnerPersData const data(true, persistent);
    if (depth == 24)
        return new BM_PixelMap<BM_PixelRgb24>(width, height, data);
    return new BM_PixelMap<BM_PixelRgba32>(width, height, data);
}

// Qt's own allocation guard must not refuse what our limit allows.
void RaiseQtAllocationLimit()
{
    int const wantedMiB = static_cast<int>(std::min<unsigned long long>(
        BM_System::GetMaximumSingleBitmapSize() / (1024 * 1024) * 2 + 64, 1 << 20));
    if (QImageReader::allocationLimit() < wantedMiB)
        QImageReader::setAllocationLimit(wantedMiB);
}

} // namespace

void BM_System::InstallDefault()
{
    static BM_SystemQt s_qt;
    if (!m_impl)
        m_impl = &s_qt;
}

BM_SystemQt::~BM_SystemQt()
{
    if (m_impl == this)
        m_impl = nullptr;
}

bool BM_SystemQt::Initialize()
{
    return !Sg_FindGraphicsExporterComponents().empty() && !Sg_FindGraphicsImporterFormat().empty();
}

// ---------------------------------------------------------------- format tables

BM_System::FormatTable const& BM_SystemQt::Sg_FindGraphicsImporterFormat()
{
    static FormatTable const s_allData = []
    {
        FormatTable table;
        QMimeDatabase const mimes;
        QList<QByteArray> const readable = QImageReader::supportedImageFormats();
        for (QByteArray const& mime : QImageReader::supportedMimeTypes())
        {
            std::set<std::string> extensions;
            for (QByteArray const& format : QImageReader::imageFormatsForMimeType(mime))
                extensions.insert(LowerAscii(format.toStdString()));
            QMimeType const type = mimes.mimeTypeForName(QString::fromLatin1(mime));
            // The desktop's suffixes for the type too, when a reader takes them ("jpg" beside "jpeg").
            if (type.isValid())
                for (QString const& suffix : type.suffixes())
                    if (readable.contains(suffix.toLatin1().toLower()))
                        extensions.insert(LowerAscii(suffix.toStdString()));
            if (extensions.empty())
                continue;
            std::string const description = type.isValid() && !type.comment().isEmpty()
                                                ? type.comment().toStdString()
                                                : mime.toStdString();
            // The first reader of a description wins.
            table.emplace(description, std::move(extensions));
        }
        bool tga = false;
        for (auto const& [description, extensions] : table)
            tga = tga || extensions.count(kTga) != 0;
        if (!tga)
            table.emplace("TGA image", std::set<std::string>{kTga});
        return table;
    }();
    return s_allData;
}

std::map<std::string, QByteArray> const& BM_SystemQt::Sg_FindGraphicsExporterComponents()
{
    static std::map<std::string, QByteArray> const s_map = []
    {
        std::map<std::string, QByteArray> map;
        for (QByteArray const& format : QImageWriter::supportedImageFormats())
        {
            std::string const extension = LowerAscii(format.toStdString());
            if (!extension.empty() && extension.size() <= 3)
                map.emplace(extension, format);
        }
        map.emplace(kTga, QByteArray(kTga));
        return map;
    }();
    return s_map;
}

bool BM_SystemQt::GetMimeTypeFromExtension(std::string const& extension, std::string& mimeType)
{
    if (extension.empty())
        return false;
    QMimeType const type = QMimeDatabase().mimeTypeForFile(QStringLiteral("image.") +
                                                               QString::fromStdString(LowerAscii(extension)),
                                                           QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return false;
    mimeType = type.name().toStdString();
    return true;
}

bool BM_SystemQt::GetExtensionAndFilterForImport(UT_String& defaultExtension, UT_String& filter)
{
    defaultExtension = UT_String("bmp");
    FormatTable const& table = Sg_FindGraphicsImporterFormat();
    if (table.empty())
        return false;
    // A pattern list of one format or of all: "*.a *.b", without the extension "pnt".
    auto patterns = [](std::set<std::string> const& extensions, QString& out)
    {
        for (std::string const& extension : extensions)
        {
            if (extension == "pnt")
                continue;
            if (!out.isEmpty() && !out.endsWith(QLatin1Char('(')))
                out += QLatin1Char(' ');
            out += QStringLiteral("*.") + QString::fromStdString(extension);
        }
    };
    QString text = QCoreApplication::translate("QObject", "Supported Image Formats") + QStringLiteral(" (");
    for (auto const& [description, extensions] : table)
        patterns(extensions, text);
    text += QStringLiteral(");;");
    for (auto const& [description, extensions] : table)
    {
        QString one = QString::fromStdString(description) + QStringLiteral(" (");
        patterns(extensions, one);
        text += one + QStringLiteral(");;");
    }
    text += QCoreApplication::translate("QObject", "All Files") + QStringLiteral(" (*)");
    filter = UT_String(text);
    return true;
}

// ---------------------------------------------------------------- decoding

BM_Bitmap* BM_SystemQt::DecodeTga(DB_Stream& stream, unsigned int depth, bool persistent)
{
    BM_TgaReader reader(stream);
    if (!reader.ReadHeader())
        return nullptr;
    unsigned const target = TargetDepth(depth, reader.HasAlpha());
    CheckSize(reader.Width(), reader.Height(), target);
    std::unique_ptr<BM_UncompressedBitmap> map(NewMap(target, reader.Width(), reader.Height(), true));
    BM_Bitmap::PixelLock const lock(*map);
    unsigned char* data = lock.Data();
    if (!data)
        return nullptr;
    bool const grey = reader.IsGrey();
    unsigned const w = reader.Width();
    reader.ReadPixels(
        [&](unsigned y, unsigned char const* pixels)
        {
            unsigned char* row = data + static_cast<std::size_t>(y) * map->GetStride();
            for (unsigned x = 0; x < w; ++x)
            {
                BM_Color8 c;
                if (grey)
                    c = BM_PixelDetail::FromGrey(pixels[x]);
                else
                    c = BM_Color8{pixels[4 * x + 2], pixels[4 * x + 1], pixels[4 * x], pixels[4 * x + 3]};
                if (target == 24)
                    BM_PixelRgb24::Write(row, x, c);
                else
                    BM_PixelRgba32::Write(row, x, c);
            }
        });
    map->SetPersistent(persistent);
    return map.release();
}

BM_Bitmap* BM_SystemQt::DecodeQt(QIODevice& device, std::string const& extension, unsigned int depth,
                                 bool persistent)
{
    RaiseQtAllocationLimit();
    // The extension names the reader first; a file whose content is of another format than its name says
    // is read again by content.
    QImage image;
    for (bool byContent : {false, true})
    {
        if (byContent && !device.seek(0))
            break;
        QImageReader reader(&device, byContent ? QByteArray() : QByteArray::fromStdString(extension));
        reader.setDecideFormatFromContent(byContent);
        QSize const announced = reader.size();
        // The size in the header is checked before anything is decoded; some formats tell it only after.
        if (announced.isValid())
        {
            QImage::Format const format = reader.imageFormat();
            bool const alpha = format != QImage::Format_Invalid &&
                               QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::UsesAlpha;
            CheckSize(static_cast<unsigned>(announced.width()), static_cast<unsigned>(announced.height()),
                      TargetDepth(depth, alpha));
        }
        image = reader.read();
        if (!image.isNull())
            break;
    }
    if (image.isNull())
        return nullptr;
    unsigned const target = TargetDepth(depth, image.hasAlphaChannel());
    CheckSize(static_cast<unsigned>(image.width()), static_cast<unsigned>(image.height()), target);
    std::unique_ptr<BM_UncompressedBitmap> map(NewMap(target, 0, 0, true));
    if (!BM_Util::Convert(image, *map))
        return nullptr;
    map->SetPersistent(persistent);
    return map.release();
}

BM_Bitmap* BM_SystemQt::Decode(PL_FileSpec const* file, QByteArray const* bytes, std::string const& extension,
                               unsigned int depth, bool persistent)
{
    // TGA has no signature to recognise it by: only a file that says it is one goes to our reader, and
    // what it does not take goes on to Qt's readers.
    if (LowerAscii(extension) == kTga)
    {
        std::unique_ptr<BM_Bitmap> bitmap;
        if (file)
        {
            DB_File in;
            if (in.OpenForInput(*file))
                bitmap.reset(DecodeTga(in, depth, persistent));
        }
        else
        {
            DB_BufferFile in;
            in.SetBuffer(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes->constData())),
                         static_cast<unsigned int>(bytes->size()), false);
            bitmap.reset(DecodeTga(in, depth, persistent));
        }
        if (bitmap)
            return bitmap.release();
    }
    if (file)
    {
        QFile in(file->GetFilePath().ToQString());
        if (!in.open(QIODevice::ReadOnly))
            return nullptr;
        return DecodeQt(in, extension, depth, persistent);
    }
    QBuffer in;
    in.setData(*bytes);
    if (!in.open(QIODevice::ReadOnly))
        return nullptr;
    return DecodeQt(in, extension, depth, persistent);
}

BM_Bitmap* BM_SystemQt::Load(PL_FileSpec const& file, unsigned int depth, bool persistent)
{
    if (!Initialize() || !file.IsValid())
        return nullptr;
    try
    {
        return Decode(&file, nullptr, file.GetExtension().utf8(), depth, persistent);
    }
    catch (DB_Exception const& error)
    {
        if (error.GetMessage() == UT_String(BM_Messages::kTooBig))
            CDatabaseManager::GetErrorLog()->AddErrorMessage(BM_Messages::TooBig(file));
        return nullptr;
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

BM_Bitmap* BM_SystemQt::Load(BM_StoredBitmap const& stored, unsigned int depth)
{
    if (!Initialize() || !stored.GetBuffer() || stored.GetBufferSize() == 0 ||
        stored.GetBufferSize() > static_cast<unsigned long>(std::numeric_limits<int>::max()))
        return nullptr;
    try
    {
        QByteArray const bytes = QByteArray::fromRawData(reinterpret_cast<char const*>(stored.GetBuffer()),
                                                         static_cast<qsizetype>(stored.GetBufferSize()));
        return Decode(nullptr, &bytes, stored.GetExtension(), depth, false);
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

// ---------------------------------------------------------------- encoding

bool BM_SystemQt::Store(BM_Bitmap const& bitmap, unsigned int, BM_StoredBitmap& stored)
{
    if (!Initialize())
        return false;
    std::string const extension = LowerAscii(stored.GetExtension());
    auto const& exporters = Sg_FindGraphicsExporterComponents();
    auto const exporter = exporters.find(extension);
    if (exporter == exporters.end())
        return false;
    try
    {
        QByteArray encoded;
        if (extension == kTga)
        {
            DB_MemFile memory;
            if (!WriteTga32(bitmap, [&]() -> DB_Stream* { return &memory; }))
                return false;
            encoded = QByteArray(reinterpret_cast<char const*>(memory.GetBuffer()), memory.GetLength());
        }
        else
        {
            // A 32-bit map of straight RGBA or BGRA bytes is handed to the writer in place: the writer makes
            // its own copy in the format it writes, so a converted copy would be made for nothing.
            BM_Bitmap::PixelLock const lock(bitmap);
            unsigned char const* pixels = lock.ReadData();
            QImage image;
            if (pixels && dynamic_cast<BM_PixelMap<BM_PixelRgba32> const*>(&bitmap))
                image =
                    QImage(pixels, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()),
                           static_cast<qsizetype>(bitmap.GetBytesPerRow()), QImage::Format_RGBA8888);
            else if (pixels && Q_BYTE_ORDER == Q_LITTLE_ENDIAN &&
                     dynamic_cast<BM_PixelMap<BM_PixelBgra32> const*>(&bitmap))
                image =
                    QImage(pixels, static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()),
                           static_cast<qsizetype>(bitmap.GetBytesPerRow()), QImage::Format_ARGB32);
            else if (!BM_Util::Convert(bitmap, image))
                return false;
            if (image.isNull())
                return false;
            QBuffer out(&encoded);
            out.open(QIODevice::WriteOnly);
            QImageWriter writer(&out, exporter->second);
            // Every export at the best quality the format has.
            writer.setQuality(100);
            if (!writer.write(image))
                return false;
        }
        if (!stored.Allocate(static_cast<unsigned long>(encoded.size())))
            return false;
        stored.CopyBuffer(encoded.constData(), static_cast<unsigned long>(encoded.size()));
        return true;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

bool BM_SystemQt::Save(PL_FileSpec const& file, BM_Bitmap const& bitmap, char const* extension,
                       unsigned long type)
{
    BM_StoredBitmap stored(extension ? extension : "", type);
    if (!file.IsValid() || !Store(bitmap, 80, stored))
        return false;
    std::FILE* out = std::fopen(file.GetUTF8Path().c_str(), "wb");
    if (!out)
        return false;
    bool const written =
        std::fwrite(stored.GetBuffer(), 1, stored.GetBufferSize(), out) == stored.GetBufferSize();
    bool const closed = std::fclose(out) == 0;
    return written && closed;
}
