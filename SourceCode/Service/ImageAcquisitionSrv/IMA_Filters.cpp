#include "IMA_Filters.h"

#include "UT_Progress.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{

using Kernel5 = std::array<int, 25>;

// The 5 x 5 weights of the mask filters, rows from -2 to 2.
constexpr Kernel5 kGaussianKernel = {1,  4, 7, 4,  1,  4,  16, 26, 16, 4, 7, 26, 41,
                                     26, 7, 4, 16, 26, 16, 4,  1,  4,  7, 4, 1};
constexpr Kernel5 kBoxKernel = {0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr Kernel5 kDistanceKernel = {1, 1, 1, 1, 1, 1, 2, 2, 2, 1, 1, 2, 3,
                                     2, 1, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1};

// The luma correction's seven-tap blur.
constexpr double kLumaKernel[7] = {0.006, 0.061, 0.242, 0.383, 0.242, 0.061, 0.006};

// A fraction of full scale as a byte.
int toByte(double fraction)
{
    return int(std::clamp(fraction * 255.0, -1.0, 256.0));
}

int clampByte(double value)
{
    return int(std::clamp(value, 0.0, 255.0));
}

QImage toArgb(QImage const& image)
{
    return image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
}

bool isRawArgbWord(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// What the black-and-white, grey and colour filters start from: out is the image they rewrite, background the
// tiled image they show through (null when none).
void prepareOutput(QImage const& in, QImage& out, QImage* background, QImage& tile)
{
    tile = QImage();
    if (background && !background->isNull() && background->depth() == in.depth())
    {
        out = in.copy();
        tile = *background;
    }
    else if (background && !background->isNull())
    {
        out = convertToAlpha(in);
        tile = background->convertToFormat(QImage::Format_ARGB32);
    }
    else
        out = convertToAlpha(in);
    // The 32-bit pass reads and writes 0xAARRGGBB words.
    if (out.depth() == 32 && !isRawArgbWord(out.format()))
        out = out.convertToFormat(QImage::Format_ARGB32);
    if (!tile.isNull() && tile.depth() == 32 && !isRawArgbWord(tile.format()))
        tile = tile.convertToFormat(QImage::Format_ARGB32);
}

template <class Pixel> Pixel tileAt(QImage const& tile, int x, int y)
{
    return reinterpret_cast<Pixel const*>(tile.constScanLine(y % tile.height()))[x % tile.width()];
}

// Runs the per-pixel rule over out: bytes for 8-bit images, 0xAARRGGBB words for 32-bit ones.
template <class ByteRule, class WordRule>
void rewrite(QImage& out, QImage const& tile, ByteRule byteRule, WordRule wordRule)
{
    bool const withTile = !tile.isNull() && tile.depth() == out.depth();
    if (out.depth() == 8)
    {
        for (int y = 0; y < out.height(); ++y)
        {
            uchar* line = out.scanLine(y);
            for (int x = 0; x < out.width(); ++x)
                line[x] = uchar(byteRule(line[x], withTile ? tileAt<uchar>(tile, x, y) : -1));
        }
    }
    else if (out.depth() == 32)
    {
        for (int y = 0; y < out.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] = wordRule(line[x], withTile, withTile ? tileAt<QRgb>(tile, x, y) : 0u);
        }
    }
}

Kernel5 const& maskKernel(int effect)
{
    if (effect == IMA_Filters::eGaussian)
        return kGaussianKernel;
    if (effect >= IMA_Filters::eMean && effect <= IMA_Filters::eDilate)
        return kBoxKernel;
    return kDistanceKernel;
}

bool stepCancelled(UT_Progress* progress)
{
    if (!progress)
        return false;
    progress->NextStep();
    return progress->Cancelled();
}

bool startCancelled(UT_Progress* progress, unsigned long long upper, QString const& message)
{
    if (!progress)
        return false;
    progress->SetRange(0, unsigned(std::min<unsigned long long>(upper, std::numeric_limits<unsigned>::max())),
                       1);
    progress->SetMsg(UT_String(message));
    progress->PeekAndPump();
    return progress->Cancelled();
}

// Erode and dilate over the 3 x 3 neighbourhood, as an "all set" or "any set" test along rows and then
// columns; taps outside the image are not counted.
void erodeOrDilate(std::vector<int>& alpha, int width, int height, bool erode)
{
    size_t const w = size_t(width);
    std::vector<unsigned char> rows(alpha.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            size_t const i = size_t(y) * w + size_t(x);
            bool value = alpha[i] != 0;
            for (int dx : {-1, 1})
                if (x + dx >= 0 && x + dx < width)
                    value = erode ? value && alpha[i + size_t(dx)] != 0 : value || alpha[i + size_t(dx)] != 0;
            rows[i] = value ? 1 : 0;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            size_t const i = size_t(y) * w + size_t(x);
            bool value = rows[i] != 0;
            if (y > 0)
                value = erode ? value && rows[i - w] : value || rows[i - w];
            if (y + 1 < height)
                value = erode ? value && rows[i + w] : value || rows[i + w];
            if (erode)
                alpha[i] = value ? alpha[i] : 0;
            else
                alpha[i] = value ? 255 : alpha[i];
        }
}

// The weighted average of one pixel's neighbourhood.
int averageAt(std::vector<int> const& source, int width, int height, int x, int y, Kernel5 const& kernel)
{
    double sum = 0, weights = 0;
    for (int dy = -2; dy <= 2; ++dy)
    {
        int const ny = y + dy;
        if (ny < 0 || ny >= height)
            continue;
        for (int dx = -2; dx <= 2; ++dx)
        {
            int const nx = x + dx;
            int const w = kernel[size_t((dy + 2) * 5 + dx + 2)];
            if (nx < 0 || nx >= width || w == 0)
                continue;
            sum += w * source[size_t(ny) * size_t(width) + size_t(nx)];
            weights += w;
        }
    }
    return weights > 0 ? clampByte(sum / weights) : source[size_t(y) * size_t(width) + size_t(x)];
}

// One pass of the mask filter over the alpha plane; false when cancelled. With a progress object the pass
// goes column by column, stepping the progress at each; without one it goes row by row.
bool filterMaskPass(std::vector<int>& alpha, int width, int height, int effect, UT_Progress* progress)
{
    if (!progress && (effect == IMA_Filters::eErode || effect == IMA_Filters::eDilate))
    {
        erodeOrDilate(alpha, width, height, effect == IMA_Filters::eErode);
        return true;
    }
    Kernel5 const& kernel = maskKernel(effect);
    std::vector<int> const source = alpha;
    auto filterAt = [&](int x, int y)
    {
        size_t const i = size_t(y) * size_t(width) + size_t(x);
        if (effect != IMA_Filters::eErode && effect != IMA_Filters::eDilate)
        {
            alpha[i] = averageAt(source, width, height, x, y, kernel);
            return;
        }
        bool allSet = true, anySet = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                int const nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                    continue;
                bool const set = source[size_t(ny) * size_t(width) + size_t(nx)] != 0;
                allSet = allSet && set;
                anySet = anySet || set;
            }
        if (effect == IMA_Filters::eErode)
            alpha[i] = allSet ? source[i] : 0;
        else
            alpha[i] = anySet ? 255 : source[i];
    };
    if (!progress)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                filterAt(x, y);
        return true;
    }
    for (int x = 0; x < width; ++x)
    {
        if (stepCancelled(progress))
            return false;
        for (int y = 0; y < height; ++y)
            filterAt(x, y);
    }
    return true;
}

QImage maskImage(std::vector<int> const& alpha, int width, int height)
{
    QImage mask(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba(0, 0, 0, alpha[size_t(y) * size_t(width) + size_t(x)]);
    }
    return mask;
}

// Channel composited over white.
double overWhite(int channel, int alpha)
{
    return channel * alpha / 255.0 + (1.0 - alpha / 255.0) * 255.0;
}

} // namespace

QImage convertToAlpha(QImage const& image)
{
    if (image.depth() != 32 || !image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_ARGB32);
    return image.copy();
}

void IMA_Filters::rgb2yuv(unsigned int rgb, float* out)
{
    float const r = float(qRed(rgb)), g = float(qGreen(rgb)), b = float(qBlue(rgb));
    out[0] = 0.299f * r + 0.587f * g + 0.114f * b;
    out[1] = -0.147f * r - 0.289f * g + 0.436f * b;
    out[2] = 0.615f * r - 0.515f * g - 0.100f * b;
    out[3] = float(qAlpha(rgb));
}

void IMA_Filters::fastBlur(QImage const& in, QImage& out, double passes)
{
    out = in;
    if (in.isNull())
        return;
    QImage const source = toArgb(in);
    int const width = in.width(), height = in.height();
    for (int pass = 0; pass < passes; ++pass)
    {
        QImage const previous = toArgb(out);
        QImage next(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
        {
            auto const* above =
                y > 0 ? reinterpret_cast<QRgb const*>(previous.constScanLine(y - 1)) : nullptr;
            auto const* row = reinterpret_cast<QRgb const*>(previous.constScanLine(y));
            auto const* below =
                y + 1 < height ? reinterpret_cast<QRgb const*>(previous.constScanLine(y + 1)) : nullptr;
            auto const* alphaRow = reinterpret_cast<QRgb const*>(source.constScanLine(y));
            auto* target = reinterpret_cast<QRgb*>(next.scanLine(y));
            for (int x = 0; x < width; ++x)
            {
                double r = 20.0 * qRed(row[x]), g = 20.0 * qGreen(row[x]), b = 20.0 * qBlue(row[x]);
                double weight = 20.0;
                auto add = [&](QRgb p)
                {
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    weight += 1.0;
                };
                if (above)
                    add(above[x]);
                if (below)
                    add(below[x]);
                if (x > 0)
                    add(row[x - 1]);
                if (x + 1 < width)
                    add(row[x + 1]);
                target[x] = qRgba(clampByte(r / weight), clampByte(g / weight), clampByte(b / weight),
                                  qAlpha(alphaRow[x]));
            }
        }
        out = next;
    }
}

QImage IMA_Filters::applySeparatedGaussianKernel(double const* kernel, QImage const& in, int passes,
                                                 UT_Progress* progress)
{
    if (in.isNull())
        return QImage();
    QImage image = toArgb(in.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    int const width = image.width(), height = image.height();
    for (int pass = 0; pass < 2 * passes; ++pass)
    {
        bool const horizontal = pass % 2 == 0;
        QImage const source = image.copy();
        for (int x = 0; x < width; ++x)
        {
            if (stepCancelled(progress))
                return QImage();
            for (int y = 0; y < height; ++y)
            {
                double a = 0, r = 0, g = 0, b = 0;
                for (int k = -3; k <= 3; ++k)
                {
                    int const sx = horizontal ? std::clamp(x + k, 0, width - 1) : x;
                    int const sy = horizontal ? y : std::clamp(y + k, 0, height - 1);
                    QRgb const p = reinterpret_cast<QRgb const*>(source.constScanLine(sy))[sx];
                    double const w = kernel[k + 3];
                    a += w * qAlpha(p);
                    r += w * qRed(p);
                    g += w * qGreen(p);
                    b += w * qBlue(p);
                }
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] =
                    qRgba(clampByte(r), clampByte(g), clampByte(b), clampByte(a));
            }
        }
    }
    return image.scaled(in.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void IMA_Filters::filterBW(double upper, double lower, QImage const& in, QImage& out, QImage* background)
{
    if (in.depth() == 1)
    {
        out = in.copy();
        return;
    }
    QImage tile;
    prepareOutput(in, out, background, tile);
    int const u = toByte(upper), l = toByte(lower);
    rewrite(
        out, tile, [u, l](int v, int back) { return v > u   ? (back >= 0 ? back : 255)
                                                    : v < l ? 0
                                                            : 255; },
        [u, l](QRgb p, bool withTile, QRgb back) -> QRgb
        {
            int const r = qRed(p);
            if (r > u)
                return withTile ? back : qRgba(255, 255, 255, 0);
            return r < l ? qRgba(0, 0, 0, qAlpha(p)) : qRgba(255, 255, 255, qAlpha(p));
        });
}

void IMA_Filters::filterGrey(double threshold, double low, double high, QImage const& in, QImage& out,
                             QImage* background)
{
    QImage tile;
    prepareOutput(in, out, background, tile);
    int const t = toByte(threshold);
    int const lo = toByte(low);
    int hi = lo, divisor = 1;
    if (!(low > high))
    {
        hi = toByte(high);
        divisor = hi - lo == 0 ? 1 : hi - lo;
    }
    std::array<int, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = v < lo ? 0 : v > hi ? 255 : std::clamp((v - lo) * 255 / divisor, 0, 255);
    rewrite(
        out, tile, [&table, t](int v, int back) { return v > t && back >= 0 ? back : table[size_t(v)]; },
        [&table, t](QRgb p, bool withTile, QRgb back) -> QRgb
        {
            int const g = std::clamp(int(0.3 * qRed(p) + 0.59 * qGreen(p) + 0.11 * qBlue(p)), 0, 255);
            if (g > t)
                return withTile ? back : qRgba(g, g, g, 0);
            int const level = table[size_t(g)];
            return qRgba(level, level, level, 255 - g);
        });
}

void IMA_Filters::filterColor(double threshold, double gamma, QImage const& in, QImage& out,
                              QImage* background)
{
    if (threshold >= 1.0 && gamma == 1.0)
    {
        out = in;
        return;
    }
    QImage tile;
    prepareOutput(in, out, background, tile);
    int const t = toByte(threshold);
    std::array<int, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = clampByte(255.0 * std::pow(v / 255.0, 1.0 / gamma));
    rewrite(
        out, tile, [&table, t](int v, int back) { return v > t && back >= 0 ? back : table[size_t(v)]; },
        [&table, t](QRgb p, bool withTile, QRgb back) -> QRgb
        {
            int r = table[size_t(qRed(p))], g = table[size_t(qGreen(p))], b = table[size_t(qBlue(p))];
            int const grey = int(0.3 * r + 0.59 * g + 0.11 * b);
            int const lowest = std::min({r, g, b});
            int const alpha = t == 255 ? 255 : std::max(255 - grey, 255 - lowest);
            if (!withTile)
            {
                // Takes the paper's white out of the colour.
                int const lower = 255 - alpha;
                r = (r - lower) & 0xFF;
                g = (g - lower) & 0xFF;
                b = (b - lower) & 0xFF;
            }
            if (grey > t)
                return withTile ? back : qRgba(r, g, b, 0);
            return qRgba(r, g, b, alpha);
        });
}

void IMA_Filters::filterKeying(t_ColorSpace colorSpace, QColor key, int minimum, int maximum,
                               t_EffectFilter effect, double intensity, bool matte, bool hideBackground,
                               QImage const& in, QImage& out, QImage const& background, bool lumaCorrection,
                               UT_Progress* progress)
{
    if (in.isNull())
    {
        out = QImage();
        return;
    }
    if (colorSpace == eNone)
        return;
    int const width = in.width(), height = in.height();
    // RGB32 words read as ARGB32 ones (their top byte is 0xFF): a live frame is not copied for the keying.
    QImage const source =
        in.format() == QImage::Format_RGB32 || in.format() == QImage::Format_ARGB32 ? in : toArgb(in);
    QImage work = source;
    if (colorSpace == eLumaYUV && lumaCorrection)
    {
        if (startCancelled(progress,
                           static_cast<unsigned long long>(std::max(0.0, width + 200.0 * intensity)),
                           tr("Luma Correction...")))
        {
            out = QImage();
            return;
        }
        QImage const blurred = applySeparatedGaussianKernel(kLumaKernel, work, int(intensity), progress);
        if (blurred.isNull())
        {
            out = QImage();
            return;
        }
        QImage const blurredArgb = toArgb(blurred);
        work = QImage(width, height, QImage::Format_ARGB32);
        for (int x = 0; x < width; ++x)
        {
            if (stepCancelled(progress))
            {
                out = QImage();
                return;
            }
            for (int y = 0; y < height; ++y)
            {
                QRgb const p = reinterpret_cast<QRgb const*>(source.constScanLine(y))[x];
                QRgb const q = reinterpret_cast<QRgb const*>(blurredArgb.constScanLine(y))[x];
                auto mix = [](int c, int blur) { return int(0.5 * c + 0.5 * (255 - blur)); };
                reinterpret_cast<QRgb*>(work.scanLine(y))[x] =
                    qRgba(mix(qRed(p), qRed(q)), mix(qGreen(p), qGreen(q)), mix(qBlue(p), qBlue(q)), 255);
            }
        }
    }

    if (startCancelled(progress, static_cast<unsigned long long>(width), tr("Applying keying...")))
    {
        out = QImage();
        return;
    }
    float keyYuv[4];
    rgb2yuv(key.rgba(), keyYuv);
    std::vector<int> alpha(size_t(width) * size_t(height));
    int const keyRed = key.red(), keyGreen = key.green(), keyBlue = key.blue();
    double const scale = maximum != minimum ? 255.0 / (maximum - minimum) : 1.0;
    auto alphaOf = [&](QRgb p)
    {
        double distance = 0;
        if (colorSpace == eColorRGB)
        {
            int const dr = qRed(p) - keyRed, dg = qGreen(p) - keyGreen, db = qBlue(p) - keyBlue;
            distance = std::sqrt(double(dr * dr + dg * dg + db * db));
        }
        else
        {
            float yuv[4];
            rgb2yuv(p, yuv);
            distance = colorSpace == eLumaYUV
                           ? 255.0 - double(yuv[0])
                           : std::fabs(double(yuv[1] - keyYuv[1])) + std::fabs(double(yuv[2] - keyYuv[2]));
        }
        return clampByte((distance - minimum) * scale);
    };
    if (!progress && colorSpace == eColorRGB && maximum > minimum)
    {
        // A live preview: most pixels lie on the key or far from it, and their squared distance alone tells
        // they are fully transparent or opaque; the root is taken only for those in between.
        long long const nearSquared = minimum > 0 ? (long long)minimum * minimum : -1;
        long long const farSquared = (long long)maximum * maximum;
        for (int y = 0; y < height; ++y)
        {
            auto const* line = reinterpret_cast<QRgb const*>(source.constScanLine(y));
            int* row = alpha.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x)
            {
                QRgb const p = line[x];
                int const dr = qRed(p) - keyRed, dg = qGreen(p) - keyGreen, db = qBlue(p) - keyBlue;
                long long const squared = (long long)dr * dr + (long long)dg * dg + (long long)db * db;
                row[x] = squared <= nearSquared ? 0 : squared >= farSquared ? 255 : alphaOf(p);
            }
        }
    }
    else if (!progress)
    {
        for (int y = 0; y < height; ++y)
        {
            auto const* line = reinterpret_cast<QRgb const*>(source.constScanLine(y));
            for (int x = 0; x < width; ++x)
                alpha[size_t(y) * size_t(width) + size_t(x)] = alphaOf(line[x]);
        }
    }
    else
        for (int x = 0; x < width; ++x)
        {
            if (stepCancelled(progress))
            {
                out = QImage();
                return;
            }
            for (int y = 0; y < height; ++y)
                alpha[size_t(y) * size_t(width) + size_t(x)] =
                    alphaOf(reinterpret_cast<QRgb const*>(source.constScanLine(y))[x]);
        }
    std::vector<int> filtered;
    if (effect != eNoEffect)
    {
        if (startCancelled(progress, static_cast<unsigned long long>(std::max(0.0, width * intensity)),
                           tr("Applying Filter...")))
        {
            out = QImage();
            return;
        }
        filtered = alpha;
        for (int pass = 0; pass < intensity; ++pass)
            if (!filterMaskPass(filtered, width, height, effect, progress))
            {
                out = QImage();
                return;
            }
    }
    if (matte)
    {
        out = maskImage(alpha, width, height);
        return;
    }
    // The colour image masked by the (filtered) matte, over the checkerboard unless it is hidden: the mask
    // drawn on transparent, the colour drawn "source in", the background drawn "destination over".
    std::vector<int> const& matteAlpha = effect != eNoEffect ? filtered : alpha;
    QImage const& colour = colorSpace == eLumaYUV ? work : source;
    bool const withBackground = !hideBackground && !background.isNull();
    // Only the part under the image is read, premultiplied on the way.
    bool const backPremultiplied = background.format() == QImage::Format_ARGB32_Premultiplied;
    QImage const back = !withBackground || isRawArgbWord(background.format())
                            ? background
                            : background.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    auto mix = [](int a, int b) { return (a * b + 127) / 255; };
    for (int y = 0; y < height; ++y)
    {
        auto const* from = reinterpret_cast<QRgb const*>(colour.constScanLine(y));
        auto const* under = withBackground && y < back.height()
                                ? reinterpret_cast<QRgb const*>(back.constScanLine(y))
                                : nullptr;
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        int const* matteRow = matteAlpha.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
        {
            // Most pixels of a keyed frame are wholly kept or wholly keyed out: the colour itself, or what
            // lies under it, exactly as the mix below would give them.
            int const kept = matteRow[x], own = qAlpha(from[x]);
            if (kept == 255 && own == 255)
            {
                to[x] = from[x];
                continue;
            }
            if (kept == 0 || own == 0)
            {
                bool const shows = under && x < back.width();
                to[x] = shows ? (backPremultiplied ? under[x] : qPremultiply(under[x])) : 0u;
                continue;
            }
            int const a = mix(kept, own);
            int r = mix(qRed(from[x]), a), g = mix(qGreen(from[x]), a), b = mix(qBlue(from[x]), a);
            int outAlpha = a;
            if (under && x < back.width())
            {
                QRgb const u = backPremultiplied ? under[x] : qPremultiply(under[x]);
                int const rest = 255 - a;
                r += mix(qRed(u), rest);
                g += mix(qGreen(u), rest);
                b += mix(qBlue(u), rest);
                outAlpha += mix(qAlpha(u), rest);
            }
            to[x] = qRgba(std::min(r, 255), std::min(g, 255), std::min(b, 255), std::min(outAlpha, 255));
        }
    }
    out = result;
}

QImage IMA_Filters::blend(double amount, QImage const& base, QImage const& overlay, QColor const& colour)
{
    auto supported = [](QImage const& image)
    { return image.depth() == 8 || image.depth() == 24 || image.depth() == 32; };
    if (!supported(base) || !supported(overlay))
        return QImage();
    QImage result(base.size(), QImage::Format_ARGB32);
    result.fill(colour);
    QImage const baseArgb = toArgb(base);
    for (int y = 0; y < base.height(); ++y)
    {
        auto const* from = reinterpret_cast<QRgb const*>(baseArgb.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < base.width(); ++x)
            to[x] = base.depth() == 32 ? from[x] : qRgba(qRed(from[x]), qGreen(from[x]), qBlue(from[x]), 255);
    }
    if (amount <= 0)
        return result;
    QImage const over = toArgb(overlay);
    int const dx = (base.width() - overlay.width()) / 2, dy = (base.height() - overlay.height()) / 2;
    for (int y = 0; y < result.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        int const oy = y - dy;
        for (int x = 0; x < result.width(); ++x)
        {
            int const ox = x - dx;
            bool const inside = ox >= 0 && oy >= 0 && ox < over.width() && oy < over.height();
            QRgb const o = inside ? reinterpret_cast<QRgb const*>(over.constScanLine(oy))[ox] : 0u;
            QRgb const own = line[x];
            auto channel = [&](int overlayChannel, int colourChannel, int ownChannel)
            {
                double const top = inside ? overWhite(overlayChannel, qAlpha(o)) : colourChannel;
                return clampByte(amount * top + (1.0 - amount) * overWhite(ownChannel, qAlpha(own)));
            };
            line[x] = qRgba(channel(qRed(o), colour.red(), qRed(own)),
                            channel(qGreen(o), colour.green(), qGreen(own)),
                            channel(qBlue(o), colour.blue(), qBlue(own)), 255);
        }
    }
    return result;
}

QImage IMA_Filters::CreateDamier(int width, int height)
{
    QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = ((x / 4 + y / 4) % 2 == 0) ? qRgb(255, 255, 255) : qRgb(192, 192, 192);
    }
    return image;
}
