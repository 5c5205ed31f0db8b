#pragma once
// A grey bitmap coded in runs, for large grey images that are mostly one level (scanned line art). The pixel
// bytes are the rows one after the other, each a sequence of (count, value) byte pairs whose counts (1 to
// 255) add up to the width. Annotations follow as for every bitmap.

#include "BM_Bitmap.h"

#include <vector>

template <class P> class BM_PixelMap;
struct BM_PixelGray8;

class BM_RLECompressedGray8Bitmap : public BM_Bitmap
{
public:
    explicit BM_RLECompressedGray8Bitmap(OwnerPersData data = OwnerPersData());
    // The runs of a grey map (its annotations are not taken). Throws DB_Exception "Too big" when memory is
    // short.
    explicit BM_RLECompressedGray8Bitmap(BM_PixelMap<BM_PixelGray8> const& source,
                                         OwnerPersData data = OwnerPersData());

    // Replaces the content with the runs of a grey map.
    void Encode(BM_PixelMap<BM_PixelGray8> const& source);
    // Expands row y into width bytes. False when the runs of the row are damaged (too few pixels, or more);
    // the row is then filled out with 0.
    bool DecodeRow(unsigned int y, unsigned char* out) const;
    // Expands all rows into width x height bytes, rows `stride` apart; false at the first damaged row.
    bool Decode(unsigned char* out, unsigned int stride) const;
    // Inverts every grey value, leaving the counts.
    void InvertValues();

    BM_RLECompressedGray8Bitmap* Duplicate() const override;

private:
    // Where each row's runs start in the pixel bytes (kept beside the buffer, so that it survives the
    // bytes going out to the cache).
    std::vector<unsigned int> m_rowStarts;
};
