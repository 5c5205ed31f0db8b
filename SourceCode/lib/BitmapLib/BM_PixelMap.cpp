#include "BM_PixelMap.h"

#include "BM_Messages.h"
#include "DB_Exception.h"

#include <memory>

template <class P> BM_PixelMap<P>::BM_PixelMap(OwnerPersData data) : BM_UncompressedBitmap(P::kFormat)
{
    InstallBuffer(nullptr, OwnerPersData(true, data.m_persistent));
}

template <class P>
BM_PixelMap<P>::BM_PixelMap(unsigned int width, unsigned int height, OwnerPersData data)
    : BM_UncompressedBitmap(P::kFormat)
{
    Allocate(width, height, data);
}

template <class P>
BM_PixelMap<P>::BM_PixelMap(unsigned char* bits, unsigned int width, unsigned int height,
                            unsigned int bytesPerRow, bool owned)
    : BM_UncompressedBitmap(P::kFormat)
{
    Reconstruct(bits, width, height, bytesPerRow, owned, !owned);
}

template <class P> void BM_PixelMap<P>::Allocate(unsigned int width, unsigned int height, OwnerPersData data)
{
    unsigned long long const stride = StrideFor(width, kDepth);
    unsigned long long const total = stride * height;
    // The stride is kept in 32 bits, rows or none.
    if (stride > kMaxBufferBytes)
        throw DB_Exception(BM_Messages::kTooBig);
    BM_CacheableBitmapBuffer* buffer = NewBuffer(total);
    SetGeometry(width, height, static_cast<unsigned int>(stride), static_cast<unsigned int>(total));
    InstallBuffer(buffer, OwnerPersData(true, data.m_persistent));
}

template <class P> void BM_PixelMap<P>::Reconstruct(unsigned int width, unsigned int height)
{
    // Allocated memory is always owned; a map that wrapped foreign memory becomes cacheable only when asked.
    bool const persistent = OwnsPixels() ? IsPersistent() : true;
    Allocate(width, height, OwnerPersData(true, persistent));
}

template <class P>
void BM_PixelMap<P>::Reconstruct(unsigned char* bits, unsigned int width, unsigned int height,
                                 unsigned int bytesPerRow, bool owned, bool persistent)
{
    unsigned long long const total = static_cast<unsigned long long>(bytesPerRow) * height;
    if (total > kMaxBufferBytes)
        throw DB_Exception(BM_Messages::kTooBig);
    SetGeometry(width, height, bytesPerRow, static_cast<unsigned int>(total));
    InstallBuffer(new BM_CacheableBitmapBuffer(bits, static_cast<unsigned int>(total), owned),
                  OwnerPersData(owned, persistent));
}

template <class P>
typename BM_PixelMap<P>::PixelAccess BM_PixelMap<P>::GetPixelAt(unsigned int x, unsigned int y)
{
    if constexpr (kPacked)
    {
        P pixel{};
        unsigned char const* row = x < m_width ? GetRowAddress(y) : nullptr;
        if (row)
            pixel.value = P::Get(row, x);
        return pixel;
    }
    else
        return reinterpret_cast<P*>(GetPixelAddressAt(x, y));
}

template <class P>
typename BM_PixelMap<P>::ConstPixelAccess BM_PixelMap<P>::GetPixelAt(unsigned int x, unsigned int y) const
{
    if constexpr (kPacked)
    {
        P pixel{};
        unsigned char const* row = x < m_width ? GetRowAddress(y) : nullptr;
        if (row)
            pixel.value = P::Get(row, x);
        return pixel;
    }
    else
        return reinterpret_cast<P const*>(GetPixelAddressAt(x, y));
}

template <class P> void BM_PixelMap<P>::SetPixelAt(unsigned int x, unsigned int y, P const& pixel)
{
    if (x >= m_width)
        return;
    if constexpr (kPacked)
    {
        if (unsigned char* row = GetRowAddress(y))
            P::Set(row, x, pixel.value);
    }
    else if (P* target = reinterpret_cast<P*>(GetPixelAddressAt(x, y)))
        *target = pixel;
}

template <class P> BM_PixelMap<P>* BM_PixelMap<P>::Duplicate() const
{
    auto copy = std::make_unique<BM_PixelMap<P>>(OwnerPersData(true, IsPersistent()));
    copy->CopyFrom(*this);
    return copy.release();
}

template class BM_PixelMap<BM_PixelRgb24>;
template class BM_PixelMap<BM_PixelBgr24>;
template class BM_PixelMap<BM_PixelRgba32>;
template class BM_PixelMap<BM_PixelBgra32>;
template class BM_PixelMap<BM_PixelArgb32>;
template class BM_PixelMap<BM_PixelGbar32>;
template class BM_PixelMap<BM_PixelRgba64>;
template class BM_PixelMap<BM_PixelBgra16>;
template class BM_PixelMap<BM_PixelArgb16>;
template class BM_PixelMap<BM_PixelGray8>;
template class BM_PixelMap<BM_Pixel8>;
template class BM_PixelMap<BM_Pixel1>;
template class BM_PixelMap<BM_Pixel2>;
template class BM_PixelMap<BM_Pixel4>;
