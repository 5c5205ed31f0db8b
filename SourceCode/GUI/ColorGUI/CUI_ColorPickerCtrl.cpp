#include "CUI_ColorPickerCtrl.h"

CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::s_instance = nullptr;

CM_SingleVersionColor CUI_MakeSolidColor(UT_String const& name, CM_Rgba const& rgba)
{
    CM_SingleVersionColor colour(name, eSolidColor, -1, false);
    colour.GetColor().AddColorMarker(colour.GetStyle(), CM_GradientData(0.0, rgba));
    return colour;
}

CUI_ColorPickerCtrl::CUI_ColorPickerCtrl()
    : m_currentColor(UT_String(), eSolidColor, -1, false),
      m_gradient(UT_String("Gradient editor data"), eLinearGradient, -1, false)
{
    m_interface = CUI_ColorPickerInterf::CreateUI(this);
}

CUI_ColorPickerCtrl::~CUI_ColorPickerCtrl()
{
    if (s_instance == this)
        s_instance = nullptr;
    if (CUI_ColorPickerInterf* window = m_interface)
    {
        m_interface = nullptr;
        window->ControllerDeleted();
        delete window;
    }
}

CUI_ColorPickerCtrl* CUI_ColorPickerCtrl::GetInstance()
{
    if (!s_instance)
        s_instance = new CUI_ColorPickerCtrl();
    return s_instance;
}

void CUI_ColorPickerCtrl::Destroy()
{
    delete s_instance;
    s_instance = nullptr;
}

void CUI_ColorPickerCtrl::SetListener(CUI_ColorPickerListener* listener, CM_SingleVersionColor const& colour,
                                      bool allowGradient)
{
    // A window closed while the picker changes hands reports to nobody.
    m_listener = nullptr;
    m_allowGradient = allowGradient;
    if (m_interface)
        m_interface->Enable(listener != nullptr);
    if (!allowGradient)
    {
        m_isGradient = false;
        m_currentColor.GetColor().ChangeColorType(eSolidColor);
        if (m_interface)
            m_interface->EnableGradientAndName(false);
    }
    else if (m_interface)
        m_interface->EnableGradientAndName(true);
    SetCurrentColor(colour);
    // Stored last, so that taking the picker over never calls back into the new client.
    m_listener = listener;
}

void CUI_ColorPickerCtrl::SetListener(CUI_ColorPickerListener* listener, bool allowGradient)
{
    CM_SingleVersionColor const current = m_currentColor;
    SetListener(listener, current, allowGradient);
}

void CUI_ColorPickerCtrl::SetCurrentColor(CM_SingleVersionColor const& colour)
{
    m_currentColor.ModifyColor(colour);
    m_currentColor.GetColor().SetName(colour.GetColor().GetName());
    if (m_allowGradient)
    {
        m_gradient.ModifyColor(colour);
        m_isGradient = colour.GetColor().GetColorType() != eSolidColor;
        CM_Color::enColorType const type = m_currentColor.GetColor().GetColorType();
        m_gradient.GetColor().ChangeColorType(type != eSolidColor ? type : eLinearGradient);
    }
    else
    {
        m_currentColor.GetColor().ChangeColorType(eSolidColor);
        m_isGradient = false;
    }
    if (m_interface)
    {
        m_interface->SetCurrentColor(colour, m_isGradient);
        m_interface->RedrawGradient();
    }
    CM_Color const& gradient = m_gradient.GetColor();
    if (gradient.Size(m_gradient.GetStyle()) > 0)
        m_selectedMarkerID = gradient.Begin(m_gradient.GetStyle())->m_id;
}

void CUI_ColorPickerCtrl::Show()
{
    if (m_interface)
        m_interface->Show();
}

void CUI_ColorPickerCtrl::Hide()
{
    if (m_interface)
        m_interface->Hide();
}

void CUI_ColorPickerCtrl::SetWindowModality(bool modal)
{
    if (m_interface)
        m_interface->SetWindowModality(modal);
}

bool CUI_ColorPickerCtrl::GetDeformable() const
{
    return m_isGradient ? m_gradient.GetColor().IsDeformable() : m_currentColor.GetColor().IsDeformable();
}

void CUI_ColorPickerCtrl::GetSelectedGradientData(CM_GradientData& marker) const
{
    marker = m_gradient.GetColor().GetColorMarker(m_gradient.GetStyle(), m_selectedMarkerID);
}

CM_SingleVersionColor CUI_ColorPickerCtrl::SelectedAsSolid() const
{
    CM_GradientData selected;
    GetSelectedGradientData(selected);
    return CUI_MakeSolidColor(m_currentColor.GetColor().GetName(), selected.m_rgba);
}

void CUI_ColorPickerCtrl::OnColorChange(CM_SingleVersionColor const& picked)
{
    if (m_isGradient)
    {
        CM_GradientData marker;
        GetSelectedGradientData(marker);
        marker.m_id = m_selectedMarkerID;
        marker.m_rgba = picked.GetRgba();
        m_gradient.GetColor().ModifyColorMarker(m_gradient.GetStyle(), marker, true);
        m_currentColor.ModifyColor(m_gradient);
        m_currentColor.GetColor().SetName(picked.GetColor().GetName());
        if (m_interface)
            m_interface->RedrawGradient();
    }
    else
    {
        m_currentColor.ModifyColor(picked);
        m_currentColor.GetColor().SetName(picked.GetColor().GetName());
    }
    if (m_listener)
        m_listener->OnColorPickerChange(picked);
}

void CUI_ColorPickerCtrl::OnGradient(bool on)
{
    if (!m_allowGradient)
        return;
    m_isGradient = on;
    if (on)
        m_currentColor.ModifyColor(m_gradient);
    else
        m_currentColor.ModifyColor(SelectedAsSolid());
    if (m_listener)
        m_listener->OnColorTypeChange(m_isGradient);
}

void CUI_ColorPickerCtrl::SetDeformable(bool on)
{
    if (m_isGradient)
    {
        m_gradient.GetColor().SetDeformable(on);
        m_currentColor.ModifyColor(m_gradient);
    }
    else
        m_currentColor.GetColor().SetDeformable(on);
}

void CUI_ColorPickerCtrl::SetSelectedMarker(int id)
{
    m_selectedMarkerID = id;
    if (m_interface)
        m_interface->SetCurrentColor(SelectedAsSolid(), m_isGradient);
}

void CUI_ColorPickerCtrl::SetMarkerColor(CM_Rgba const& rgba)
{
    CM_GradientData marker;
    GetSelectedGradientData(marker);
    marker.m_id = m_selectedMarkerID;
    marker.m_rgba = rgba;
    m_gradient.GetColor().ModifyColorMarker(m_gradient.GetStyle(), marker, true);
}

void CUI_ColorPickerCtrl::OnWindowClosed()
{
    if (m_listener)
        m_listener->OnAdvancedColorPickerClosed(m_currentColor);
}
