#include "FL_FlashImportPalette.h"

#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "FL_FlashImportCharacter.h"
#include "GR_Color.h"
#include "GR_Matrix2x3.h"
#include "UT_MakeUnique.h"
#include "UT_MessageHandler.h"
#include "VS_Matrix.h"
#include "flaMovie.h"

#include <QCoreApplication>

namespace
{
UT_String TrNormal()
{
    return UT_String(QCoreApplication::translate("QObject", "Normal"));
}

CM_Rgba RgbaOf(flaRGBA const& c)
{
    return CM_Rgba(c.r, c.g, c.b, c.a);
}

flaPalette::ColourInfo const* InfoOf(flaMovie const& movie, flaColor const& style)
{
    flaPalette const* information = movie.GetExistingPaletteInformation();
    return information ? information->GetColourInformation(style.key) : nullptr;
}
CM_StyleId FirstStyleOf(CM_BaseColorObj const& colour)
{
    if (auto const* c = dynamic_cast<CM_Color const*>(&colour))
        return c->GetFirstStyle();
    if (auto const* t = dynamic_cast<CM_Texture const*>(&colour))
        return t->GetFirstStyle();
    return CM_StyleId(0);
}
} // namespace

CM_BaseColorObj* FL_FlashImportPalette::MainColorMap::Find(flaColor const& style) const
{
    auto const it = find(style);
    return it == end() ? nullptr : it->second;
}

FL_FlashImportPalette::FL_FlashImportPalette(flaMovie const& movie, CM_PaletteList& palettes,
                                             UT_String const& name, AS_DopeSheetId const& scene)
    : m_main(std::make_unique<MainColorMap>()), m_palettes(&palettes), m_scene(scene), m_movie(movie),
      m_name(name)
{
}

FL_FlashImportPalette::~FL_FlashImportPalette() = default;

void FL_FlashImportPalette::ImportShape(flaGeometry const& shape)
{
    if (m_paletteMap.find(nullptr) == m_paletteMap.end())
    {
        UT_String const unique =
            UT_MakeUnique<CM_PaletteList>(*m_palettes, m_name, &CM_PaletteList::DoesNameExist);
        m_paletteMap[nullptr] = {m_palettes->CreateNewPalette(unique, TrNormal()), false};
    }
    ColorAdder adder(*this);
    for (auto const& sub : shape.GetSubGeometries())
    {
        adder.AddSome(sub->GetLines());
        adder.AddSome(sub->GetFills());
    }
}

UT_String FL_FlashImportPalette::ColorAdder::GetNextName()
{
    return UT_String(QString::number(m_owner.m_counter++));
}

std::pair<CM_Palette*, bool> FL_FlashImportPalette::ColorAdder::GetPalette(flaPalette::ColourInfo const* info)
{
    PaletteMap& map = m_owner.m_paletteMap;
    if (!info)
        return map[nullptr];
    auto const known = map.find(info->palette);
    if (known != map.end())
        return known->second;
    UT_String const name = info->GetPaletteName();
    std::pair<CM_Palette*, bool> entry;
    if (CM_Palette* existing = m_owner.m_palettes->GetPaletteByName(name))
        entry = {existing, true};
    else
        entry = {m_owner.m_palettes->CreateNewPalette(name, TrNormal()), false};
    map[info->palette] = entry;
    return entry;
}

CM_Color* FL_FlashImportPalette::ColorAdder::NewCM_Colour(flaPalette::ColourInfo const* info,
                                                          CM_Color::enColorType type)
{
    // The colour takes the style its palette shows, so that it is drawn in that palette's style.
    CM_Palette* const palette = GetPalette(info).first;
    CM_StyleId const style = palette ? palette->GetCurrentStyleId() : CM_StyleId();
    if (info)
        return new CM_Color(style, info->name, type, info->colourId, true);
    return new CM_Color(style, GetNextName(), type, -1, false);
}

CM_Color* FL_FlashImportPalette::ColorAdder::GetOneGradient(flaColor const* style,
                                                            flaPalette::ColourInfo const* info,
                                                            CM_Color::enColorType type)
{
    CM_Color* const colour = NewCM_Colour(info, type);
    CM_StyleId const first = colour->GetFirstStyle();
    unsigned int const count = std::min(style->gradient.count, flaGradientSteps::kMaxSteps);
    for (unsigned int i = 0; i < count; ++i)
        colour->AddColorMarker(first, CM_GradientData(static_cast<double>(style->gradient.ratios[i]) / 255.0,
                                                      RgbaOf(style->gradient.colours[i])));
    return colour;
}

void FL_FlashImportPalette::ColorAdder::AddOne(flaColor const* style)
{
    if (!style)
        return;
    FL_FlashImportPalette& o = m_owner;
    flaPalette::ColourInfo const* const info = InfoOf(o.m_movie, *style);
    if (info)
    {
        CM_BaseColorObj const* found =
            o.m_palettes->GetColor(o.m_scene, CM_ColorId_t::FromInt64(info->colourId)).GetColor();
        if (found && found->GetColorId() != UT_Id(-1))
            return;
    }
    else if (o.m_main->Find(*style))
        return;
    CM_BaseColorObj* made = nullptr;
    switch (style->type)
    {
    case flaColor::kSolid:
    case flaColor::kLine:
    {
        CM_Color* const colour = NewCM_Colour(info, CM_Color::eSolidColor);
        colour->AddColorMarker(colour->GetFirstStyle(), CM_GradientData(0.0, RgbaOf(style->colour)));
        made = colour;
        break;
    }
    case flaColor::kLinearGradient:
        made = GetOneGradient(style, info, CM_Color::eLinearGradient);
        break;
    case flaColor::kRadialGradient:
        made = GetOneGradient(style, info, CM_Color::eRadialGradient);
        break;
    case flaColor::kBitmap:
    {
        unsigned int const bitmap = static_cast<unsigned int>(style->bitmapId);
        CM_Palette* const palette = GetPalette(info).first;
        CM_StyleId const texStyle = palette ? palette->GetCurrentStyleId() : CM_StyleId();
        // The fill says whether the bitmap repeats (a palette texture) or is clipped to its place (a
        // picture).
        made = info ? FL_FlashImportBitmap::ImportBitmap(o.m_movie, bitmap, info->name, info->colourId,
                                                         texStyle, style->repeat)
                    : FL_FlashImportBitmap::ImportBitmap(o.m_movie, bitmap, GetNextName(), texStyle);
        if (!made)
        {
            // Lossless bitmaps are listed with the movie's unsupported features; any other bitmap that gives
            // no picture (missing, or a JPEG that does not decode) is said too, not left to the red alone.
            bool listed = false;
            for (auto const& lossless : o.m_movie.GetLossless())
                listed = listed || (lossless && lossless->characterId == style->bitmapId);
            for (auto const& lossless : o.m_movie.GetLossless2())
                listed = listed || (lossless && lossless->characterId == style->bitmapId);
            if (!listed)
                UT_WarningMessage(UT_String(QCoreApplication::translate(
                    "QObject", "A bitmap of the movie could not be read: red fills its place.")));
            CM_Color* const colour = NewCM_Colour(info, CM_Color::eSolidColor);
            colour->AddColorMarker(colour->GetFirstStyle(), CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
            made = colour;
        }
        break;
    }
    default:
        return;
    }
    auto const [palette, existed] = GetPalette(info);
    if (!palette)
    {
        delete made;
        return;
    }
    palette->AddColor(made);
    if (!info)
        (*o.m_main)[*style] = made;
    if (existed)
        o.m_added.push_back(made->GetColorId());
}

UT_SharedPtr<GR_Color> FL_FlashImportPalette::ConvertColor(flaColor const* style, VS_Matrix const* matrix)
{
    if (!style)
        return UT_SharedPtr<GR_Color>();
    CM_BaseColorObj const* colour = m_main->Find(*style);
    CM_StyleId styleId = colour ? FirstStyleOf(*colour) : CM_StyleId(0);
    if (!colour)
    {
        if (flaPalette::ColourInfo const* info = InfoOf(m_movie, *style))
        {
            CM_StylizedColor const found =
                m_palettes->GetColor(m_scene, CM_ColorId_t::FromInt64(info->colourId));
            if (found.GetColor() && found.GetColor()->GetColorId() != UT_Id(-1))
            {
                colour = found.GetColor();
                styleId = found.GetStyle();
            }
        }
    }
    if (!colour)
        return UT_SharedPtr<GR_Color>();
    auto const known = m_temporary.find(style);
    if (known != m_temporary.end())
        return known->second;
    int width = 0;
    int height = 0;
    m_movie.GetFrameSize(width, height);
    double const w = width > 0 ? width : 1;
    bool placed = false;
    GR_Matrix2x3 base;
    if (colour->GetKindOfColor() == CM_BaseColorObj::eTexture)
    {
        auto const* texture = dynamic_cast<CM_Texture const*>(colour);
        if (BM_Bitmap const* bitmap = texture ? texture->GetBitmap(styleId) : nullptr)
        {
            double const bw = bitmap->GetWidth();
            double const bh = bitmap->GetHeight();
            base = GR_Matrix2x3(GR_Vector2d(bw / w / 20.0, 0.0), GR_Vector2d(0.0, -bh / w / 20.0),
                                GR_Point2d(0.0, bh / w / 20.0));
            placed = true;
        }
    }
    else if (auto const* c = dynamic_cast<CM_Color const*>(colour))
    {
        if (c->GetColorType() == CM_Color::eLinearGradient)
        {
            base = GR_Matrix2x3(GR_Vector2d(1638.4 / w, 0.0), GR_Vector2d(0.0, -1638.4 / w),
                                GR_Point2d(-819.2 / w, -819.2 / w));
            placed = true;
        }
        else if (c->GetColorType() == CM_Color::eRadialGradient)
        {
            base =
                GR_Matrix2x3(GR_Vector2d(819.2 / w, 0.0), GR_Vector2d(0.0, -819.2 / w), GR_Point2d(0.0, 0.0));
            placed = true;
        }
    }
    UT_SharedPtr<GR_Color> result;
    if (placed && matrix)
    {
        flaMatrix const& f = style->matrix;
        GR_Matrix2x3 const fill(GR_Vector2d(f.a, f.b), GR_Vector2d(f.c, f.d), GR_Point2d(f.tx, f.ty));
        GR_Matrix2x3 const import(GR_Vector2d(matrix->m[0], matrix->m[1]),
                                  GR_Vector2d(matrix->m[4], matrix->m[5]),
                                  GR_Point2d(matrix->m[12], matrix->m[13]));
        GR_Matrix2x3 r = base * fill * import;
        if (r.Determinant() == 0.0)
        {
            // A flat placement would leave the fill undrawable: keep its origin and give it axes again.
            if (r.m00 != 0.0 && r.m01 != 0.0)
            {
                r.m10 = -r.m01;
                r.m11 = r.m00;
            }
            else if ((r.m00 == 0.0 || r.m01 == 0.0) && (r.m10 == 0.0 || r.m11 == 0.0))
                r = GR_Matrix2x3(GR_Vector2d(1.0, 0.0), GR_Vector2d(0.0, 1.0), r.GetOrigin());
            else
            {
                // The x axis lies on a coordinate axis while the y axis does not: the y axis turned a
                // quarter becomes the x axis.
                r.m00 = r.m11;
                r.m01 = -r.m10;
            }
        }
        result = UT_SharedPtr<GR_Color>(new GR_Color(colour->GetColorId(), r));
    }
    else
        result = UT_SharedPtr<GR_Color>(new GR_Color(colour->GetColorId()));
    m_temporary[style] = result;
    return result;
}

void FL_FlashImportPalette::FinalizeImport(std::vector<CM_ColorId_t>& createdPalettes,
                                           std::vector<CM_ColorId_t>& addedColours)
{
    for (auto const& [key, entry] : m_paletteMap)
    {
        CM_Palette* const palette = entry.first;
        if (!palette)
            continue;
        if (palette->GetNumberOfColors() == 0)
        {
            if (!entry.second)
                m_palettes->RemovePalette(palette->GetId());
        }
        else if (!entry.second)
            // The list told its observers of the palette when it was made.
            createdPalettes.push_back(palette->GetId());
    }
    addedColours.insert(addedColours.end(), m_added.begin(), m_added.end());
}
