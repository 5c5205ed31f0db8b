#include "flaBitsBase.h"

#include "flaDump.h"
#include "flaMovie.h"
#include "flaRead.h"

#include <cstring>

flaBitsJpegBase::flaBitsJpegBase(unsigned int costCode_, unsigned char* data, unsigned int length)
    : m_length(length), m_data(data)
{
    costCode = costCode_;
}

flaBitsJpegBase::~flaBitsJpegBase()
{
    delete[] m_data;
}

bool flaBitsJpegBase::ReadFromFile(flaRead& reader)
{
    characterId = reader.GetWord();
    unsigned int const n = reader.BytesLeftInTag();
    auto* bytes = new unsigned char[n ? n : 1];
    try
    {
        reader.GetNBytes(n, bytes);
    }
    catch (...)
    {
        delete[] bytes;
        throw;
    }
    delete[] m_data;
    m_data = bytes;
    m_length = n;
    return true;
}

bool flaBitsJpegBase::DumpInFileBase(flaDump& dump, unsigned short headerWord) const
{
    dump.m_currentCostCode = costCode;
    dump.DataU16(headerWord);
    dump.DataU32(m_length + 2);
    dump.DataU16(static_cast<unsigned short>(characterId));
    // Byte by byte, so the size report charges each one to this bitmap.
    for (unsigned int i = 0; i < m_length; ++i)
        dump.DataU8(m_data[i]);
    dump.m_currentCostCode = 0;
    return true;
}

bool flaBitsJpeg::DumpInFile(flaDump& dump) const
{
    return DumpInFileBase(dump, 0x01BF);
}

void flaBitsJpeg::InitJpegData(JPEGData& out) const
{
    // The tables without their end-of-image marker, then the image without its start-of-image marker.
    unsigned int const tables = m_movie.JPEGCopyTableSize();
    if (m_length < 2 || tables == 0)
        return;
    unsigned int const size = tables + (m_length - 2);
    auto* bytes = new unsigned char[size];
    m_movie.JPEGCopyTable(bytes);
    std::memcpy(bytes + tables, m_data + 2, m_length - 2);
    out.jpeg = bytes;
    out.jpegSize = size;
    out.owned = true;
}

bool flaBitsJpeg2::DumpInFile(flaDump& dump) const
{
    return DumpInFileBase(dump, 0x057F);
}

void flaBitsJpeg2::InitJpegData(JPEGData& out) const
{
    static unsigned char const kErroneousHeader[4] = {0xFF, 0xD9, 0xFF, 0xD8};
    if (m_length >= 4 && std::memcmp(m_data, kErroneousHeader, 4) == 0)
    {
        out.jpeg = m_data + 4;
        out.jpegSize = m_length - 4;
        return;
    }
    out.jpeg = m_data;
    out.jpegSize = m_length;
    out.owned = false;
}

bool flaBitsJpeg3::DumpInFile(flaDump& dump) const
{
    return DumpInFileBase(dump, 0x08FF);
}

void flaBitsJpeg3::InitJpegData(JPEGData& out) const
{
    if (m_length < 4)
        return;
    unsigned int const jpeg =
        static_cast<unsigned int>(m_data[0]) | (static_cast<unsigned int>(m_data[1]) << 8) |
        (static_cast<unsigned int>(m_data[2]) << 16) | (static_cast<unsigned int>(m_data[3]) << 24);
    if (jpeg > m_length - 4)
        return;
    out.jpeg = m_data + 4;
    out.jpegSize = jpeg;
    out.owned = false;
    out.alpha = m_data + 4 + jpeg;
    out.alphaSize = m_length - jpeg - 4;
}

flaBitsLossless::~flaBitsLossless()
{
    delete[] data;
}

bool flaBitsLossless::ReadFromFile(flaRead& reader)
{
    characterId = reader.GetWord();
    format = reader.GetByte();
    width = reader.GetWord();
    height = reader.GetWord();
    colourCount = format == 3 ? reader.GetByte() + 1u : 1u;
    unsigned int const n = reader.BytesLeftInTag();
    auto* bytes = new unsigned char[n ? n : 1];
    try
    {
        reader.GetNBytes(n, bytes);
    }
    catch (...)
    {
        delete[] bytes;
        throw;
    }
    delete[] data;
    data = bytes;
    dataLength = n;
    return true;
}

bool flaBitsLossless::DumpWith(flaDump& dump, unsigned short headerWord) const
{
    dump.m_currentCostCode = costCode;
    dump.DataU16(headerWord);
    dump.DataU32(dataLength + 7 + (format == 3 ? 1 : 0));
    dump.DataU16(static_cast<unsigned short>(characterId));
    dump.DataU8(static_cast<unsigned char>(format));
    dump.DataU16(static_cast<unsigned short>(width));
    dump.DataU16(static_cast<unsigned short>(height));
    if (format == 3)
        dump.DataU8(static_cast<unsigned char>(colourCount - 1));
    for (unsigned int i = 0; i < dataLength; ++i)
        dump.DataU8(data[i]);
    dump.m_currentCostCode = 0;
    return true;
}

bool flaBitsLossless::DumpInFile(flaDump& dump) const
{
    return DumpWith(dump, 0x053F);
}

bool flaBitsLossless2::DumpInFile(flaDump& dump) const
{
    return DumpWith(dump, 0x093F);
}

flaBitsJpegBase* flaJPEGContainer::Find(unsigned int id) const
{
    for (auto const& record : *this)
        if (static_cast<unsigned int>(record->characterId) == id)
            return record.get();
    return nullptr;
}
