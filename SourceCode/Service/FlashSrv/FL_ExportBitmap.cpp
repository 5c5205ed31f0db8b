#include "FL_ExportBitmap.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_StoredBitmap.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "FL_SizeReporter.h"
#include "GR_BitmapDrawingObj.h"
#include "UT_MessageHandler.h"
#include "flaBitsBase.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{
double const kFieldSize = 5000.0;

// The copy of a 32-bit map that is encoded: its width padded to a multiple of 4 with transparent pixels, and
// its colours premultiplied by alpha. The alpha plane (width x height bytes, padding transparent) is read in
// the same pass.
template <class P>
std::unique_ptr<BM_PixelMap<P>> PremultipliedCopy(BM_PixelMap<P> const& source,
                                                  std::vector<unsigned char>& plane)
{
    unsigned int const width = (source.GetWidth() + 3u) & ~3u;
    unsigned int const height = source.GetHeight();
    // Every byte is written below, padding included: the memory is not cleared first.
    std::size_t const stride = std::size_t{width} * 4;
    auto* bits = new unsigned char[stride * height];
    auto copy =
        std::make_unique<BM_PixelMap<P>>(bits, width, height, static_cast<unsigned int>(stride), true);
    BM_Bitmap::PixelLock from(source);
    unsigned char const* in = from.ReadData();
    plane.resize(std::size_t{width} * height);
    for (unsigned int y = 0; y < height; ++y)
    {
        unsigned char const* s = in + std::size_t{y} * source.GetBytesPerRow();
        unsigned char* d = bits + std::size_t{y} * stride;
        unsigned char* a = plane.data() + std::size_t{y} * width;
        std::fill(d + std::size_t{source.GetWidth()} * 4, d + stride, static_cast<unsigned char>(0));
        std::fill(a + source.GetWidth(), a + width, static_cast<unsigned char>(0));
        // Both pixel classes keep alpha in the last byte; the padding stays transparent black.
        for (unsigned int x = 0; x < source.GetWidth(); ++x, s += 4, d += 4)
        {
            unsigned int const alpha = s[3];
            unsigned int const scale = alpha + 1u;
            d[0] = static_cast<unsigned char>((s[0] * scale + 128u) >> 8);
            d[1] = static_cast<unsigned char>((s[1] * scale + 128u) >> 8);
            d[2] = static_cast<unsigned char>((s[2] * scale + 128u) >> 8);
            d[3] = static_cast<unsigned char>(alpha);
            a[x] = static_cast<unsigned char>(alpha);
        }
    }
    return copy;
}

} // namespace

FL_ExportBitmap::FL_ExportBitmap(flaMovie& movie, unsigned int jpegQuality, VS_Matrix const& fieldMatrix,
                                 FL_SizeReporter& reporter)
    : m_movie(movie), m_jpegQuality(jpegQuality), m_fieldMatrix(fieldMatrix), m_reporter(reporter)
{
}

FL_ExportBitmap::~FL_ExportBitmap() = default;

int FL_ExportBitmap::AddBitmapToMovie(BM_Bitmap const& bitmap, unsigned int costCode)
{
    auto const cached = m_bitmaps.find(&bitmap);
    if (cached != m_bitmaps.end())
        return cached->second;
    if (bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0)
        return -1;
    try
    {
        std::unique_ptr<BM_Bitmap> copy;
        std::vector<unsigned char> plane;
        if (bitmap.GetDepth() == 32)
        {
            if (auto const* bgra = dynamic_cast<BM_PixelMap<BM_PixelBgra32> const*>(&bitmap))
                copy = PremultipliedCopy(*bgra, plane);
            else if (auto const* rgba = dynamic_cast<BM_PixelMap<BM_PixelRgba32> const*>(&bitmap))
                copy = PremultipliedCopy(*rgba, plane);
        }
        BM_Bitmap const& image = copy ? *copy : bitmap;

        BM_StoredBitmap stored("jpg");
        if (!BM_System::GetInstance()->Store(image, m_jpegQuality, stored) || stored.GetBufferSize() < 4)
            return -1;

        // The alpha plane of a 32-bit image of either class, compressed; a 32-bit bitmap of another class
        // has none and becomes an opaque record.
        std::vector<unsigned char> alpha;
        if (copy)
        {
            uLongf size = static_cast<uLongf>(
                static_cast<unsigned int>((static_cast<double>(plane.size()) + 12.0) * 1.002));
            std::unique_ptr<unsigned char[]> packed(new unsigned char[size]);
            if (compress(packed.get(), &size, plane.data(), static_cast<uLong>(plane.size())) == Z_OK)
                alpha.assign(packed.get(), packed.get() + size);
        }

        // The codec's stream is complete; the markers are added only where it lacks them, since a second
        // start-of-image marker makes JPEG decoders refuse the stream.
        unsigned char const* encoded = stored.GetBuffer();
        std::size_t const e = stored.GetBufferSize();
        bool const hasStart = encoded[0] == 0xFF && encoded[1] == 0xD8;
        bool const hasEnd = encoded[e - 2] == 0xFF && encoded[e - 1] == 0xD9;
        std::size_t const jpeg = e + (hasStart ? 0 : 2) + (hasEnd ? 0 : 2);
        // With alpha: the stream's length, the stream, the alpha plane. Without: the old erroneous header,
        // which readers of every version skip, then the stream.
        std::size_t const length = 4 + jpeg + alpha.size();
        std::unique_ptr<unsigned char[]> data(new unsigned char[length]);
        unsigned char* at = data.get();
        if (!alpha.empty())
        {
            auto const j = static_cast<unsigned int>(jpeg);
            unsigned char const size[4] = {static_cast<unsigned char>(j), static_cast<unsigned char>(j >> 8),
                                           static_cast<unsigned char>(j >> 16),
                                           static_cast<unsigned char>(j >> 24)};
            at = std::copy(size, size + 4, at);
        }
        else
        {
            unsigned char const header[4] = {0xFF, 0xD9, 0xFF, 0xD8};
            at = std::copy(header, header + 4, at);
        }
        if (!hasStart)
        {
            *at++ = 0xFF;
            *at++ = 0xD8;
        }
        at = std::copy(encoded, encoded + e, at);
        if (!hasEnd)
        {
            *at++ = 0xFF;
            *at++ = 0xD9;
        }
        std::copy(alpha.begin(), alpha.end(), at);
        std::unique_ptr<flaBitsJpegBase> record;
        if (!alpha.empty())
            record =
                std::make_unique<flaBitsJpeg3>(costCode, data.release(), static_cast<unsigned int>(length));
        else
            record =
                std::make_unique<flaBitsJpeg2>(costCode, data.release(), static_cast<unsigned int>(length));
        flaBitsJpegBase* const added = record.get();
        m_movie.AddJPEG(record.release());
        m_bitmaps[&bitmap] = added->characterId;
        return added->characterId;
    }
    catch (std::bad_alloc const&)
    {
        UT_WarningMessage(UT_String(QCoreApplication::translate(
            "QObject", "Unable to generate full movie: No enough memory.\n[E1180]")));
        return -1;
    }
}

bool FL_ExportBitmap::ExportLevel(flaFrame& frame, unsigned int frameIndex, flaMatrix* placement,
                                  AS_DrawingLevelObj& level, unsigned int costCode, int depth,
                                  flaColorXForm const& colour, int clipCount)
{
    AS_DopeSheetDrawingObj* const drawing = level.GetDrawing(static_cast<int>(frameIndex));
    if (!drawing || !dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()))
        return true;
    return ExportBitmap(frame, depth, drawing->GetName(), drawing, placement, costCode, colour, clipCount);
}

bool FL_ExportBitmap::ExportBitmap(flaFrame& frame, int depth, UT_String const& name,
                                   AS_DopeSheetDrawingObj* drawing, flaMatrix* placement,
                                   unsigned int costCode, flaColorXForm const& colour, int clipCount)
{
    auto* const bitmapDrawing =
        drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    if (!bitmapDrawing)
        return false;
    flaGeometry* shape = nullptr;
    auto const cached = m_shapes.find(drawing);
    if (cached != m_shapes.end())
        shape = cached->second;
    else
    {
        auto made = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
        unsigned int const item = m_reporter.AddItem(name, costCode);
        made->SetCostCode(item);
        if (!ExportStroke(*made, drawing, *bitmapDrawing, item))
            return false;
        shape = made.get();
        m_movie.AddNewCharacter(made.release());
        m_shapes[drawing] = shape;
    }
    flaCharacterInfo info(shape, depth, placement ? *placement : flaMatrix(), -1);
    info.SetColorTransform(colour);
    if (clipCount != 0)
        info.clipDepth = depth + clipCount - 1;
    frame.PlaceNewCharacterInFrame(info);
    return true;
}

bool FL_ExportBitmap::ExportStroke(flaGeometry& shape, AS_DopeSheetDrawingObj const* drawing,
                                   GR_BitmapDrawingObj const& bitmapDrawing, unsigned int costCode)
{
    BM_ZVTBitmap* const zvt = bitmapDrawing.GetBitmap();
    BM_Bitmap const* const pixels = zvt ? static_cast<BM_ZVTBitmap const*>(zvt)->GetBitmap() : nullptr;
    // A bitmap drawing that holds no pixels is skipped: its width would divide by zero.
    if (!pixels || zvt->GetWidth() == 0)
        return false;
    int width = 0;
    int height = 0;
    m_movie.GetFrameSize(width, height);
    GR_Box2d const box = bitmapDrawing.GetWorldBBox();
    double const x0 = box.GetMin().x;
    double const y0 = box.GetMin().y;
    double const x1 = box.GetMax().x;
    double const y1 = box.GetMax().y;

    auto stroke = std::make_unique<flaStroke>();
    stroke->points.reserve(5);
    AddPoint(*stroke, x1, y1, m_fieldMatrix);
    AddPoint(*stroke, x1, y0, m_fieldMatrix);
    AddPoint(*stroke, x0, y0, m_fieldMatrix);
    AddPoint(*stroke, x0, y1, m_fieldMatrix);
    AddPoint(*stroke, x1, y1, m_fieldMatrix);

    flaSubGeometry* const sub = shape.AddChildGeometry();
    flaColor* fill = nullptr;
    auto const cached = m_fills.find(drawing);
    if (cached != m_fills.end())
        fill = cached->second;
    else
    {
        int const id = AddBitmapToMovie(*pixels, costCode);
        if (id == -1)
            return false;
        auto const scale = static_cast<float>(width * (box.GetWidth() / zvt->GetWidth()) / kFieldSize * 20.0);
        double tx = 0.0;
        double ty = 0.0;
        m_fieldMatrix.TransformVector2D(x0, y1, tx, ty);
        flaMatrix const fillMatrix(scale, 0.0f, 0.0f, scale, static_cast<float>(tx), static_cast<float>(ty));
        fill = sub->CreateBitmapColour(false, id, fillMatrix, 0);
        m_fills[drawing] = fill;
    }
    auto style = std::make_unique<flaStyle>();
    style->kind = 1;
    style->secondFill = fill;
    sub->AddStroke(stroke.release(), style.release());
    return true;
}

void FL_ExportBitmap::AddPoint(flaStroke& stroke, double x, double y, VS_Matrix const& matrix)
{
    VS_Vector const p = matrix.TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
    stroke.AddPoint(p.x, p.y);
}
