#pragma once
// Strict reading of layout records, which come from preset files and the preferences: every count and length
// is bounded by the bytes the stream still holds, so a damaged record fails (the stream's status leaves Ok)
// instead of allocating for a number it cannot carry.
#include <QByteArray>
#include <QString>

class QDataStream;

namespace WUI_RecordReader
{
// Whether n more bytes can be read; marks the stream as read past its end when not.
bool Require(QDataStream& stream, qint64 n);
// A signed 32-bit count of items of at least bytesPerItem bytes each: a count of 0 or below reads as none;
// a count the remaining bytes cannot hold fails the stream and reads as none.
int ReadCount(QDataStream& stream, qint64 bytesPerItem);
// The stream forms of QString and QByteArray (a byte length, 0xFFFFFFFF for the null value), bounded.
QString ReadString(QDataStream& stream);
QByteArray ReadBytes(QDataStream& stream);
} // namespace WUI_RecordReader
