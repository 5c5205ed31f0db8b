#include "BM_UncompressedBitmap.h"

unsigned long long BM_UncompressedBitmap::StrideFor(unsigned int width, unsigned int depth)
{
    return (static_cast<unsigned long long>(width) * depth + 31u) / 32u * 4u;
}

unsigned char* BM_UncompressedBitmap::GetRowAddress(unsigned int y)
{
    if (y >= m_height)
        return nullptr;
    unsigned char* data = GetData();
    return data ? data + static_cast<std::size_t>(y) * m_stride : nullptr;
}

unsigned char const* BM_UncompressedBitmap::GetRowAddress(unsigned int y) const
{
    if (y >= m_height)
        return nullptr;
    unsigned char const* data = GetData();
    return data ? data + static_cast<std::size_t>(y) * m_stride : nullptr;
}

unsigned char* BM_UncompressedBitmap::GetPixelAddressAt(unsigned int x, unsigned int y)
{
    if (x >= m_width)
        return nullptr;
    unsigned char* row = GetRowAddress(y);
    return row ? row + static_cast<std::size_t>(x) * GetDepth() / 8u : nullptr;
}

unsigned char const* BM_UncompressedBitmap::GetPixelAddressAt(unsigned int x, unsigned int y) const
{
    if (x >= m_width)
        return nullptr;
    unsigned char const* row = GetRowAddress(y);
    return row ? row + static_cast<std::size_t>(x) * GetDepth() / 8u : nullptr;
}
