#include "UT_TWAIN.h"

#include "BM_PixelMap.h"
#include "BM_Util.h"

namespace
{

std::function<std::unique_ptr<UT_TWAIN>()>& Maker()
{
    static std::function<std::unique_ptr<UT_TWAIN>()> maker;
    return maker;
}

} // namespace

UT_TWAIN::~UT_TWAIN() = default;

std::unique_ptr<UT_TWAIN> UT_TWAIN::CreateInstance()
{
    return Maker() ? Maker()() : nullptr;
}

void UT_TWAIN::SetMaker(std::function<std::unique_ptr<UT_TWAIN>()> maker)
{
    Maker() = std::move(maker);
}

UT_BitmapAccumulator::~UT_BitmapAccumulator() = default;

void UT_BitmapAccumulator::Start()
{
    m_bitmaps.clear();
}

void UT_BitmapAccumulator::AddImage(BM_UncompressedBitmap* bitmap)
{
    // Every image is kept as 32-bit BGRA, whatever the scanner's format; the scanned bitmap goes.
    std::unique_ptr<BM_UncompressedBitmap> const scanned(bitmap);
    if (!scanned)
        return;
    auto kept = std::make_unique<BM_PixelMap<BM_PixelBgra32>>(scanned->GetWidth(), scanned->GetHeight());
    if (BM_Util::Convert(*kept, *scanned))
        m_bitmaps.push_back(std::move(kept));
}
