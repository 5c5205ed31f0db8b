#include "IM_ColorPalette.h"

#include "AS_DopeSheetId.h"
#include "BM_Bitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListObserverInterface.h"
#include "CM_SingleVersionColor.h"
#include "CM_Texture.h"
#include "CUI_RemovePaletteCommand.h"
#include "GR_Color.h"
#include "UT_ComplexCommand.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <QString>

CM_Rgba IM_CMYK::CmykToRgba() const
{
    auto channel = [this](unsigned char ink)
    {
        int const left = 255 - int(ink) - int(m_black);
        return static_cast<unsigned char>(left < 0 ? 0 : left);
    };
    return CM_Rgba(channel(m_cyan), channel(m_magenta), channel(m_yellow), 255);
}

IM_GradientContainer::~IM_GradientContainer()
{
    for (CM_GradientData* marker : m_markers)
        delete marker;
    m_markers.clear();
}

IM_ColorPalette::IM_ColorPalette(UT_String const& name, CM_PaletteList* paletteList,
                                 UT_UndoRedoManager* undoManager, CM_Palette* palette)
    : m_name(name), m_paletteList(paletteList), m_undoManager(undoManager)
{
    m_colorCursor = m_colorMap.end();
    if (palette)
    {
        m_palette = palette;
        m_ownPalette = false;
        CopyPaletteToList();
    }
    else if (m_paletteList)
    {
        m_palette = m_paletteList->CreateNewPalette(m_paletteList->GetUniqueName(name),
                                                    UT_Translate(UT_String("Default")));
        m_ownPalette = m_palette != nullptr;
    }
    if (m_palette)
        m_paletteId = m_palette->GetId();
}

IM_ColorPalette::~IM_ColorPalette()
{
    for (IM_ColorContainer* container : m_colorMap)
        delete container;
    m_colorMap.clear();
    for (auto& entry : m_gradientMap)
        delete entry.second;
    m_gradientMap.clear();
    // An undo of the import may have taken the palette out of the list, which freed it: only a palette the
    // list still holds is looked at.
    if (m_palette && m_paletteList && m_paletteList->GetPalette(m_paletteId) != m_palette)
        m_palette = nullptr;
    if (m_palette && m_palette->GetNumberOfColors() == 0)
    {
        m_listed = m_paletteList && m_paletteList->GetPalette(m_palette->GetId()) != nullptr;
        DeletePalette();
    }
}

UT_String IM_ColorPalette::NextName()
{
    return UT_String(QString::number(m_nameCounter++));
}

CM_Color* IM_ColorPalette::AppendColor(UT_String const& name, CM_Color::enColorType type, long long uniqueId,
                                       bool flag, std::list<CM_GradientData> const& markers,
                                       CM_StyleId* style)
{
    CM_SingleVersionColor single(name, type, uniqueId, flag);
    if (style)
        *style = single.GetStyle();
    for (CM_GradientData const& marker : markers)
        single.GetColor().AddColorMarker(single.GetStyle(), marker);
    auto* colour = new CM_Color(single.GetStyle(), name, type, uniqueId, flag);
    colour->CopyValues(single);
    m_palette->AddColor(colour);
    return colour;
}

bool IM_ColorPalette::InsertIntoMapAndPalette(UT_String const& name, IM_CMYK const* cmyk, CM_Rgba const* rgba)
{
    if ((!cmyk && !rgba) || !m_palette)
        return false;
    auto container = std::make_unique<IM_ColorContainer>();
    if (cmyk)
        container->m_cmyk = std::make_unique<IM_CMYK>(*cmyk);
    container->m_rgba = std::make_unique<CM_Rgba>(rgba ? *rgba : container->m_cmyk->CmykToRgba());
    container->m_name = name.empty() ? NextName() : name;
    CM_Color* colour = AppendColor(container->m_name, CM_Color::eSolidColor, -1, false,
                                   {CM_GradientData(0.0, *container->m_rgba)}, nullptr);
    m_lastColorId = colour->GetColorId();
    container->m_color = GR_Color::CreateWith(m_lastColorId);
    m_colorMap.push_back(container.release());
    return true;
}

bool IM_ColorPalette::IsInMap(IM_CMYK const* cmyk)
{
    return GetSmartPtrFromMap(cmyk).get() != nullptr;
}

bool IM_ColorPalette::IsInMap(CM_Rgba const* rgba)
{
    return GetSmartPtrFromMap(rgba).get() != nullptr;
}

UT_SharedPtr<GR_Color> IM_ColorPalette::GetSmartPtrFromMap(IM_CMYK const* cmyk)
{
    if (!cmyk)
        return UT_SharedPtr<GR_Color>();
    for (m_colorCursor = m_colorMap.begin(); m_colorCursor != m_colorMap.end(); ++m_colorCursor)
        if ((*m_colorCursor)->m_cmyk && *(*m_colorCursor)->m_cmyk == *cmyk)
            return (*m_colorCursor)->m_color;
    return UT_SharedPtr<GR_Color>();
}

UT_SharedPtr<GR_Color> IM_ColorPalette::GetSmartPtrFromMap(CM_Rgba const* rgba)
{
    if (!rgba)
        return UT_SharedPtr<GR_Color>();
    for (m_colorCursor = m_colorMap.begin(); m_colorCursor != m_colorMap.end(); ++m_colorCursor)
    {
        CM_Rgba const* value = (*m_colorCursor)->m_rgba.get();
        if (value && value->r == rgba->r && value->g == rgba->g && value->b == rgba->b && value->a == rgba->a)
            return (*m_colorCursor)->m_color;
    }
    return UT_SharedPtr<GR_Color>();
}

CM_StylizedColor IM_ColorPalette::InsertIntoPalette(CM_Rgba const& rgba, long long uniqueId, bool flag)
{
    if (!m_palette)
        return CM_StylizedColor();
    CM_StyleId style(0);
    CM_Color* colour =
        AppendColor(NextName(), CM_Color::eSolidColor, uniqueId, flag, {CM_GradientData(0.0, rgba)}, &style);
    return CM_StylizedColor(colour, style);
}

CM_StylizedColor IM_ColorPalette::InsertTextureIntoPalette(BM_Bitmap* bitmap)
{
    if (!m_palette || !bitmap)
    {
        delete bitmap;
        return CM_StylizedColor();
    }
    UT_String const name = NextName();
    CM_StyleId const style;
    auto* texture = new CM_Texture(style, name, bitmap, false);
    m_palette->AddColor(texture);
    return CM_StylizedColor(texture, style);
}

void IM_ColorPalette::InsertIntoGradMap(UT_String const& name, IM_GradientContainer* container)
{
    if (!container)
        return;
    while (container->m_markers.size() > 8)
    {
        delete container->m_markers.back();
        container->m_markers.pop_back();
    }
    m_gradientMap[name] = container;
}

bool IM_ColorPalette::IsGradientInMap(UT_String const& name) const
{
    return m_gradientMap.count(name) != 0;
}

IM_GradientContainer* IM_ColorPalette::GetContainerFromMap(UT_String const& name) const
{
    auto const found = m_gradientMap.find(name);
    return found == m_gradientMap.end() ? nullptr : found->second;
}

bool IM_ColorPalette::InsertGradientIntoPalette(GR_Matrix2x3 const& matrix, UT_String const& name,
                                                UT_SharedPtr<GR_Color>& colourOut)
{
    IM_GradientContainer* container = GetContainerFromMap(name);
    if (!container || !m_palette)
        return false;
    CM_SingleVersionColor single(NextName(), container->m_colorType, -1, false);
    for (CM_GradientData const* marker : container->m_markers)
        single.GetColor().AddColorMarker(single.GetStyle(), *marker);
    UT_String const colourName = NextName();
    auto* colour = new CM_Color(single.GetStyle(), colourName, container->m_colorType, -1, false);
    colour->CopyValues(single);
    m_palette->AddColor(colour);
    m_lastColorId = colour->GetColorId();
    colourOut = GR_Color::CreateWith(m_lastColorId, matrix);
    return true;
}

bool IM_ColorPalette::UpdatePaletteList()
{
    if (!m_palette || !m_paletteList || m_palette->GetNumberOfColors() == 0 || m_listed)
        return false;
    CM_PaletteListData data(CM_PaletteListData::ePaletteAdded, m_palette->GetId());
    m_paletteList->UpdateAllObserver(nullptr, data);
    m_listed = true;
    return true;
}

void IM_ColorPalette::AddUndoCommand(UT_ComplexCommand* group)
{
    if (!m_palette || !m_paletteList)
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    auto* command = new CUI_RemovePaletteCommand(m_paletteList, m_palette->GetId(), false,
                                                 scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
    if (group)
        group->AddCommand(command);
    else if (m_undoManager)
        m_undoManager->AddUndo(command, UT_Translate(UT_String("Remove Palette")));
    else
        delete command;
}

void IM_ColorPalette::DeletePalette()
{
    if (!m_ownPalette || !m_palette || !m_paletteList)
        return;
    // The list tells its observers before (kind 9) and after (kind 10) it removes the palette.
    m_paletteList->RemovePalette(m_palette->GetId());
    m_palette = nullptr;
    m_listed = false;
}

bool IM_ColorPalette::SetIsHidden(bool hidden)
{
    if (m_palette)
        m_palette->SetHidden(hidden);
    return hidden;
}

bool IM_ColorPalette::CopyPaletteToList()
{
    if (!m_palette)
        return false;
    for (int i = 0; i < m_palette->GetNumberOfColors(); ++i)
    {
        CM_BaseColorObj* object = m_palette->GetColorAt(i);
        if (!object || object->GetKindOfColor() != CM_BaseColorObj::eColor)
            continue;
        auto* colour = static_cast<CM_Color*>(object);
        auto container = std::make_unique<IM_ColorContainer>();
        container->m_name = colour->GetName();
        container->m_rgba = std::make_unique<CM_Rgba>(colour->GetColor(m_palette->GetCurrentStyleId()));
        container->m_color = GR_Color::CreateWith(colour->GetColorId());
        m_colorMap.push_back(container.release());
    }
    return true;
}
