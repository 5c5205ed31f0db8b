// A row's bar and background colours, picked with the colour picker and kept in the project's column
// settings (not undoable, as the exposure sheet's column colours), and the row's default colours.

#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "CM_SingleVersionColor.h"
#include "CUI_ColorPickerCtrl.h"
#include "PR_UserColorSettings.h"
#include "TL_Layer.h"
#include "TL_VelmarLayerList.h"

namespace
{
// 0x00BBGGRR.
unsigned long Pack(unsigned char red, unsigned char green, unsigned char blue)
{
    return static_cast<unsigned long>(red) | (static_cast<unsigned long>(green) << 8) |
           (static_cast<unsigned long>(blue) << 16);
}
} // namespace

AS_DopeSheetLevelObj* TL_VelmarLayerList::FirstSelectedLevel() const
{
    AS_CompositionOrder* order = Order();
    int const index = FirstSelectedIndex();
    if (order == nullptr || index < 0 || index >= order->GetSize())
        return nullptr;
    return order->GetLevelPtr(static_cast<unsigned int>(index));
}

void TL_VelmarLayerList::PickColour(bool background)
{
    TL_Layer* layer = GetInternalLayer(FirstSelectedIndex());
    if (layer == nullptr)
        return;
    unsigned long const packed =
        background ? layer->GetTrack().GetBackgroundColor() : layer->GetTrack().GetBarColor();
    CM_SingleVersionColor colour(UT_String(), static_cast<CM_Color::enColorType>(0), -1, false);
    colour.GetColor().AddColorMarker(
        colour.GetStyle(),
        CM_GradientData(0.0, CM_Rgba(static_cast<unsigned char>(packed & 0xFF),
                                     static_cast<unsigned char>((packed >> 8) & 0xFF),
                                     static_cast<unsigned char>((packed >> 16) & 0xFF), 255)));
    m_colorPickerOnBackground = background;
    CUI_ColorPickerCtrl::GetInstance()->SetListener(this, colour, false);
    CUI_ColorPickerCtrl::GetInstance()->Show();
}

void TL_VelmarLayerList::ChangeSelectionBarColor(TL_BasicWindow*)
{
    PickColour(false);
}

void TL_VelmarLayerList::ChangeBackgroundColor(TL_BasicWindow*)
{
    PickColour(true);
}

void TL_VelmarLayerList::OnColorPickerChange(CM_SingleVersionColor const& colour)
{
    TL_Layer* layer = GetInternalLayer(FirstSelectedIndex());
    AS_DopeSheetLevelObj* level = FirstSelectedLevel();
    PR_UserColorSettings* settings = m_set != nullptr ? m_set->GetTimelineSettings() : nullptr;
    if (layer == nullptr || level == nullptr || settings == nullptr)
        return;
    CM_Rgba const picked = colour.GetRgba();
    PR_UserColorSettings::ColumnSettings column;
    column.width = 100;
    column.red = picked.r;
    column.green = picked.g;
    column.blue = picked.b;
    PR_UserColorSettings::LevelColumn const key{level->GetLevelId(), level->GetLevelType()};
    if (m_colorPickerOnBackground)
    {
        layer->GetTrack().SetBackgroundColor(Pack(picked.r, picked.g, picked.b));
        settings->SetBackgroundColorForLevelObj(key, column);
    }
    else
    {
        layer->GetTrack().SetBarColor(Pack(picked.r, picked.g, picked.b));
        settings->SetSettingForLevelObj(key, column);
    }
    if (m_set->GetDopeSheetNotifProxy() != nullptr)
        m_set->GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
}

void TL_VelmarLayerList::SetSelectionDefaultColors()
{
    TL_Layer* layer = GetInternalLayer(FirstSelectedIndex());
    AS_DopeSheetLevelObj* level = FirstSelectedLevel();
    PR_UserColorSettings* settings = m_set != nullptr ? m_set->GetTimelineSettings() : nullptr;
    if (layer == nullptr || level == nullptr || settings == nullptr)
        return;
    PR_UserColorSettings::LevelColumn const key{level->GetLevelId(), level->GetLevelType()};
    settings->ResetSettingForLevelObj(key);
    settings->ResetBackgroundColorForLevelObj(key);
    PR_UserColorSettings::ColumnSettings const column = settings->GetSettingForLevelObj(key);
    layer->GetTrack().SetBarColor(Pack(column.red, column.green, column.blue));
    layer->GetTrack().ResetBackgroundColor();
    if (m_set->GetDopeSheetNotifProxy() != nullptr)
        m_set->GetDopeSheetNotifProxy()->NotifyPreferences(nullptr);
}
