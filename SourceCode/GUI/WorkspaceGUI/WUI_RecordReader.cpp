#include "WUI_RecordReader.h"

#include <QDataStream>
#include <QIODevice>

namespace WUI_RecordReader
{
namespace
{
constexpr quint32 kNullLength = 0xFFFFFFFFu;
}

bool Require(QDataStream& stream, qint64 n)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    QIODevice* const device = stream.device();
    if (n < 0 || !device || device->bytesAvailable() < n)
    {
        stream.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    return true;
}

int ReadCount(QDataStream& stream, qint64 bytesPerItem)
{
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count <= 0)
        return 0;
    if (!Require(stream, static_cast<qint64>(count) * bytesPerItem))
        return 0;
    return count;
}

QString ReadString(QDataStream& stream)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length == kNullLength)
        return QString();
    if (length % 2 != 0)
    {
        // UTF-16 text has an even byte length.
        stream.setStatus(QDataStream::ReadCorruptData);
        return QString();
    }
    if (!Require(stream, length))
        return QString();
    if (length == 0)
        return QStringLiteral(""); // the empty name, which is not the null one
    QByteArray raw(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (stream.readRawData(raw.data(), static_cast<int>(length)) != static_cast<int>(length))
    {
        stream.setStatus(QDataStream::ReadPastEnd);
        return QString();
    }
    QString text(static_cast<qsizetype>(length / 2), Qt::Uninitialized);
    auto const* bytes = reinterpret_cast<unsigned char const*>(raw.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
    return text;
}

QByteArray ReadBytes(QDataStream& stream)
{
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok || length == kNullLength)
        return QByteArray();
    if (!Require(stream, length))
        return QByteArray();
    if (length == 0)
        return QByteArray(""); // the empty state, which is not the null one
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (stream.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
    {
        stream.setStatus(QDataStream::ReadPastEnd);
        return QByteArray();
    }
    return bytes;
}
} // namespace WUI_RecordReader
