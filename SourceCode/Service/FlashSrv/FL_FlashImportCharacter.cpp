#include "FL_FlashImportCharacter.h"

#include "BM_PixelMap.h"
#include "BM_StoredBitmap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "FL_FlashImportPalette.h"
#include "GR_Bezier2d.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorDrawingObjFriend.h"
#include "flaBitsBase.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

DopeSheetDrawingId FL_GeometryToDrawing::Find(flaCharacterBase const* character) const
{
    auto const it = find(character);
    return it == end() ? DopeSheetDrawingId(-1) : it->second;
}

void FL_GeometryToDrawing::Add(flaCharacterBase const* character, DopeSheetDrawingId const& drawing)
{
    emplace(character, drawing);
}

GR_Point2d FL_FlashImportCharacter::ConvertPoint(flaPoint const& point, VS_Matrix const& matrix)
{
    VS_Vector const v = matrix.TransformVector(VS_Vector(point.x, point.y, 0.0f));
    return GR_Point2d(static_cast<double>(v.x), static_cast<double>(v.y));
}

GR_DrawingObj* FL_FlashImportCharacter::CreateDrawing(flaGeometry const& shape,
                                                      FL_FlashImportPalette& palette, VS_Matrix const& matrix)
{
    // Owned here until returned: a damaged style throws from the palette.
    auto owned = std::make_unique<GR_VectorDrawingObj>();
    GR_VectorDrawingObj* const drawing = owned.get();
    GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(drawing);
    palette.ImportShape(shape);
    // A fill left on the outer side of its outline would paint nothing: the sides follow the shape's writer.
    bool const swfSides = FillsOnSwfSides(shape);
    for (auto const& sub : shape.GetSubGeometries())
        BuildLayer(drawing, *sub, palette, matrix, swfSides);
    if (!GR_VectorDrawingObjFriend::IsDrawingColorCoherent(drawing))
    {
        // Regions whose sides disagree are merged now, with the colours the scene resolves.
        CGraphicOps ops;
        ops.AttachPalettes(&palette.GetPaletteList(), palette.GetSceneId());
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(drawing);
    }
    palette.ClearTemporaryMap();
    return owned.release();
}

bool FL_FlashImportCharacter::FillsOnSwfSides(flaGeometry const& shape)
{
    double swf = 0.0;
    double ours = 0.0;
    for (auto const& sub : shape.GetSubGeometries())
        for (flaSubGeometry::StrokeStyle const& entry : sub->GetStrokes())
        {
            flaStroke const* const stroke = entry.stroke.get();
            flaStyle const* const style = entry.style.get();
            if (!stroke || !style || (style->firstFill != nullptr) == (style->secondFill != nullptr))
                continue;
            std::vector<flaPoint> const& points = stroke->points;
            if (points.size() < 3)
                continue;
            flaPoint const& a = points.front();
            flaPoint const& b = points.back();
            if (std::fabs(a.x - b.x) > 1e-6f || std::fabs(a.y - b.y) > 1e-6f)
                continue;
            // Twice the signed area over the points (controls included), y down as the movie is shown: above
            // 0 the outline turns clockwise on the screen and its inside lies to the right of its edges.
            double twice = 0.0;
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                twice += double(points[i].x) * points[i + 1].y - double(points[i + 1].x) * points[i].y;
            bool const insideRight = twice > 0.0;
            bool const fillRight = style->secondFill != nullptr;
            (insideRight == fillRight ? swf : ours) += std::fabs(twice);
        }
    return swf > ours;
}

void FL_FlashImportCharacter::BuildLayer(GR_VectorDrawingObj* drawing, flaSubGeometry const& part,
                                         FL_FlashImportPalette& palette, VS_Matrix const& matrix,
                                         bool swfSides)
{
    GR_Layer* const layer = GR_LayerFriend::CreateLayer(drawing, GR_Layer::eSwfImportLayer);
    drawing->AppendLayer(layer);
    float const scale = matrix.GetScaling().x;
    GR_StrokeData data;
    for (flaSubGeometry::StrokeStyle const& entry : part.GetStrokes())
    {
        data.GetPath().Clear();
        flaStroke const* const stroke = entry.stroke.get();
        flaStyle const* const style = entry.style.get();
        if (!stroke || !style)
            continue;
        std::vector<flaPoint> const& points = stroke->points;
        if (style->kind == 0)
        {
            for (std::size_t i = 0; i + 2 < points.size(); i += 3)
            {
                GR_Bezier2d piece(2, GR_Constants::Closed, GR_Constants::Closed);
                piece.SetPoint(0, ConvertPoint(points[i], matrix));
                piece.SetPoint(1, ConvertPoint(points[i + 1], matrix));
                piece.SetPoint(2, ConvertPoint(points[i + 2], matrix));
                data.GetPath().Append(piece);
            }
        }
        else if (style->kind == 1)
        {
            for (flaPoint const& p : points)
                data.GetPath().Append(ConvertPoint(p, matrix), true);
        }
        // The drawing's second side lies to the left of the path as it is shown.
        flaColor const* const left = swfSides ? style->firstFill : style->secondFill;
        flaColor const* const right = swfSides ? style->secondFill : style->firstFill;
        data.SetColor(GR_StrokeData::SecondSide, palette.ConvertColor(left, &matrix));
        data.SetColor(GR_StrokeData::FirstSide, palette.ConvertColor(right, &matrix));
        flaColor const* const line = style->line;
        if (!line)
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        else
        {
            UT_SharedPtr<GR_Color> const colour = palette.ConvertColor(line, &matrix);
            CM_ColorId_t const id = colour ? colour->GetColorID() : CM_ColorId_t(0);
            if (line->IsHairLine())
                data.SetLineStyle(GR_LineStyle(GR_LineStyle::Hairline, id, 1.0f, true));
            else
                data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, id, scale * line->width * 0.5f, true));
        }
        GR_LayerFriend::InsertInLayer(layer, data);
    }
}

void FL_FlashImportBitmap::Unpremultiply(unsigned char* pixel)
{
    unsigned int const a = pixel[3];
    if (a == 255)
        return;
    if (a == 0)
    {
        pixel[0] = pixel[1] = pixel[2] = 0;
        return;
    }
    unsigned int c[3];
    unsigned int m = 0;
    for (int i = 0; i < 3; ++i)
    {
        c[i] = (static_cast<unsigned int>(pixel[i]) * 256u) / (a + 1u);
        m = std::max(m, c[i]);
    }
    for (int i = 0; i < 3; ++i)
        pixel[i] = m > 255u
                       ? static_cast<unsigned char>(static_cast<float>(c[i]) / static_cast<float>(m) * 255.0f)
                       : static_cast<unsigned char>(c[i]);
}

BM_Bitmap* FL_FlashImportBitmap::ImportJpeg(flaMovie const& movie, unsigned int bitmapId)
{
    flaBitsJpegBase const* const record = movie.GetJPEGs().Find(bitmapId);
    if (!record)
        return nullptr;
    flaBitsJpegBase::JPEGData data{};
    record->InitJpegData(data);
    // Owned stream bytes go whatever happens below.
    std::unique_ptr<unsigned char const[]> owned(data.owned ? data.jpeg : nullptr);
    if (!data.jpeg || data.jpegSize == 0)
        return nullptr;
    unsigned char const* jpeg = data.jpeg;
    unsigned int jpegSize = data.jpegSize;
    // Some writers (ffmpeg among them) put an empty tables stream, start and end of image, before the image:
    // decoders stop at its end marker.
    static unsigned char const kEmptyTables[4] = {0xFF, 0xD8, 0xFF, 0xD9};
    if (jpegSize > 6 && std::memcmp(jpeg, kEmptyTables, 4) == 0 && jpeg[4] == 0xFF && jpeg[5] == 0xD8)
    {
        jpeg += 4;
        jpegSize -= 4;
    }
    BM_Bitmap* bitmap = nullptr;
    {
        BM_StoredBitmap stored("jpg");
        if (!stored.Allocate(jpegSize))
            return nullptr;
        stored.CopyBuffer(jpeg, jpegSize);
        bitmap = BM_System::GetInstance()->Load(stored, data.alpha ? 32u : 0u);
    }
    if (!bitmap || !data.alpha || data.alphaSize == 0)
        return bitmap;
    auto* image = dynamic_cast<BM_PixelMap<BM_PixelRgba32>*>(bitmap);
    if (!image)
    {
        auto converted = std::make_unique<BM_PixelMap<BM_PixelRgba32>>();
        if (!BM_Util::Convert(*converted, *bitmap))
            return bitmap;
        delete bitmap;
        image = converted.release();
        bitmap = image;
    }
    unsigned int const width = image->GetWidth();
    unsigned int const height = image->GetHeight();
    uLongf length = static_cast<uLongf>(width) * height;
    std::vector<unsigned char> alpha(length);
    if (length == 0 ||
        uncompress(alpha.data(), &length, data.alpha, static_cast<uLong>(data.alphaSize)) != Z_OK ||
        length != static_cast<uLongf>(width) * height)
        return bitmap;
    // The pixels stay in memory while they are changed.
    BM_Bitmap::BufferRef ref;
    image->GetRef(ref, true);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x)
            if (unsigned char* pixel = image->GetPixelAddressAt(x, y))
            {
                pixel[3] = alpha[static_cast<std::size_t>(y) * width + x];
                Unpremultiply(pixel);
            }
    return bitmap;
}

CM_Texture* FL_FlashImportBitmap::ImportBitmap(flaMovie const& movie, unsigned int bitmapId,
                                               UT_String const& name, CM_StyleId const& style)
{
    if (BM_Bitmap* bitmap = ImportJpeg(movie, bitmapId))
        return new CM_Texture(style, name, bitmap, true);
    if (CM_Texture* texture = ImportLossless(movie, bitmapId, name))
        return texture;
    return ImportLossless2(movie, bitmapId, name);
}

CM_Texture* FL_FlashImportBitmap::ImportBitmap(flaMovie const& movie, unsigned int bitmapId,
                                               UT_String const& name, long long colourId,
                                               CM_StyleId const& style, bool tile)
{
    if (BM_Bitmap* bitmap = ImportJpeg(movie, bitmapId))
        return new CM_Texture(style, name, bitmap, tile, colourId);
    if (CM_Texture* texture = ImportLossless(movie, bitmapId, name))
        return texture;
    return ImportLossless2(movie, bitmapId, name);
}

FL_DrawingCharacterType::FL_DrawingCharacterType(flaMovie const& movie, FL_FlashImportPalette& palette,
                                                 VS_Matrix const& matrix)
    : m_palette(palette), m_matrix(matrix)
{
    for (int i = 0; i < movie.GetFrameCount(); ++i)
        if (flaFrame const* frame = movie.GetFrame(i))
            for (flaCharacterInfoIterator it(frame->CharacterBeginIter()); !it.End(); it.Next())
                if (flaCharacter const* character = it.GetCharacter())
                    m_characters.insert(character);
}

bool FL_DrawingCharacterType::CanImport(flaCharacter const* character) const
{
    return character && m_characters.count(character) != 0;
}

GR_DrawingObj* FL_DrawingCharacterType::CreateDrawing(flaGeometry const& shape)
{
    return FL_FlashImportCharacter::CreateDrawing(shape, m_palette, m_matrix);
}
