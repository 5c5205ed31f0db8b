#include "SR_Texture.h"

#include "BM_PixelMap.h"
#include "BM_RLECompressedGray8Bitmap.h"
#include "BM_UncompressedBitmap.h"
#include "BM_Util.h"
#include "SR_BilinearKernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>

// ---- Keys -------------------------------------------------------------------------------------------------

SR_TextureKey SR_TextureKey::ForImage(BM_Bitmap const& bitmap)
{
    return SR_TextureKey(bitmap.GetSerialNumber(), UT_Id(0));
}

// ---- Samplers ---------------------------------------------------------------------------------------------

namespace
{
unsigned char const* PixelAt(BM_UncompressedBitmap const& bitmap, int x, int y)
{
    // Negative coordinates compare as large unsigned numbers and so fall outside.
    if (static_cast<unsigned>(x) >= bitmap.GetWidth() || static_cast<unsigned>(y) >= bitmap.GetHeight())
        return nullptr;
    return bitmap.GetPixelAddressAt(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

// Byte positions of blue, green, red and alpha inside one pixel.
template <int B, int G, int R, int A>
void SampleAlpha(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    unsigned char const* p = PixelAt(bitmap, x, y);
    if (!p)
    {
        out = SR_ColourNonPreMul(0, 0, 0, 0);
        return;
    }
    out = SR_ColourNonPreMul(p[B], p[G], p[R], static_cast<float>(p[A]) / 255.0f);
}

template <int B, int G, int R>
void SampleNoAlpha(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    unsigned char const* p = PixelAt(bitmap, x, y);
    if (!p)
    {
        out = SR_ColourNonPreMul(0, 0, 0, 0);
        return;
    }
    out = SR_ColourNonPreMul(p[B], p[G], p[R], 1.0f);
}

std::uint16_t Word(unsigned char const* p)
{
    std::uint16_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// A 5-bit channel widened as the bitmap library widens it.
float Five(unsigned w, int shift)
{
    return static_cast<float>(((w >> shift) & 31u) * 8u);
}
} // namespace

void SampleBGRA32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<0, 1, 2, 3>(bitmap, x, y, out);
}

void SampleRGBA32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<2, 1, 0, 3>(bitmap, x, y, out);
}

void SampleARGB32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<3, 2, 1, 0>(bitmap, x, y, out);
}

void SampleGBAR32(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleAlpha<1, 0, 3, 2>(bitmap, x, y, out);
}

void SampleBGR24(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleNoAlpha<0, 1, 2>(bitmap, x, y, out);
}

void SampleRGB24(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    SampleNoAlpha<2, 1, 0>(bitmap, x, y, out);
}

void SampleBgra16(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    unsigned char const* p = PixelAt(bitmap, x, y);
    if (!p)
    {
        out = SR_ColourNonPreMul(0, 0, 0, 0);
        return;
    }
    unsigned const w = Word(p);
    out = SR_ColourNonPreMul(Five(w, 10), Five(w, 5), Five(w, 0), (w & 0x8000u) ? 1.0f : 0.0f);
}

void SampleARGB16(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    unsigned char const* p = PixelAt(bitmap, x, y);
    if (!p)
    {
        out = SR_ColourNonPreMul(0, 0, 0, 0);
        return;
    }
    unsigned const w = Word(p);
    out = SR_ColourNonPreMul(Five(w, 11), Five(w, 6), Five(w, 1), (w & 1u) ? 1.0f : 0.0f);
}

void SampleGray8(BM_UncompressedBitmap const& bitmap, int x, int y, SR_ColourNonPreMul& out)
{
    unsigned char const* p = PixelAt(bitmap, x, y);
    if (!p)
    {
        out = SR_ColourNonPreMul(0, 0, 0, 1);
        return;
    }
    float const g = p[0];
    out = SR_ColourNonPreMul(g, g, g, 1.0f);
}

// ---- Filtering helpers ------------------------------------------------------------------------------------

namespace
{
// The samplers call this once a pixel: kept here, where it can be inlined, since a library built as
// position-independent code does not inline its own exported functions.
inline void BilinearPoints(float u, float v, int width, int height, bool tiled, int& x0, int& y0, int& x1,
                           int& y1, float& fx, float& fy)
{
    float const px = static_cast<float>(width) * u - 0.5f;
    float const py = static_cast<float>(height) * v - 0.5f;
    x0 = static_cast<int>(std::floor(px));
    y0 = static_cast<int>(std::floor(py));
    x1 = x0 + 1;
    y1 = y0 + 1;
    fx = 1.0f - (px - static_cast<float>(x0));
    fy = 1.0f - (py - static_cast<float>(y0));
    if (tiled)
    {
        if (x0 == -1)
            x0 = width - 1;
        if (y0 == -1)
            y0 = height - 1;
        if (x1 == width)
            x1 = 0;
        if (y1 == height)
            y1 = 0;
    }
    else
    {
        if (x0 == -1)
            x0 = 0;
        if (y0 == -1)
            y0 = 0;
        if (x1 == width)
            x1 = width - 1;
        if (y1 == height)
            y1 = height - 1;
    }
}

} // namespace

void GetBilinearPoints(float u, float v, int width, int height, bool tiled, int& x0, int& y0, int& x1,
                       int& y1, float& fx, float& fy)
{
    BilinearPoints(u, v, width, height, tiled, x0, y0, x1, y1, fx, fy);
}

float BiLinear(float a, float c, float b, float d, float fx, float fy)
{
    return SR_BilinearKernels::Lerp2(a, c, b, d, fx, fy);
}

// ---- SR_Texture -------------------------------------------------------------------------------------------

SR_Texture::~SR_Texture() = default;

void SR_Texture::Lock()
{
    if (m_manager)
        m_manager->Use(this);
    ++m_lockCount;
}

void SR_Texture::Unlock()
{
    --m_lockCount;
}

void SR_Texture::Sample(float u, float v, float, float, SR_ColourNonPreMul& out)
{
    Sample(u, v, out);
}

void SR_Texture::SampleSpan(int n, float const* u, float const* v, SR_ColourNonPreMul* out)
{
    for (int i = 0; i < n; ++i)
        Sample(u[i], v[i], out[i]);
}

void SR_Texture::SampleRow(int n, float const* u, float v, SR_ColourNonPreMul* out)
{
    thread_local std::vector<float> row;
    if (row.size() < static_cast<std::size_t>(std::max(n, 0)))
        row.resize(static_cast<std::size_t>(n));
    std::fill(row.begin(), row.begin() + std::max(n, 0), v);
    SampleSpan(n, u, row.data(), out);
}

namespace
{
// The first texture of class T with the key, or null.
template <class T> T* Find(SR_TextureManager* manager, SR_TextureKey const& key)
{
    for (SR_Texture* texture : manager->GetList())
    {
        T* const candidate = dynamic_cast<T*>(texture);
        if (candidate && candidate->GetKey() == key)
            return candidate;
    }
    return nullptr;
}

template <class T> T* Reuse(T* texture, BM_Bitmap const* bitmap)
{
    texture->AddUser();
    texture->SetSource(bitmap);
    return texture;
}

template <class T>
T* FindOrAdd(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled, SR_TextureManager* manager)
{
    if (T* const found = Find<T>(manager, key))
        return Reuse(found, bitmap);
    T* const texture = new T(key, bitmap, tiled, manager);
    texture->AddUser();
    manager->Add(texture);
    return texture;
}

// How many texels one output pixel's size d (in texture space) leaves of a side of n pixels.
int ReducedSize(float d, unsigned n)
{
    // d reaches us rounded to a float, so a picture mapped one texel to one pixel may give 1 / d a hair
    // below its width (1 / (float)(1 / 7) is 6.9999995): truncated as it stands, that would shrink the
    // picture by one texel and sample the blurred copy back. A float carries d to about six parts in 10^8;
    // a part in a million more absorbs that and moves no mapping that is really smaller.
    double const inverse = (1.0 / static_cast<double>(d)) * (1.0 + 1e-6);
    // A zero or tiny footprint keeps the full size (and keeps the conversion to int defined).
    if (!(inverse < static_cast<double>(INT_MAX)))
        return static_cast<int>(n);
    int const size = static_cast<int>(inverse);
    if (size <= 0)
        return 1;
    return static_cast<int>(std::min<unsigned>(n, static_cast<unsigned>(size)));
}
} // namespace

SR_Texture* SR_Texture::CreateUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                         SR_TextureManager* manager)
{
    return FindOrAdd<SR_TextureUnfiltered>(key, bitmap, tiled, manager);
}

SR_Texture* SR_Texture::CreateBox(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                  SR_TextureManager* manager)
{
    return FindOrAdd<SR_TextureBox>(key, bitmap, tiled, manager);
}

SR_Texture* SR_Texture::CreateFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, float du, float dv,
                                       bool tiled, SR_TextureManager* manager)
{
    int const width = ReducedSize(du, bitmap->GetWidth());
    int const height = ReducedSize(dv, bitmap->GetHeight());
    if (static_cast<unsigned>(width) == bitmap->GetWidth() &&
        static_cast<unsigned>(height) == bitmap->GetHeight())
        return FindOrAdd<SR_TextureInterpolated>(key, bitmap, tiled, manager);

    SR_TextureUnfiltered* source = nullptr;
    for (SR_Texture* texture : manager->GetList())
    {
        if (auto* const unfiltered = dynamic_cast<SR_TextureUnfiltered*>(texture))
        {
            if (unfiltered->GetKey() == key)
                source = unfiltered;
        }
        else if (auto* const filtered = dynamic_cast<SR_TextureFiltered*>(texture))
        {
            if (filtered->GetKey() == key && filtered->GetReducedWidth() == width &&
                filtered->GetReducedHeight() == height)
                return Reuse(filtered, bitmap);
        }
    }
    if (!source)
    {
        source = new SR_TextureUnfiltered(key, bitmap, tiled, manager);
        manager->Add(source);
    }
    auto* const texture = new SR_TextureFiltered(key, bitmap, width, height, tiled, manager, source);
    texture->AddUser();
    manager->Add(texture);
    return texture;
}

// ---- SR_TextureBitMap -------------------------------------------------------------------------------------

SR_TextureBitMap::SR_TextureBitMap(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                   SR_TextureManager* manager)
    : SR_Texture(manager), m_source(bitmap), m_tiled(tiled), m_tag(key.m_tag), m_id(key.m_id)
{
}

bool SR_TextureBitMap::MayContainsAlpha() const
{
    return m_source && m_source->GetDepth() > 15;
}

// ---- SR_TextureUnfiltered ---------------------------------------------------------------------------------

namespace
{
SR_Sampler SamplerFor(unsigned format)
{
    switch (format)
    {
    case eBM_FormatBgra32:
        return &SampleBGRA32;
    case eBM_FormatRgba32:
        return &SampleRGBA32;
    case eBM_FormatArgb32:
        return &SampleARGB32;
    case eBM_FormatGbar32:
        return &SampleGBAR32;
    case eBM_FormatBgr24:
        return &SampleBGR24;
    case eBM_FormatRgb24:
        return &SampleRGB24;
    case eBM_FormatBgra16:
        return &SampleBgra16;
    case eBM_FormatArgb16:
        return &SampleARGB16;
    case eBM_FormatGray8:
    case eBM_FormatRLEGray8:
        return &SampleGray8;
    default:
        return nullptr;
    }
}

// The grey level an annotation of the kind gives (the last record of the kind wins), else the default;
// ref holds the bitmap's bytes.
unsigned char GreyLevel(BM_Bitmap const& bitmap, BM_Bitmap::BufferRef const& ref, std::uint32_t kind,
                        unsigned char value)
{
    if (ref.IsNull())
        return value;
    for (auto* record = bitmap.AnnotationBegin(ref); record != bitmap.AnnotationEnd(ref);
         record = bitmap.AnnotationNext(record, ref))
    {
        if (record->getType() == kind && record->getSize() > sizeof(BM_Bitmap::AnnotationDataHeader_t))
            value = record->data()[0];
    }
    return value;
}
} // namespace

SR_TextureUnfiltered::SR_TextureUnfiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled,
                                           SR_TextureManager* manager)
    : SR_TextureBitMap(key, bitmap, tiled, manager), m_sampler(SamplerFor(bitmap->GetPixelFormat()))
{
    GetUncompressedBitmap();
}

SR_TextureUnfiltered::~SR_TextureUnfiltered()
{
    DropBuffer();
    DropCopy();
}

void SR_TextureUnfiltered::DropCopy()
{
    if (m_ownsCopy)
        delete m_read;
    m_read = nullptr;
    m_ownsCopy = false;
}

BM_UncompressedBitmap* SR_TextureUnfiltered::GetUncompressedBitmap()
{
    if (m_read || !m_source)
        return m_read;
    // One reference for the annotations and, when the source is read as it is, for the sampling after
    // them: each reference taken anew may read the bitmap back from the object cache.
    auto ref = std::make_unique<BM_Bitmap::BufferRef>();
    m_source->GetRef(*ref, true);
    unsigned char const black = GreyLevel(*m_source, *ref, BM_Bitmap::eAnnotationBlackLevel, 0);
    unsigned char const white = GreyLevel(*m_source, *ref, BM_Bitmap::eAnnotationWhiteLevel, 255);
    bool const rescale = black != 0 || white != 255;
    auto const* uncompressed = dynamic_cast<BM_UncompressedBitmap const*>(m_source);
    if (!uncompressed || rescale)
    {
        auto const* rle = dynamic_cast<BM_RLECompressedGray8Bitmap const*>(m_source);
        if (!uncompressed && !rle)
            return nullptr;
        auto copy = std::make_unique<BM_PixelMap<BM_PixelGray8>>();
        bool const converted =
            rle ? BM_Util::Convert(*copy, *rle) : BM_Util::Convert(static_cast<BM_Bitmap&>(*copy), *m_source);
        if (!converted && copy->IsEmpty())
            return nullptr;
        if (rescale)
            BM_Util::AdjustMinMaxScale(copy.get(), black, white, 0, 255);
        m_read = copy.release();
        m_ownsCopy = true;
        // The copy is grey whatever the source was.
        m_sampler = &SampleGray8;
    }
    else
    {
        m_read = const_cast<BM_UncompressedBitmap*>(uncompressed);
        if (!ref->IsNull())
        {
            m_ref = std::move(ref);
            return m_read;
        }
    }
    DropBuffer();
    return m_read;
}

bool SR_TextureUnfiltered::HoldBuffer()
{
    if (m_ref)
        return true;
    if (!GetUncompressedBitmap())
        return false;
    auto ref = std::make_unique<BM_Bitmap::BufferRef>();
    m_read->GetRef(*ref, true);
    if (ref->IsNull())
        return false;
    m_ref = std::move(ref);
    return true;
}

void SR_TextureUnfiltered::Lock()
{
    SR_Texture::Lock();
}

void SR_TextureUnfiltered::Unlock()
{
    DropBuffer();
    SR_Texture::Unlock();
}

int SR_TextureUnfiltered::UsedMemory() const
{
    return m_ownsCopy && m_read ? static_cast<int>(m_read->GetSize()) : 0;
}

int SR_TextureUnfiltered::FreeMemory()
{
    int const n = UsedMemory();
    DropBuffer();
    if (m_ownsCopy)
        DropCopy();
    return n;
}

void SR_TextureUnfiltered::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    if (!m_sampler || !HoldBuffer())
    {
        out = SR_ColourNonPreMul(0, 0, 0, 1);
        return;
    }
    int const width = static_cast<int>(m_read->GetWidth());
    int const height = static_cast<int>(m_read->GetHeight());
    int const x = u >= 1.0f ? width - 1 : static_cast<int>(u * static_cast<float>(width));
    int const y = v >= 1.0f ? height - 1 : static_cast<int>(v * static_cast<float>(height));
    m_sampler(*m_read, x, y, out);
}

// ---- SR_TextureInterpolated -------------------------------------------------------------------------------

void SR_TextureInterpolated::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    if (!m_sampler || !HoldBuffer())
    {
        out = SR_ColourNonPreMul(0, 0, 0, 1);
        return;
    }
    int x0, y0, x1, y1;
    float fx, fy;
    BilinearPoints(u, v, static_cast<int>(m_read->GetWidth()), static_cast<int>(m_read->GetHeight()), m_tiled,
                   x0, y0, x1, y1, fx, fy);
    SR_ColourNonPreMul a, b, c, d;
    m_sampler(*m_read, x0, y0, a);
    m_sampler(*m_read, x1, y0, c);
    m_sampler(*m_read, x0, y1, b);
    m_sampler(*m_read, x1, y1, d);
    out.b = SR_BilinearKernels::Lerp2(a.b, c.b, b.b, d.b, fx, fy);
    out.g = SR_BilinearKernels::Lerp2(a.g, c.g, b.g, d.g, fx, fy);
    out.r = SR_BilinearKernels::Lerp2(a.r, c.r, b.r, d.r, fx, fy);
    out.a = SR_BilinearKernels::Lerp2(a.a, c.a, b.a, d.a, fx, fy);
}

// ---- SR_TextureBox ----------------------------------------------------------------------------------------

void SR_TextureBox::Sample(float u, float v, float du, float dv, SR_ColourNonPreMul& out)
{
    if (!GetUncompressedBitmap() || !m_sampler)
        return;
    BM_Bitmap::BufferRef ref;
    m_read->GetRef(ref, true);
    if (ref.IsNull())
        return;
    float const width = static_cast<float>(m_read->GetWidth());
    float const height = static_cast<float>(m_read->GetHeight());
    float x0 = width * u;
    float y0 = height * v;
    float x1 = width * (u + du);
    float y1 = height * (v + dv);

    // Strongly minified footprints are cut to 16 texels of area about their centre, keeping the aspect.
    if (std::fabs(width * du * height * dv) > 16.0f)
    {
        float const w = x1 - x0;
        float const h = y1 - y0;
        float newWidth, newHeight;
        if (w > h)
        {
            float const r = w / h;
            newHeight = std::sqrt(16.0f / r);
            newWidth = r * newHeight;
        }
        else
        {
            float const r = h / w;
            newWidth = std::sqrt(16.0f / r);
            newHeight = r * newWidth;
        }
        float const cx = (x0 + x1) * 0.5f;
        float const cy = (y0 + y1) * 0.5f;
        x0 = cx - newWidth * 0.5f;
        x1 = cx + newWidth * 0.5f;
        y0 = cy - newHeight * 0.5f;
        y1 = cy + newHeight * 0.5f;
    }
    if (x1 - x0 < 1.0f)
    {
        float const grow = (1.0f - (x1 - x0)) * 0.5f;
        x0 -= grow;
        x1 += grow;
    }
    if (y1 - y0 < 1.0f)
    {
        float const grow = (1.0f - (y1 - y0)) * 0.5f;
        y0 -= grow;
        y1 += grow;
    }

    int const ix0 = static_cast<int>(x0);
    int const ix1 = static_cast<int>(x1);
    int const iy0 = static_cast<int>(y0);
    int const iy1 = static_cast<int>(y1);
    if (ix0 == ix1 && iy0 == iy1)
    {
        m_sampler(*m_read, ix0, iy0, out);
        return;
    }
    float left, right, top, bottom;
    if (ix0 == ix1)
    {
        left = x1 - x0;
        right = 0.0f;
    }
    else
    {
        left = 1.0f - (x0 - static_cast<float>(ix0));
        right = x1 - static_cast<float>(ix1);
    }
    if (iy0 == iy1)
    {
        top = y1 - y0;
        bottom = 0.0f;
    }
    else
    {
        top = 1.0f - (y0 - static_cast<float>(iy0));
        bottom = y1 - static_cast<float>(iy1);
    }

    SR_ColourNonPreMul sum(0, 0, 0, 0);
    auto add = [&](int x, int y, float weight)
    {
        SR_ColourNonPreMul c;
        m_sampler(*m_read, x, y, c);
        sum.b += c.b * weight;
        sum.g += c.g * weight;
        sum.r += c.r * weight;
        sum.a += c.a * weight;
    };
    // One row of the box with its row weight: the partial end columns and the whole ones between.
    auto addRow = [&](int y, float rowWeight)
    {
        add(ix0, y, left * rowWeight);
        for (int x = ix0 + 1; x < ix1; ++x)
            add(x, y, rowWeight);
        if (right > 0.0f)
            add(ix1, y, right * rowWeight);
    };
    addRow(iy0, top);
    for (int y = iy0 + 1; y < iy1; ++y)
        addRow(y, 1.0f);
    if (bottom > 0.0f)
        addRow(iy1, bottom);
    float const area = (x1 - x0) * (y1 - y0);
    out = SR_ColourNonPreMul(sum.b / area, sum.g / area, sum.r / area, sum.a / area);
}

// ---- SR_TextureFiltered -----------------------------------------------------------------------------------

SR_TextureFiltered::SR_TextureFiltered(SR_TextureKey const& key, BM_Bitmap const* bitmap, int width,
                                       int height, bool tiled, SR_TextureManager* manager,
                                       SR_TextureUnfiltered* source)
    : SR_TextureBitMap(key, bitmap, tiled, manager), m_sourceTexture(source), m_width(width), m_height(height)
{
    m_sourceTexture->AddUser();
}

SR_TextureFiltered::~SR_TextureFiltered()
{
    DropRef();
    delete m_copy;
    m_sourceTexture->RemoveUser();
}

bool SR_TextureFiltered::ReCreateBitmap()
{
    unsigned long const bytes =
        static_cast<unsigned long>(m_width) * static_cast<unsigned long>(m_height) * 4ul;
    m_manager->ReserveMemory(bytes);
    try
    {
        BM_UncompressedBitmap* const source = m_sourceTexture->GetUncompressedBitmap();
        if (!source)
            return false;
        BM_Bitmap::BufferRef sourceRef;
        source->GetRef(sourceRef, true);
        if (sourceRef.IsNull())
            return false;
        auto copy = std::make_unique<BM_PixelMap<BM_PixelBgra32>>();
        if (!BM_Util::Resize(*source, static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                             *copy) ||
            copy->GetWidth() != static_cast<unsigned>(m_width) ||
            copy->GetHeight() != static_cast<unsigned>(m_height))
            return false;
        auto ref = std::make_unique<BM_Bitmap::BufferRef>();
        copy->GetRef(*ref, true);
        if (ref->IsNull())
            return false;
        m_manager->AllocateMemory(bytes);
        DropRef();
        delete m_copy;
        ForgetWeighedRows();
        m_copy = copy.release();
        m_ref = std::move(ref);
        // The reduced copy is what is sampled now: the source's bytes may go back to the object cache.
        if (m_sourceTexture->GetLockCount() <= 0)
            m_sourceTexture->ReleaseHeldPixels();
        return true;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

void SR_TextureFiltered::Unlock()
{
    DropRef();
    SR_Texture::Unlock();
}

int SR_TextureFiltered::UsedMemory() const
{
    return m_copy ? static_cast<int>(m_copy->GetSize()) : 0;
}

int SR_TextureFiltered::FreeMemory()
{
    int n = UsedMemory();
    n += m_sourceTexture->FreeMemory();
    DropRef();
    delete m_copy;
    m_copy = nullptr;
    ForgetWeighedRows();
    return n;
}

namespace
{
// The colour filtered from the four neighbours (x0, y0)-(x1, y1) of a point in a 32-bit copy whose rows start
// at `data`; false, with `out` untouched, when one of them lies outside the copy.
inline bool FilterFromCopy(unsigned char const* data, unsigned width, unsigned height, std::size_t stride,
                           int x0, int y0, int x1, int y1, float fx, float fy, SR_ColourNonPreMul& out)
{
    auto const at = [&](int x, int y) -> unsigned char const*
    {
        auto const ux = static_cast<unsigned>(x);
        auto const uy = static_cast<unsigned>(y);
        if (!data || ux >= width || uy >= height)
            return nullptr;
        return data + static_cast<std::size_t>(uy) * stride + static_cast<std::size_t>(ux) * 4u;
    };
    unsigned char const* a = at(x0, y0);
    unsigned char const* c = at(x1, y0);
    unsigned char const* b = at(x0, y1);
    unsigned char const* d = at(x1, y1);
    if (!a || !b || !c || !d)
        return false;
    float filtered[4];
    SR_BilinearKernels::FilterBgra(a, c, b, d, fx, fy, filtered);
    out = SR_ColourNonPreMul(filtered[0], filtered[1], filtered[2], filtered[3]);
    return true;
}
} // namespace

inline void SR_TextureFiltered::SampleHere(float u, float v, SR_ColourNonPreMul& out)
{
    if (!m_copy)
    {
        // Without a reduced copy the unfiltered texture stands in; making the copy is tried once per image.
        long long const image = m_manager->GetImageNumber();
        if (m_failedImage == image || !ReCreateBitmap())
        {
            m_failedImage = image;
            m_sourceTexture->Sample(u, v, out);
            return;
        }
    }
    if (!m_ref)
    {
        m_ref = std::make_unique<BM_Bitmap::BufferRef>();
        m_copy->GetRef(*m_ref, true);
    }
    // Each ask for the buffer's bytes goes through the object cache's checks: asked once while the reference
    // holds them in place, not once a pixel.
    if (!m_rows)
        m_rows = m_copy->GetRowAddress(0);
    int x0, y0, x1, y1;
    float fx, fy;
    BilinearPoints(u, v, m_width, m_height, m_tiled, x0, y0, x1, y1, fx, fy);
    // The copy is this texture's own and held while it is sampled: its rows are read from where they lie,
    // as GetPixelAddressAt finds them, without asking the buffer four times a pixel.
    BM_PixelMap<BM_PixelBgra32> const& copy = *m_copy;
    if (!FilterFromCopy(m_rows, copy.GetWidth(), copy.GetHeight(), copy.GetStride(), x0, y0, x1, y1, fx, fy,
                        out))
        m_sourceTexture->Sample(u, v, out);
}

void SR_TextureFiltered::Sample(float u, float v, SR_ColourNonPreMul& out)
{
    SampleHere(u, v, out);
}

void SR_TextureFiltered::SampleSpan(int n, float const* u, float const* v, SR_ColourNonPreMul* out)
{
    int i = 0;
    // Pixel by pixel as Sample goes until the copy's rows are held (the first pixel makes them); then they
    // stay where they are for the rest of the span, since sampling frees nothing.
    for (; i < n && !(m_copy && m_ref && m_rows); ++i)
        SampleHere(u[i], v[i], out[i]);
    if (i == n)
        return;
    // An upright picture's row of pixels lies on one texture row.
    if (n - i >= 4 && std::all_of(v + i + 1, v + n, [&](float w) { return w == v[i]; }) &&
        SampleRowSpan(i, n, u, v[i], out))
        return;
    BM_PixelMap<BM_PixelBgra32> const& copy = *m_copy;
    unsigned char const* const data = m_rows;
    unsigned const width = copy.GetWidth();
    unsigned const height = copy.GetHeight();
    std::size_t const stride = copy.GetStride();
    // One pixel from its neighbours and weights, as SampleHere has it.
    auto const filter = [&](int k, int x0, int y0, int x1, int y1, float fx, float fy)
    {
        if (!FilterFromCopy(data, width, height, stride, x0, y0, x1, y1, fx, fy, out[k]))
            m_sourceTexture->Sample(u[k], v[k], out[k]);
    };
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4)
    {
        int x0[4], y0[4], x1[4], y1[4];
        float fx[4], fy[4];
        SR_BilinearKernels::Points4(u + i, v + i, m_width, m_height, m_tiled, x0, y0, x1, y1, fx, fy);
        for (int k = 0; k < 4; ++k)
            filter(i + k, x0[k], y0[k], x1[k], y1[k], fx[k], fy[k]);
    }
#endif
    for (; i < n; ++i)
    {
        int x0, y0, x1, y1;
        float fx, fy;
        BilinearPoints(u[i], v[i], m_width, m_height, m_tiled, x0, y0, x1, y1, fx, fy);
        filter(i, x0, y0, x1, y1, fx, fy);
    }
}

void SR_TextureFiltered::SampleRow(int n, float const* u, float v, SR_ColourNonPreMul* out)
{
    // As SampleSpan goes, without asking whether the points lie on one row.
    int i = 0;
    for (; i < n && !(m_copy && m_ref && m_rows); ++i)
        SampleHere(u[i], v, out[i]);
    if (i == n || (n - i >= 4 && SampleRowSpan(i, n, u, v, out)))
        return;
    SR_Texture::SampleRow(n - i, u + i, v, out + i);
}

bool SR_TextureFiltered::SampleRowSpan(int from, int n, float const* u, float v, SR_ColourNonPreMul* out)
{
#if defined(__SSE2__)
    BM_PixelMap<BM_PixelBgra32> const& copy = *m_copy;
    int const width = static_cast<int>(copy.GetWidth());
    int const height = static_cast<int>(copy.GetHeight());
    if (width != m_width || height != m_height || !m_rows)
        return false;
    // Points far outside the copy (or not numbers) go as they went, one by one: the neighbours' search is
    // exact only for coordinates an int holds.
    auto const near = [](float w) { return w >= -2.0f && w <= 3.0f; };
    if (!near(v))
        return false;
    int rx0, y0, rx1, y1;
    float rfx, fy;
    BilinearPoints(0.0f, v, m_width, m_height, m_tiled, rx0, y0, rx1, y1, rfx, fy);
    if (y0 < 0 || y0 >= height || y1 < 0 || y1 >= height)
        return false;
    std::size_t const count = static_cast<std::size_t>(n - from);
    u += from;
    out += from;
    if (m_columnU.size() != count || std::memcmp(m_columnU.data(), u, count * sizeof(float)) != 0)
    {
        m_columnU.clear();
        ForgetWeighedRows();
        m_columnX0.resize(count);
        m_columnX1.resize(count);
        m_columnFx.resize(count);
        for (std::size_t k = 0; k < count; ++k)
        {
            if (!near(u[k]))
                return false;
            int cy0, cy1;
            float cfy;
            BilinearPoints(u[k], 0.0f, m_width, m_height, m_tiled, m_columnX0[k], cy0, m_columnX1[k], cy1,
                           m_columnFx[k], cfy);
            if (m_columnX0[k] < 0 || m_columnX0[k] >= width || m_columnX1[k] < 0 || m_columnX1[k] >= width)
                return false;
        }
        m_columnU.assign(u, u + count);
    }
    std::size_t const stride = copy.GetStride();
    // Row y of the copy weighed across, as the filter weighs a row of its neighbours: c + fx (a - c) with
    // a the left neighbour and c the right one. keep is the row the other slot must go on holding.
    auto const weighed = [&](int y, int keep) -> float const*
    {
        for (int slot = 0; slot < 2; ++slot)
            if (m_weighedRow[slot] == y)
                return m_weighed[slot].data();
        int const slot = m_weighedRow[0] == keep ? 1 : 0;
        std::vector<float>& row = m_weighed[slot];
        row.resize(count * 4);
        SR_BilinearKernels::WeighRow(m_rows + static_cast<std::size_t>(y) * stride, m_columnX0.data(),
                                     m_columnX1.data(), m_columnFx.data(), count, row.data());
        m_weighedRow[slot] = y;
        return row.data();
    };
    float const* const top = weighed(y0, y1);
    float const* const bottom = weighed(y1, y0);
    // Then down, bottom + fy (top - bottom), and the alpha lane over 255, as the filter ends.
    static_assert(sizeof(SR_ColourNonPreMul) == 4 * sizeof(float));
    SR_BilinearKernels::WeighDown(top, bottom, fy, count, reinterpret_cast<float*>(out));
    return true;
#else
    (void)from;
    (void)n;
    (void)u;
    (void)v;
    (void)out;
    return false;
#endif
}

// ---- SR_TextureList ---------------------------------------------------------------------------------------

SR_TextureList::SR_TextureList()
{
    m_head.m_next = &m_tail;
    m_tail.m_previous = &m_head;
}

void SR_TextureList::push_back(SR_TextureNode* node)
{
    node->m_previous = m_tail.m_previous;
    node->m_next = &m_tail;
    m_tail.m_previous->m_next = node;
    m_tail.m_previous = node;
}

SR_TextureList::iterator SR_TextureList::erase(iterator it)
{
    SR_TextureNode* const node = it.node();
    SR_TextureNode* const next = node->m_next;
    node->m_previous->m_next = next;
    next->m_previous = node->m_previous;
    node->m_previous = nullptr;
    node->m_next = nullptr;
    return iterator(next);
}

// ---- SR_TextureManager ------------------------------------------------------------------------------------

SR_TextureManager::~SR_TextureManager()
{
    Purge();
}

void SR_TextureManager::Add(SR_Texture* texture)
{
    m_list.push_back(texture);
}

void SR_TextureManager::Use(SR_Texture* texture)
{
    if (m_list.last() == texture || !texture->m_next)
        return;
    m_list.erase(SR_TextureList::iterator(texture));
    m_list.push_back(texture);
}

void SR_TextureManager::AllocateMemory(unsigned long bytes)
{
    m_inUse += static_cast<int>(bytes);
}

template <class Fits> void SR_TextureManager::FreeUnlocked(Fits fits)
{
    for (SR_Texture* texture : m_list)
    {
        if (fits())
            break;
        if (texture->GetLockCount() <= 0)
            m_inUse -= texture->FreeMemory();
    }
}

bool SR_TextureManager::ReserveMemory(unsigned long bytes)
{
    auto fits = [&]
    {
        return static_cast<long long>(m_limit) >=
               static_cast<long long>(m_inUse) + static_cast<long long>(bytes);
    };
    if (fits())
        return true;
    FreeUnlocked(fits);
    ClearUnused();
    return true;
}

void SR_TextureManager::AdjustMemory(int limit)
{
    if (limit < m_inUse)
    {
        FreeUnlocked([&] { return limit >= m_inUse; });
        ClearUnused();
    }
    m_limit = limit;
    StartImage();
}

void SR_TextureManager::ReleaseHeldPixels()
{
    for (SR_Texture* texture : m_list)
        if (texture->GetLockCount() <= 0)
            texture->ReleaseHeldPixels();
}

void SR_TextureManager::ClearUnused()
{
    for (auto it = m_list.begin(); it != m_list.end();)
    {
        auto* const texture = dynamic_cast<SR_TextureBitMap*>(*it);
        if (texture && texture->GetUsers() <= 0 && texture->UsedMemory() == 0)
        {
            it = m_list.erase(it);
            delete texture;
        }
        else
        {
            ++it;
        }
    }
}

void SR_TextureManager::Purge()
{
    // Reduced textures first: each refers to its source texture until it is deleted.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (auto it = m_list.begin(); it != m_list.end();)
        {
            SR_Texture* const texture = *it;
            if (pass == 0 && !dynamic_cast<SR_TextureFiltered*>(texture))
            {
                ++it;
                continue;
            }
            it = m_list.erase(it);
            m_inUse -= texture->FreeMemory();
            delete texture;
        }
    }
}
