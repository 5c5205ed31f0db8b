#pragma once
// An uncompressed pixel map of one pixel type P (BM_Pixel.h): rows padded to a multiple of 4 bytes, packed
// types with the leftmost pixel in the most significant bits.
//
// Made empty (to be filled by a conversion or a resize), zero-filled at a size, or over memory that
// already holds pixels (not copied). Pixel access holds for a map whose buffer the caller has referenced.

#include "BM_Pixel.h"
#include "BM_UncompressedBitmap.h"

#include <type_traits>

template <class P> class BM_PixelMap : public BM_UncompressedBitmap
{
public:
    using Pixel = P;
    static constexpr unsigned int kDepth = BM_PixelBits<P>::value;
    static constexpr bool kPacked = kDepth < 8;
    // What GetPixelAt answers: the pixel's address for types of whole bytes, its value for packed ones.
    using PixelAccess = std::conditional_t<kPacked, P, P*>;
    using ConstPixelAccess = std::conditional_t<kPacked, P, P const*>;

    // An empty map (0 x 0, no pixels).
    explicit BM_PixelMap(OwnerPersData data = OwnerPersData());
    // width x height zero pixels. Throws DB_Exception "Too big" when the buffer would exceed
    // kMaxBufferBytes or memory is short.
    BM_PixelMap(unsigned int width, unsigned int height, OwnerPersData data = OwnerPersData());
    // Over existing pixels, not copied. Owned memory comes from new[] and is deleted by the map. A map over
    // memory it does not own is persistent: the cache never touches that memory.
    BM_PixelMap(unsigned char* bits, unsigned int width, unsigned int height, unsigned int bytesPerRow,
                bool owned);

    // Reallocates as width x height zero pixels, keeping the ownership and persistence flags (see the
    // sized constructor for failures). Annotations go.
    void Reconstruct(unsigned int width, unsigned int height) override;
    // Wraps other memory as the constructor above, with the given persistence for owned memory.
    void Reconstruct(unsigned char* bits, unsigned int width, unsigned int height, unsigned int bytesPerRow,
                     bool owned, bool persistent);

    // Pixel (x, y): its address (null outside the map) or, for packed types, its value (0 outside).
    PixelAccess GetPixelAt(unsigned int x, unsigned int y);
    ConstPixelAccess GetPixelAt(unsigned int x, unsigned int y) const;
    // Nothing happens outside the map.
    void SetPixelAt(unsigned int x, unsigned int y, P const& pixel);

    BM_PixelMap* Duplicate() const override;

private:
    void Allocate(unsigned int width, unsigned int height, OwnerPersData data);
};

extern template class BM_PixelMap<BM_PixelRgb24>;
extern template class BM_PixelMap<BM_PixelBgr24>;
extern template class BM_PixelMap<BM_PixelRgba32>;
extern template class BM_PixelMap<BM_PixelBgra32>;
extern template class BM_PixelMap<BM_PixelArgb32>;
extern template class BM_PixelMap<BM_PixelGbar32>;
extern template class BM_PixelMap<BM_PixelRgba64>;
extern template class BM_PixelMap<BM_PixelBgra16>;
extern template class BM_PixelMap<BM_PixelArgb16>;
extern template class BM_PixelMap<BM_PixelGray8>;
extern template class BM_PixelMap<BM_Pixel8>;
extern template class BM_PixelMap<BM_Pixel1>;
extern template class BM_PixelMap<BM_Pixel2>;
extern template class BM_PixelMap<BM_Pixel4>;
