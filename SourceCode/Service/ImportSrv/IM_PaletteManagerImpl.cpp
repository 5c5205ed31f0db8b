#include "IM_PaletteManagerImpl.h"

#include "BM_PixelMap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_SingleVersionColor.h"
#include "CM_Texture.h"
#include "CUI_RemoveColorCommand.h"
#include "CUI_RemovePaletteCommand.h"
#include "IM_FrameworkImpl.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <cstring>

namespace
{

CM_PaletteList* Palettes()
{
    return IM_FrameworkImpl::GetInstance()->GetPaletteList();
}

CM_Rgba RgbaOf(SDK_RGBA_Base<unsigned char> const& color)
{
    return CM_Rgba(color.red, color.green, color.blue, color.alpha);
}

// Appends the colour made in one style to the palette as a palette colour of its own.
CM_Color* AppendColor(CM_Palette& palette, CM_SingleVersionColor const& single, UT_String const& name,
                      CM_Color::enColorType type)
{
    auto* color = new CM_Color(single.GetStyle(), name, type, -1, false);
    color->CopyValues(single);
    palette.AddColor(color);
    return color;
}

} // namespace

IM_PaletteManagerImpl::~IM_PaletteManagerImpl()
{
    m_created.clear();
    m_colors.clear();
    m_gradients.clear();
}

SDK_Palette* IM_PaletteManagerImpl::FindOrAddPalette(char const* name)
{
    CM_PaletteList* list = Palettes();
    if (!list)
        return nullptr;
    UT_String const wanted(QString::fromLocal8Bit(name ? name : ""));
    for (int i = 0; i < list->GetNumberOfPalettes(); ++i)
        if (CM_Palette* palette = list->GetPalette(static_cast<unsigned>(i));
            palette && palette->GetName() == wanted)
            return HandleOf(palette);
    return AddPalette(name);
}

SDK_Palette* IM_PaletteManagerImpl::AddPalette(char const* name)
{
    CM_PaletteList* list = Palettes();
    if (!list)
        return nullptr;
    UT_String const unique = list->GetUniqueName(UT_String(QString::fromLocal8Bit(name ? name : "")));
    CM_Palette* palette = list->CreateNewPalette(unique, UT_Translate(UT_String("Default")));
    if (!palette)
        return nullptr;
    AddUndoRedo(ePalette, palette, nullptr);
    m_created.insert(palette);
    return HandleOf(palette);
}

SDK_ColorID* IM_PaletteManagerImpl::FindOrAddColor(SDK_Palette* handle,
                                                   SDK_RGBA_Base<unsigned char> const& color)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    auto& cache = m_colors[palette];
    if (auto found = cache.find(color); found != cache.end())
        return reinterpret_cast<SDK_ColorID*>(found->second);
    // A palette made for this file holds only what the file asked for: it is not searched.
    if (!m_created.count(palette))
        for (int i = 0; i < palette->GetNumberOfColors(); ++i)
        {
            auto* candidate = dynamic_cast<CM_Color*>(palette->GetColorAt(i));
            if (!candidate || candidate->GetKindOfColor() != CM_BaseColorObj::eColor ||
                candidate->GetColorType() != CM_Color::eSolidColor)
                continue;
            CM_Rgba const value = candidate->GetColor(palette->GetCurrentStyleId());
            if (value == RgbaOf(color))
            {
                cache[color] = candidate;
                return reinterpret_cast<SDK_ColorID*>(candidate);
            }
        }
    return AddColor(handle, color);
}

SDK_ColorID* IM_PaletteManagerImpl::AddColor(SDK_Palette* handle, SDK_RGBA_Base<unsigned char> const& color)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    UT_String const name = UT_Translate(UT_String("Colour"));
    CM_SingleVersionColor single(name, CM_Color::eSolidColor, -1, false);
    single.GetColor().AddColorMarker(single.GetStyle(), CM_GradientData(0.0, RgbaOf(color)));
    CM_Color* added = AppendColor(*palette, single, name, CM_Color::eSolidColor);
    m_colors[palette][color] = added;
    if (!m_created.count(palette))
        AddUndoRedo(eColor, palette, added);
    return reinterpret_cast<SDK_ColorID*>(added);
}

SDK_GradientID* IM_PaletteManagerImpl::FindOrAddGradient(SDK_Palette* handle, SDK_Gradient const& gradient)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    auto& cache = m_gradients[palette];
    if (auto found = cache.find(gradient); found != cache.end())
        return reinterpret_cast<SDK_GradientID*>(found->second);
    return AddGradient(handle, gradient);
}

SDK_GradientID* IM_PaletteManagerImpl::AddGradient(SDK_Palette* handle, SDK_Gradient const& gradient)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette)
        return nullptr;
    UT_String const name("Gradient");
    CM_Color::enColorType const type =
        gradient.kind == 0 ? CM_Color::eRadialGradient : CM_Color::eLinearGradient;
    CM_SingleVersionColor single(name, type, -1, false);
    int const markers =
        gradient.markerCount < SDK_Gradient::kMaxMarkers ? gradient.markerCount : SDK_Gradient::kMaxMarkers;
    for (int i = 0; i < markers; ++i)
        single.GetColor().AddColorMarker(
            single.GetStyle(),
            CM_GradientData(static_cast<double>(gradient.positions[i]), RgbaOf(gradient.colors[i])));
    CM_Color* added = AppendColor(*palette, single, name, type);
    m_gradients[palette][gradient] = added;
    if (!m_created.count(palette))
        AddUndoRedo(eColor, palette, added);
    return reinterpret_cast<SDK_GradientID*>(added);
}

SDK_TextureID* IM_PaletteManagerImpl::AddTexture(SDK_Palette* handle, int width, int height,
                                                 SDK_RGBA_Base<unsigned char> const* pixels, bool flag)
{
    CM_Palette* palette = PaletteOf(handle);
    if (!palette || width <= 0 || height <= 0)
        return nullptr;
    auto* map = new BM_PixelMap<BM_PixelRgba32>(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                                BM_Bitmap::OwnerPersData(true, false));
    {
        BM_Bitmap::PixelLock const lock(*map);
        if (unsigned char* data = lock.Data(); data && pixels)
            for (int row = 0; row < height; ++row)
                std::memcpy(data + static_cast<std::size_t>(row) * map->GetBytesPerRow(),
                            pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                            static_cast<std::size_t>(width) * 4);
    }
    auto* texture = new CM_Texture(CM_StyleId(), UT_String("Texture"), map, flag);
    palette->AddColor(texture);
    return reinterpret_cast<SDK_TextureID*>(texture);
}

int IM_PaletteManagerImpl::AddUndoRedo(UndoRedoType type, CM_Palette* palette, CM_BaseColorObj* color)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    CAnimationSetObj* project = framework->GetCurrentProject();
    UT_UndoRedoManager* undo = framework->GetUndoRedoManager();
    CM_PaletteList* list = framework->GetPaletteList();
    if (!undo || !list || !palette)
        return 0;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    AS_DopeSheetId const sceneId = scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
    if (type == ePalette)
        undo->AddUndo(new CUI_RemovePaletteCommand(list, palette->GetId(), false, sceneId),
                      UT_Translate(UT_String("Remove Palette")));
    else if (type == eColor && color)
        undo->AddUndo(new CUI_RemoveColorCommand(list, palette->GetId(), color->GetColorId(), sceneId, true),
                      UT_Translate(UT_String("Remove Colour")));
    return 0;
}

void IM_PaletteManagerImpl::ResetUndoRedo()
{
    CM_PaletteList* list = IM_FrameworkImpl::GetInstance()->GetPaletteList();
    if (list)
        for (CM_Palette* palette : m_created)
        {
            if (palette->GetNumberOfColors() > 0)
            {
                CM_PaletteListData data(CM_PaletteListData::ePaletteAdded, palette->GetId());
                list->UpdateAllObserver(nullptr, data);
            }
            else
                list->RemovePalette(palette->GetId());
        }
    m_created.clear();
    m_colors.clear();
    m_gradients.clear();
}
