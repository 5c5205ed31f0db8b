#include "BM_PixelFormats.h"

namespace
{

template <class P> void ReadRow(unsigned char const* row, unsigned x0, unsigned n, BM_Color8* out)
{
    for (unsigned i = 0; i < n; ++i)
        out[i] = P::Read(row, x0 + i);
}

template <class P> void WriteRow(unsigned char* row, unsigned x0, unsigned n, BM_Color8 const* in)
{
    for (unsigned i = 0; i < n; ++i)
        P::Write(row, x0 + i, in[i]);
}

template <class P> constexpr BM_FormatOps Ops()
{
    return BM_FormatOps{P::kFormat, BM_PixelBits<P>::value, P::kHasAlpha, &ReadRow<P>, &WriteRow<P>};
}

constexpr BM_FormatOps kFormats[] = {
    Ops<BM_PixelRgb24>(),  Ops<BM_PixelBgr24>(),  Ops<BM_PixelRgba32>(), Ops<BM_PixelBgra32>(),
    Ops<BM_PixelArgb32>(), Ops<BM_PixelGbar32>(), Ops<BM_PixelRgba64>(), Ops<BM_PixelBgra16>(),
    Ops<BM_PixelArgb16>(), Ops<BM_PixelGray8>(),  Ops<BM_Pixel8>(),      Ops<BM_Pixel1>(),
    Ops<BM_Pixel2>(),      Ops<BM_Pixel4>(),
};

} // namespace

BM_FormatOps const* BM_FindFormatOps(unsigned int format)
{
    for (BM_FormatOps const& ops : kFormats)
        if (ops.format == format)
            return &ops;
    return nullptr;
}
