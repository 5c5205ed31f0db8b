#include "BM_Util.h"

#include "BM_PixelFormats.h"
#include "BM_PixelMap.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_ResizeKernels.h"
#include "BM_UncompressedBitmap.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace
{

bool IsGreyBytes(unsigned int format)
{
    return format == eBM_FormatGray8 || format == eBM_Format8;
}

// Whether two formats hold the same bytes for the same pixels.
bool SameBytes(unsigned int a, unsigned int b)
{
    return a == b || (IsGreyBytes(a) && IsGreyBytes(b));
}

// The bytes a row of width pixels uses, without its padding.
std::size_t UsedRowBytes(unsigned int width, unsigned int depth)
{
    return (static_cast<std::size_t>(width) * depth + 7u) / 8u;
}

// Rows of any readable bitmap as colours (or, for grey kinds, as grey bytes), the pixels held in memory
// meanwhile.
class RowSource
{
public:
    explicit RowSource(BM_Bitmap const& bitmap)
        : m_bitmap(bitmap), m_lock(bitmap), m_ops(BM_FindFormatOps(bitmap.GetPixelFormat())),
          m_rle(dynamic_cast<BM_RLECompressedGray8Bitmap const*>(&bitmap))
    {
        if (m_rle)
            m_grey.resize(bitmap.GetWidth());
    }

    // Something to read: a known kind whose pixels are in memory (an empty bitmap counts).
    bool Valid() const
    {
        if (!m_ops && !m_rle)
            return false;
        return m_bitmap.IsEmpty() || m_lock.ReadData() != nullptr;
    }
    bool IsRunLengthCoded() const { return m_rle != nullptr; }
    BM_FormatOps const* Ops() const { return m_ops; }
    unsigned char const* RawRow(unsigned y) const
    {
        return m_lock.ReadData() + static_cast<std::size_t>(y) * m_bitmap.GetStride();
    }

    // Row y as colours; false for a damaged row (filled out with black).
    bool Read(unsigned y, BM_Color8* out)
    {
        unsigned const w = m_bitmap.GetWidth();
        if (m_rle)
        {
            bool const ok = m_rle->DecodeRow(y, m_grey.data());
            for (unsigned x = 0; x < w; ++x)
                out[x] = BM_PixelDetail::FromGrey(m_grey[x]);
            return ok;
        }
        m_ops->readRow(RawRow(y), 0, w, out);
        return true;
    }

    // Row y of a run-length-coded bitmap as grey bytes.
    bool ReadGrey(unsigned y, unsigned char* out) const { return m_rle->DecodeRow(y, out); }

private:
    BM_Bitmap const& m_bitmap;
    BM_Bitmap::PixelLock m_lock;
    BM_FormatOps const* m_ops;
    BM_RLECompressedGray8Bitmap const* m_rle;
    std::vector<unsigned char> m_grey;
};

// Where a result goes: a pixel map directly, or a run-length-coded bitmap through a grey map.
struct Target
{
    BM_UncompressedBitmap* map = nullptr;
    BM_RLECompressedGray8Bitmap* rle = nullptr;
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> grey;

    explicit Target(BM_Bitmap& dest)
    {
        rle = dynamic_cast<BM_RLECompressedGray8Bitmap*>(&dest);
        if (rle)
        {
            grey = std::make_unique<BM_PixelMap<BM_PixelGray8>>();
            map = grey.get();
        }
        else if (BM_FindFormatOps(dest.GetPixelFormat()))
            map = dynamic_cast<BM_UncompressedBitmap*>(&dest);
    }
    void Finish()
    {
        if (rle)
            rle->Encode(*grey);
    }
};

// One destination pixel as weights of consecutive source pixels.
struct Contribution
{
    unsigned first = 0;
    std::vector<float> weights;
};

// Area average when shrinking, linear interpolation when enlarging, identity otherwise.
std::vector<Contribution> Contributions(unsigned srcN, unsigned dstN)
{
    std::vector<Contribution> result(dstN);
    double const scale = static_cast<double>(srcN) / dstN;
    for (unsigned i = 0; i < dstN; ++i)
    {
        Contribution& c = result[i];
        if (dstN < srcN)
        {
            double const a = i * scale;
            double const b = (i + 1) * scale;
            unsigned const first = static_cast<unsigned>(a);
            unsigned const last = std::min<unsigned>(srcN, static_cast<unsigned>(std::ceil(b)));
            c.first = first;
            for (unsigned k = first; k < last; ++k)
                c.weights.push_back(
                    static_cast<float>((std::min(b, k + 1.0) - std::max(a, static_cast<double>(k))) / scale));
        }
        else if (dstN > srcN)
        {
            double centre = (i + 0.5) * scale - 0.5;
            if (centre < 0)
                centre = 0;
            unsigned const k = static_cast<unsigned>(centre);
            if (k + 1 >= srcN)
            {
                c.first = srcN - 1;
                c.weights = {1.0f};
            }
            else
            {
                float const t = static_cast<float>(centre - k);
                c.first = k;
                c.weights = {1.0f - t, t};
            }
        }
        else
        {
            c.first = i;
            c.weights = {1.0f};
        }
    }
    return result;
}

template <class P> void CheckWholeBytes()
{
    static_assert(!BM_PixelMap<P>::kPacked, "only for pixels of whole bytes");
}

} // namespace

// ---------------------------------------------------------------- grey levels

void BM_Util::AdjustMinMaxScale(BM_PixelMap<BM_PixelGray8>* map, unsigned char low, unsigned char high,
                                unsigned char outLow, unsigned char outHigh)
{
    if (!map || map->IsEmpty())
        return;
    unsigned char table[256];
    for (int v = 0; v < 256; ++v)
    {
        if (v < low)
            table[v] = 0;
        else if (v >= high)
            table[v] = 255;
        else
        {
            // low <= v < high, so high - low > 0.
            double const t = static_cast<double>(v - low) / (high - low);
            table[v] =
                static_cast<unsigned char>(std::lround(outLow + t * (static_cast<int>(outHigh) - outLow)));
        }
    }
    BM_Bitmap::PixelLock const lock(*map);
    unsigned char* data = lock.Data();
    if (!data)
        return;
    for (unsigned y = 0; y < map->GetHeight(); ++y)
    {
        unsigned char* row = data + static_cast<std::size_t>(y) * map->GetStride();
        for (unsigned x = 0; x < map->GetWidth(); ++x)
            row[x] = table[row[x]];
    }
}

// ---------------------------------------------------------------- copies

template <class P>
void BM_Util::BitBlt(BM_PixelMap<P>& dest, int dx, int dy, int w, int h, BM_PixelMap<P> const& source, int sx,
                     int sy)
{
    long long x0 = dx, y0 = dy, sx0 = sx, sy0 = sy, ww = w, hh = h;
    if (ww <= 0 || hh <= 0)
        return;
    if (sx0 < 0)
    {
        x0 -= sx0;
        ww += sx0;
        sx0 = 0;
    }
    if (sy0 < 0)
    {
        y0 -= sy0;
        hh += sy0;
        sy0 = 0;
    }
    if (x0 < 0)
    {
        sx0 -= x0;
        ww += x0;
        x0 = 0;
    }
    if (y0 < 0)
    {
        sy0 -= y0;
        hh += y0;
        y0 = 0;
    }
    ww = std::min(
        {ww, static_cast<long long>(source.GetWidth()) - sx0, static_cast<long long>(dest.GetWidth()) - x0});
    hh = std::min({hh, static_cast<long long>(source.GetHeight()) - sy0,
                   static_cast<long long>(dest.GetHeight()) - y0});
    if (ww <= 0 || hh <= 0)
        return;

    BM_Bitmap::PixelLock const sourceLock(source);
    BM_Bitmap::PixelLock const destLock(dest);
    unsigned char const* from = sourceLock.ReadData();
    unsigned char* to = destLock.Data();
    if (!from || !to)
        return;
    bool const same = static_cast<BM_Bitmap const*>(&dest) == static_cast<BM_Bitmap const*>(&source);
    // Overlapping rectangles of one map: copy rows away from the side they move to.
    bool const bottomUp = same && y0 > sy0;
    for (long long i = 0; i < hh; ++i)
    {
        long long const r = bottomUp ? hh - 1 - i : i;
        unsigned char const* srcRow = from + static_cast<std::size_t>(sy0 + r) * source.GetStride();
        unsigned char* dstRow = to + static_cast<std::size_t>(y0 + r) * dest.GetStride();
        if constexpr (BM_PixelMap<P>::kPacked)
        {
            bool const backwards = same && y0 == sy0 && x0 > sx0;
            for (long long k = 0; k < ww; ++k)
            {
                long long const c = backwards ? ww - 1 - k : k;
                P::Set(dstRow, static_cast<unsigned>(x0 + c), P::Get(srcRow, static_cast<unsigned>(sx0 + c)));
            }
        }
        else
            std::memmove(dstRow + static_cast<std::size_t>(x0) * sizeof(P),
                         srcRow + static_cast<std::size_t>(sx0) * sizeof(P),
                         static_cast<std::size_t>(ww) * sizeof(P));
    }
}

// ---------------------------------------------------------------- conversions

bool BM_Util::Convert(BM_Bitmap& dest, BM_Bitmap const& source)
{
    if (&dest == &source)
        return true;
    RowSource in(source);
    if (!in.Valid())
        return false;
    Target target(dest);
    if (!target.map)
        return false;
    unsigned const w = source.GetWidth();
    unsigned const h = source.GetHeight();
    target.map->Reconstruct(w, h);
    BM_Bitmap::PixelLock const lock(*target.map);
    unsigned char* data = lock.Data();
    bool ok = true;
    if (data)
    {
        unsigned const format = target.map->GetPixelFormat();
        std::size_t const stride = target.map->GetStride();
        if (!in.IsRunLengthCoded() && SameBytes(format, source.GetPixelFormat()))
        {
            std::size_t const used = UsedRowBytes(w, target.map->GetDepth());
            for (unsigned y = 0; y < h; ++y)
                std::memcpy(data + y * stride, in.RawRow(y), used);
        }
        else if (in.IsRunLengthCoded() && IsGreyBytes(format))
        {
            for (unsigned y = 0; y < h; ++y)
                ok = in.ReadGrey(y, data + y * stride) && ok;
        }
        else
        {
            BM_FormatOps const* ops = BM_FindFormatOps(format);
            std::vector<BM_Color8> colours(w);
            for (unsigned y = 0; y < h; ++y)
            {
                ok = in.Read(y, colours.data()) && ok;
                ops->writeRow(data + y * stride, 0, w, colours.data());
            }
        }
    }
    target.Finish();
    return ok;
}

bool BM_Util::Convert(BM_PixelMap<BM_PixelGray8>& dest, BM_RLECompressedGray8Bitmap const& source)
{
    return Convert(static_cast<BM_Bitmap&>(dest), static_cast<BM_Bitmap const&>(source));
}

bool BM_Util::Convert(QImage const& image, BM_Bitmap& dest)
{
    if (image.isNull())
        return false;
    Target target(dest);
    if (!target.map)
        return false;
    unsigned const w = static_cast<unsigned>(image.width());
    unsigned const h = static_cast<unsigned>(image.height());
    unsigned const format = target.map->GetPixelFormat();
    bool const grey = IsGreyBytes(format) && image.format() == QImage::Format_Grayscale8;
    QImage const source = grey ? image : image.convertToFormat(QImage::Format_RGBA8888);
    if (source.isNull())
        return false;
    target.map->Reconstruct(w, h);
    BM_Bitmap::PixelLock const lock(*target.map);
    unsigned char* data = lock.Data();
    if (data)
    {
        std::size_t const stride = target.map->GetStride();
        BM_FormatOps const* ops = BM_FindFormatOps(format);
        std::vector<BM_Color8> colours(w);
        for (unsigned y = 0; y < h; ++y)
        {
            unsigned char const* line = source.constScanLine(static_cast<int>(y));
            if (grey || format == eBM_FormatRgba32)
            {
                std::memcpy(data + y * stride, line, static_cast<std::size_t>(w) * (grey ? 1 : 4));
                continue;
            }
            for (unsigned x = 0; x < w; ++x)
                colours[x] = BM_Color8{line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]};
            ops->writeRow(data + y * stride, 0, w, colours.data());
        }
    }
    target.Finish();
    return true;
}

bool BM_Util::Convert(BM_Bitmap const& source, QImage& image)
{
    RowSource in(source);
    if (!in.Valid())
        return false;
    unsigned const w = source.GetWidth();
    unsigned const h = source.GetHeight();
    bool const grey = in.IsRunLengthCoded() || IsGreyBytes(source.GetPixelFormat());
    image = QImage(static_cast<int>(w), static_cast<int>(h),
                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGBA8888);
    if (image.isNull())
        return w == 0 || h == 0;
    std::vector<BM_Color8> colours(w);
    for (unsigned y = 0; y < h; ++y)
    {
        unsigned char* line = image.scanLine(static_cast<int>(y));
        if (grey && in.IsRunLengthCoded())
            in.ReadGrey(y, line);
        else if (grey)
            std::memcpy(line, in.RawRow(y), w);
        else
        {
            in.Read(y, colours.data());
            for (unsigned x = 0; x < w; ++x)
            {
                line[4 * x] = colours[x].r;
                line[4 * x + 1] = colours[x].g;
                line[4 * x + 2] = colours[x].b;
                line[4 * x + 3] = colours[x].a;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- resizing

namespace
{
// Below this many source pixels a second thread costs more than the half of the work it takes.
constexpr unsigned long long kHalvesFromSourcePixels = 512ull * 512ull;
std::atomic<bool> g_resizeInHalves{true};
} // namespace

void BM_Util::SetResizeInHalves(bool halves)
{
    g_resizeInHalves = halves;
}

bool BM_Util::Resize(BM_Bitmap const& source, unsigned int width, unsigned int height, BM_Bitmap& dest)
{
    // Resampling into the source itself works on a copy.
    std::unique_ptr<BM_Bitmap> copy;
    BM_Bitmap const* src = &source;
    if (&dest == &source)
    {
        copy.reset(source.Duplicate());
        src = copy.get();
    }
    if (width == src->GetWidth() && height == src->GetHeight())
        return Convert(dest, *src);
    RowSource in(*src);
    if (!in.Valid())
        return false;
    Target target(dest);
    if (!target.map)
        return false;
    unsigned const sw = src->GetWidth();
    unsigned const sh = src->GetHeight();
    if (sw == 0 || sh == 0 || width == 0 || height == 0)
    {
        target.map->Reconstruct(sw == 0 || sh == 0 ? 0 : width, sw == 0 || sh == 0 ? 0 : height);
        target.Finish();
        return true;
    }
    target.map->Reconstruct(width, height);
    BM_Bitmap::PixelLock const lock(*target.map);
    unsigned char* data = lock.Data();
    if (!data)
        return false;

    std::vector<Contribution> const across = Contributions(sw, width);
    std::vector<Contribution> const down = Contributions(sh, height);
    BM_FormatOps const* ops = BM_FindFormatOps(target.map->GetPixelFormat());
    std::size_t const stride = target.map->GetStride();
    bool const bgraTarget = target.map->GetPixelFormat() == eBM_FormatBgra32;

    // Each destination pixel's share of a source row, as the row weighting reads it.
    std::vector<BM_ResizeKernels::Taps> taps(width);
    unsigned rowsAtOnce = 1;
    for (unsigned x = 0; x < width; ++x)
        taps[x] = {across[x].first, static_cast<unsigned>(across[x].weights.size()),
                   across[x].weights.data()};
    for (Contribution const& c : down)
        rowsAtOnce = std::max(rowsAtOnce, static_cast<unsigned>(c.weights.size()));
    BM_ResizeKernels::OpaqueRowTaps const opaqueTaps = BM_ResizeKernels::OpaqueTaps(taps.data(), width, sw);

    // Destination rows first .. last - 1. Each call keeps its own buffers, so that two calls over rows
    // apart may run at once; every row is made by the very same operations in either case.
    // spread(y, colours, spread, alphas, opaque) spreads source row y, colours being room for its colours,
    // and says whether the row is opaque; false for a damaged row.
    auto resizeRows = [&](auto spreadRow, unsigned first, unsigned last) -> bool
    {
        std::vector<BM_Color8> colours(std::max(sw, width));
        std::vector<float> spread(static_cast<std::size_t>(sw) * 4);
        std::vector<float> alphas(sw);
        // Source rows resampled across (premultiplied RGBA floats), kept while later rows still need them:
        // a destination row takes at most rowsAtOnce consecutive rows, and rows are taken in order, so that
        // row y kept in slot y % rowsAtOnce is not put out before the last destination row that needs it.
        std::vector<std::vector<float>> kept(rowsAtOnce,
                                             std::vector<float>(static_cast<std::size_t>(width) * 4));
        std::vector<long long> keptRow(rowsAtOnce, -1);
        bool readOk = true;
        auto resampledRow = [&](unsigned y) -> std::vector<float> const&
        {
            std::size_t const slot = y % rowsAtOnce;
            std::vector<float>& out = kept[slot];
            if (keptRow[slot] == static_cast<long long>(y))
                return out;
            bool opaque = false;
            readOk = spreadRow(y, colours.data(), spread.data(), alphas.data(), opaque) && readOk;
            if (opaque)
                BM_ResizeKernels::ResampleOpaqueRow(spread.data(), opaqueTaps, width, out.data());
            else
                BM_ResizeKernels::ResampleRow(spread.data(), alphas.data(), taps.data(), width, out.data());
            keptRow[slot] = y;
            return out;
        };
        std::vector<float> sum(static_cast<std::size_t>(width) * 4);
        std::vector<float const*> window(rowsAtOnce);
        for (unsigned y = first; y < last; ++y)
        {
            Contribution const& c = down[y];
            // The rows of the window are all kept at once (see above), each resampled in turn.
            for (std::size_t k = 0; k < c.weights.size(); ++k)
                window[k] = resampledRow(c.first + static_cast<unsigned>(k)).data();
            BM_ResizeKernels::SumRows(window.data(), c.weights.data(), c.weights.size(), sum.size(),
                                      sum.data());
            unsigned char* const row = data + static_cast<std::size_t>(y) * stride;
            // A 32-bit picture (a reduced texture's copy) takes its bytes straight from the sums.
            if (bgraTarget)
                BM_ResizeKernels::ToBgraRow(sum.data(), width, row);
            else
            {
                BM_ResizeKernels::ToColourRow(sum.data(), width, colours.data());
                ops->writeRow(row, 0, width, colours.data());
            }
        }
        return readOk;
    };

    // A row read as colours, then spread.
    auto const spreadRead = [&](auto read)
    {
        return [read, sw](unsigned y, BM_Color8* colours, float* spread, float* alphas, bool& opaque) mutable
        {
            bool const readOk = read(y, colours);
            BM_ResizeKernels::SpreadRow(colours, sw, spread, alphas);
            opaque = BM_ResizeKernels::AllOpaque(alphas, sw);
            return readOk;
        };
    };
    // Rows of three bytes a pixel (no alpha) are spread straight from their bytes, which the rows read
    // from where they lie: the bitmap's buffer is asked here only.
    unsigned const sourceFormat = src->GetPixelFormat();
    bool const threeBytes =
        !in.IsRunLengthCoded() && (sourceFormat == eBM_FormatRgb24 || sourceFormat == eBM_FormatBgr24);
    unsigned char const* const threeByteRows = threeBytes ? in.RawRow(0) : nullptr;
    std::size_t const threeByteStride = src->GetStride();
    bool const bgr = sourceFormat == eBM_FormatBgr24;
    auto const spreadThreeBytes = [&](unsigned y, BM_Color8*, float* spread, float*, bool& opaque)
    {
        BM_ResizeKernels::SpreadThreeByteRow(threeByteRows + static_cast<std::size_t>(y) * threeByteStride,
                                             sw, bgr, spread);
        opaque = true;
        return true;
    };

    bool ok = true;
    // A large picture (as each new picture of a movie reduced to the view's size) is resized in two halves
    // at once. A reader of run-length-coded rows decodes into a buffer of its own, so those stay in one
    // piece.
    unsigned const split = g_resizeInHalves && !in.IsRunLengthCoded() && height >= 2 &&
                                   static_cast<unsigned long long>(sw) * sh >= kHalvesFromSourcePixels
                               ? height / 2
                               : height;
    if (split < height)
    {
        // Both halves read the rows straight from the bytes found here, once: the bitmap's buffer is asked
        // on this thread only.
        BM_FormatOps const* const readOps = in.Ops();
        unsigned char const* const pixels = in.RawRow(0);
        std::size_t const sourceStride = src->GetStride();
        auto readRow = [&](unsigned y, BM_Color8* out)
        {
            readOps->readRow(pixels + static_cast<std::size_t>(y) * sourceStride, 0, sw, out);
            return true;
        };
        bool lowerOk = true;
        std::exception_ptr lowerFailure;
        auto lowerHalf = [&]
        {
            try
            {
                lowerOk = threeBytes ? resizeRows(spreadThreeBytes, split, height)
                                     : resizeRows(spreadRead(readRow), split, height);
            }
            catch (...)
            {
                lowerFailure = std::current_exception();
            }
        };
        std::thread lower;
        try
        {
            lower = std::thread(lowerHalf);
        }
        catch (std::system_error const&)
        {
            // No thread to be had: this one makes both halves.
        }
        std::exception_ptr upperFailure;
        try
        {
            ok = threeBytes ? resizeRows(spreadThreeBytes, 0, split)
                            : resizeRows(spreadRead(readRow), 0, split);
        }
        catch (...)
        {
            upperFailure = std::current_exception();
        }
        if (lower.joinable())
            lower.join();
        else if (!upperFailure)
            lowerHalf();
        if (upperFailure)
            std::rethrow_exception(upperFailure);
        if (lowerFailure)
            std::rethrow_exception(lowerFailure);
        ok = ok && lowerOk;
    }
    else if (threeBytes)
        ok = resizeRows(spreadThreeBytes, 0, height);
    else
        ok = resizeRows(spreadRead([&](unsigned y, BM_Color8* out) { return in.Read(y, out); }), 0, height);
    target.Finish();
    return ok;
}

template <class P>
void BM_Util::FastResize(BM_PixelMap<P> const& source, unsigned int width, unsigned int height,
                         BM_PixelMap<P>& dest)
{
    CheckWholeBytes<P>();
    std::unique_ptr<BM_PixelMap<P>> copy;
    BM_PixelMap<P> const* src = &source;
    if (&dest == &source)
    {
        copy.reset(source.Duplicate());
        src = copy.get();
    }
    unsigned const sw = src->GetWidth();
    unsigned const sh = src->GetHeight();
    dest.Reconstruct(sw && sh ? width : 0, sw && sh ? height : 0);
    if (sw == 0 || sh == 0 || width == 0 || height == 0)
        return;
    BM_Bitmap::PixelLock const sourceLock(*src);
    BM_Bitmap::PixelLock const destLock(dest);
    unsigned char const* from = sourceLock.ReadData();
    unsigned char* to = destLock.Data();
    if (!from || !to)
        return;
    // The source pixel under each destination pixel's centre.
    std::vector<unsigned> columns(width);
    for (unsigned x = 0; x < width; ++x)
        columns[x] = static_cast<unsigned>((2ull * x + 1) * sw / (2ull * width));
    for (unsigned y = 0; y < height; ++y)
    {
        unsigned const sy = static_cast<unsigned>((2ull * y + 1) * sh / (2ull * height));
        P const* srcRow = reinterpret_cast<P const*>(from + static_cast<std::size_t>(sy) * src->GetStride());
        P* dstRow = reinterpret_cast<P*>(to + static_cast<std::size_t>(y) * dest.GetStride());
        for (unsigned x = 0; x < width; ++x)
            dstRow[x] = srcRow[columns[x]];
    }
}

// ---------------------------------------------------------------- alpha

namespace
{

// Clips a w x h rectangle at (x, y) of a map of dw x dh and at (sx, sy) of a map of sw x sh.
bool Clip(unsigned dw, unsigned dh, unsigned x, unsigned y, unsigned& w, unsigned& h, unsigned sw,
          unsigned sh, unsigned sx, unsigned sy)
{
    if (x >= dw || y >= dh || sx >= sw || sy >= sh)
        return false;
    w = std::min({w, dw - x, sw - sx});
    h = std::min({h, dh - y, sh - sy});
    return w > 0 && h > 0;
}

// Copies alpha bytes (byte 3 of each 4-byte pixel) to or from an 8-bit map.
template <class Map32>
void CopyAlpha(BM_PixelMap<BM_Pixel8>& map8, Map32& map32, unsigned x8, unsigned y8, unsigned x32,
               unsigned y32, unsigned w, unsigned h, bool into32)
{
    BM_Bitmap::PixelLock const lock8(map8);
    BM_Bitmap::PixelLock const lock32(map32);
    // Only the side written to counts as changed.
    unsigned char const* from = into32 ? lock8.ReadData() : lock32.ReadData();
    unsigned char* to = into32 ? lock32.Data() : lock8.Data();
    if (!from || !to)
        return;
    for (unsigned r = 0; r < h; ++r)
    {
        std::size_t const at8 = static_cast<std::size_t>(y8 + r) * map8.GetStride() + x8;
        std::size_t const at32 = static_cast<std::size_t>(y32 + r) * map32.GetStride() + 4u * x32;
        for (unsigned c = 0; c < w; ++c)
        {
            if (into32)
                to[at32 + 4u * c + 3] = from[at8 + c];
            else
                to[at8 + c] = from[at32 + 4u * c + 3];
        }
    }
}

} // namespace

void BM_Util::GetAlpha(BM_PixelMap<BM_Pixel8>& dest, unsigned int x, unsigned int y, unsigned int w,
                       unsigned int h, BM_PixelMap<BM_PixelRgba32> const& source, unsigned int sx,
                       unsigned int sy)
{
    if (Clip(dest.GetWidth(), dest.GetHeight(), x, y, w, h, source.GetWidth(), source.GetHeight(), sx, sy))
        CopyAlpha(dest, const_cast<BM_PixelMap<BM_PixelRgba32>&>(source), x, y, sx, sy, w, h, false);
}

void BM_Util::GetAlpha(BM_PixelMap<BM_Pixel8>& dest, unsigned int x, unsigned int y, unsigned int w,
                       unsigned int h, BM_PixelMap<BM_PixelBgra32> const& source, unsigned int sx,
                       unsigned int sy)
{
    if (Clip(dest.GetWidth(), dest.GetHeight(), x, y, w, h, source.GetWidth(), source.GetHeight(), sx, sy))
        CopyAlpha(dest, const_cast<BM_PixelMap<BM_PixelBgra32>&>(source), x, y, sx, sy, w, h, false);
}

void BM_Util::SetAlpha(BM_PixelMap<BM_PixelRgba32>& dest, unsigned int x, unsigned int y, unsigned int w,
                       unsigned int h, BM_PixelMap<BM_Pixel8> const& source, unsigned int sx, unsigned int sy)
{
    if (Clip(dest.GetWidth(), dest.GetHeight(), x, y, w, h, source.GetWidth(), source.GetHeight(), sx, sy))
        CopyAlpha(const_cast<BM_PixelMap<BM_Pixel8>&>(source), dest, sx, sy, x, y, w, h, true);
}

void BM_Util::SetAlpha(BM_PixelMap<BM_PixelBgra32>& dest, unsigned int x, unsigned int y, unsigned int w,
                       unsigned int h, BM_PixelMap<BM_Pixel8> const& source, unsigned int sx, unsigned int sy)
{
    if (Clip(dest.GetWidth(), dest.GetHeight(), x, y, w, h, source.GetWidth(), source.GetHeight(), sx, sy))
        CopyAlpha(const_cast<BM_PixelMap<BM_Pixel8>&>(source), dest, sx, sy, x, y, w, h, true);
}

bool BM_Util::HasAlpha(BM_PixelMap<BM_PixelRgba32> const& map, unsigned int width, unsigned int height)
{
    unsigned const w = std::min(width, map.GetWidth());
    unsigned const h = std::min(height, map.GetHeight());
    BM_Bitmap::PixelLock const lock(map);
    unsigned char const* data = lock.ReadData();
    if (!data)
        return false;
    for (unsigned y = 0; y < h; ++y)
    {
        unsigned char const* row = data + static_cast<std::size_t>(y) * map.GetStride();
        for (unsigned x = 0; x < w; ++x)
            if (row[4u * x + 3] != 255)
                return true;
    }
    return false;
}

// ---------------------------------------------------------------- in place

void BM_Util::HorizontalFlipBitmap(BM_UncompressedBitmap& bitmap)
{
    unsigned const h = bitmap.GetHeight();
    std::size_t const stride = bitmap.GetStride();
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char* data = lock.Data();
    if (!data || h < 2)
        return;
    std::vector<unsigned char> temp(stride);
    for (unsigned top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(temp.data(), data + top * stride, stride);
        std::memcpy(data + top * stride, data + bottom * stride, stride);
        std::memcpy(data + bottom * stride, temp.data(), stride);
    }
}

void BM_Util::Invert(BM_Bitmap& bitmap)
{
    if (auto* rle = dynamic_cast<BM_RLECompressedGray8Bitmap*>(&bitmap))
    {
        rle->InvertValues();
        return;
    }
    BM_Bitmap::PixelLock const lock(bitmap);
    unsigned char* data = lock.Data();
    if (!data)
        return;
    if (dynamic_cast<BM_UncompressedBitmap*>(&bitmap))
    {
        std::size_t const used = UsedRowBytes(bitmap.GetWidth(), bitmap.GetDepth());
        for (unsigned y = 0; y < bitmap.GetHeight(); ++y)
        {
            unsigned char* row = data + static_cast<std::size_t>(y) * bitmap.GetStride();
            for (std::size_t i = 0; i < used; ++i)
                row[i] = static_cast<unsigned char>(~row[i]);
        }
        return;
    }
    for (unsigned i = 0; i < bitmap.GetPixelDataSize(); ++i)
        data[i] = static_cast<unsigned char>(~data[i]);
}

// ---------------------------------------------------------------- threshold

void BM_Util::ThresholdImage(BM_PixelMap<BM_PixelGray8>* source, BM_PixelMap<BM_Pixel1>* target,
                             unsigned char threshold, unsigned int radiusX, unsigned int radiusY)
{
    if (!source || !target)
        return;
    // Larger discs cost much and add nothing a tracer needs.
    constexpr unsigned kMaxRadius = 15;
    radiusX = std::min(radiusX, kMaxRadius);
    radiusY = std::min(radiusY, kMaxRadius);
    unsigned const w = source->GetWidth();
    unsigned const h = source->GetHeight();
    target->Reconstruct(w, h);
    if (w == 0 || h == 0)
        return;
    BM_Bitmap::PixelLock const sourceLock(*source);
    BM_Bitmap::PixelLock const targetLock(*target);
    unsigned char* grey = sourceLock.Data();
    unsigned char* bits = targetLock.Data();
    if (!grey || !bits)
        return;

    if (radiusX == 0 && radiusY == 0)
    {
        // Without a disc every pixel is its own ink: the bits are written a byte at a time as the grey is
        // inverted, which is what a black-and-white vectorisation asks of every scan.
        for (unsigned y = 0; y < h; ++y)
        {
            unsigned char* row = grey + static_cast<std::size_t>(y) * source->GetStride();
            unsigned char* out = bits + static_cast<std::size_t>(y) * target->GetStride();
            for (unsigned x0 = 0; x0 < w; x0 += 8)
            {
                unsigned const end = std::min(w, x0 + 8);
                unsigned char byte = 0;
                for (unsigned x = x0; x < end; ++x)
                {
                    row[x] = static_cast<unsigned char>(255 - row[x]);
                    // Clear where ink, set where the light background is.
                    if (row[x] < threshold)
                        byte = static_cast<unsigned char>(byte | (0x80u >> (x - x0)));
                }
                // The pixels past the width keep what the row held.
                unsigned char const used = static_cast<unsigned char>(0xFFu << (8 - (end - x0)));
                out[x0 / 8] = static_cast<unsigned char>((out[x0 / 8] & ~used) | byte);
            }
        }
        return;
    }

    // Ink (1) where the inverted grey is not below the threshold.
    std::vector<unsigned char> ink(static_cast<std::size_t>(w) * h);
    for (unsigned y = 0; y < h; ++y)
    {
        unsigned char* row = grey + static_cast<std::size_t>(y) * source->GetStride();
        for (unsigned x = 0; x < w; ++x)
        {
            row[x] = static_cast<unsigned char>(255 - row[x]);
            ink[static_cast<std::size_t>(y) * w + x] = row[x] >= threshold ? 1 : 0;
        }
    }

    // The disc: for each row offset, how far it reaches across.
    std::vector<unsigned> reach(2 * radiusY + 1);
    for (int dy = -static_cast<int>(radiusY); dy <= static_cast<int>(radiusY); ++dy)
    {
        double const t = radiusY == 0 ? 0.0 : static_cast<double>(dy) / radiusY;
        reach[static_cast<std::size_t>(dy + static_cast<int>(radiusY))] =
            static_cast<unsigned>(std::floor(radiusX * std::sqrt(std::max(0.0, 1.0 - t * t)) + 1e-9));
    }

    std::vector<unsigned> prefix(static_cast<std::size_t>(w) + 1);
    std::vector<unsigned char> grown(static_cast<std::size_t>(w) * h, 0);
    for (unsigned sy = 0; sy < h; ++sy)
    {
        unsigned char const* inkRow = &ink[static_cast<std::size_t>(sy) * w];
        prefix[0] = 0;
        for (unsigned x = 0; x < w; ++x)
            prefix[x + 1] = prefix[x] + inkRow[x];
        if (prefix[w] == 0)
            continue;
        // Spread this source row's ink over the rows of the disc.
        for (int dy = -static_cast<int>(radiusY); dy <= static_cast<int>(radiusY); ++dy)
        {
            long long const y = static_cast<long long>(sy) + dy;
            if (y < 0 || y >= h)
                continue;
            unsigned const r = reach[static_cast<std::size_t>(dy + static_cast<int>(radiusY))];
            unsigned char* out = &grown[static_cast<std::size_t>(y) * w];
            for (unsigned x = 0; x < w; ++x)
            {
                unsigned const lo = x > r ? x - r : 0;
                unsigned const hi = std::min(w, x + r + 1);
                if (prefix[hi] != prefix[lo])
                    out[x] = 1;
            }
        }
    }

    for (unsigned y = 0; y < h; ++y)
    {
        unsigned char* row = bits + static_cast<std::size_t>(y) * target->GetStride();
        unsigned char const* g = &grown[static_cast<std::size_t>(y) * w];
        for (unsigned x = 0; x < w; ++x)
            BM_Pixel1::Set(row, x, g[x] ? 0 : 1);
    }
}

#define BM_UTIL_BLIT(P)                                                                                      \
    template void BM_Util::BitBlt<P>(BM_PixelMap<P>&, int, int, int, int, BM_PixelMap<P> const&, int, int);
#define BM_UTIL_FAST(P)                                                                                      \
    template void BM_Util::FastResize<P>(BM_PixelMap<P> const&, unsigned int, unsigned int, BM_PixelMap<P>&);

BM_UTIL_BLIT(BM_PixelRgb24)
BM_UTIL_BLIT(BM_PixelBgr24)
BM_UTIL_BLIT(BM_PixelRgba32)
BM_UTIL_BLIT(BM_PixelBgra32)
BM_UTIL_BLIT(BM_PixelArgb32)
BM_UTIL_BLIT(BM_PixelGbar32)
BM_UTIL_BLIT(BM_PixelRgba64)
BM_UTIL_BLIT(BM_PixelBgra16)
BM_UTIL_BLIT(BM_PixelArgb16)
BM_UTIL_BLIT(BM_PixelGray8)
BM_UTIL_BLIT(BM_Pixel8)
BM_UTIL_BLIT(BM_Pixel1)
BM_UTIL_BLIT(BM_Pixel2)
BM_UTIL_BLIT(BM_Pixel4)
BM_UTIL_FAST(BM_PixelRgb24)
BM_UTIL_FAST(BM_PixelBgr24)
BM_UTIL_FAST(BM_PixelRgba32)
BM_UTIL_FAST(BM_PixelBgra32)
BM_UTIL_FAST(BM_PixelArgb32)
BM_UTIL_FAST(BM_PixelGbar32)
BM_UTIL_FAST(BM_PixelRgba64)
BM_UTIL_FAST(BM_PixelBgra16)
BM_UTIL_FAST(BM_PixelArgb16)
BM_UTIL_FAST(BM_PixelGray8)
BM_UTIL_FAST(BM_Pixel8)

#undef BM_UTIL_BLIT
#undef BM_UTIL_FAST
