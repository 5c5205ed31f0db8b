#include "BitmapTestSupport.h"

#include <QFile>

int RecordingHandler::HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                                    UT_String const&, UT_String const&)
{
    texts.push_back(text);
    return 1;
}

std::vector<unsigned char> BytesOf(BM_Bitmap const& bitmap)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char const* data = lock.ReadData();
    if (!data)
        return {};
    return std::vector<unsigned char>(data, data + bitmap.GetSize());
}

void FillPattern(BM_Bitmap& bitmap, unsigned seed)
{
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char* data = lock.Data();
    if (!data)
        return;
    std::size_t const used = (static_cast<std::size_t>(bitmap.GetWidth()) * bitmap.GetDepth() + 7) / 8;
    std::uint32_t state = seed * 2654435761u + 12345u;
    for (unsigned y = 0; y < bitmap.GetHeight(); ++y)
        for (std::size_t i = 0; i < used; ++i)
        {
            state = state * 1664525u + 1013904223u;
            data[y * static_cast<std::size_t>(bitmap.GetStride()) + i] =
                static_cast<unsigned char>(state >> 24);
        }
}

void WriteFileBytes(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray ReadFileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
