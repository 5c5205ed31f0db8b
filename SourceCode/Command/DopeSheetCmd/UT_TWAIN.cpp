#include "UT_TWAIN.h"

#include "BM_UncompressedBitmap.h"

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
    if (bitmap)
        m_bitmaps.emplace_back(bitmap);
}
