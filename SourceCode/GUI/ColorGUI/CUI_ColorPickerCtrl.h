#pragma once
// The one colour picker of the program. A client takes it over with a listener and a starting colour, shows
// it, and receives every colour the user picks until another client takes it over or the listener is
// cleared. The picker holds the colour being edited, the gradient being edited and its selected marker; the
// window lives behind CUI_ColorPickerInterf.

#include "CM_SingleVersionColor.h"

class CUI_ColorPickerCtrl;

class CUI_ColorPickerListener
{
public:
    // Part of the interface for clients that edit a colour until the picker closes (the favourite pots).
    virtual void OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour) = 0;
    // The solid colour the user just picked.
    virtual void OnColorPickerChange(CM_SingleVersionColor const& colour) = 0;
    virtual void OnColorTypeChange(bool gradient) = 0;

protected:
    ~CUI_ColorPickerListener() = default;
};

// The picker's window.
class CUI_ColorPickerInterf
{
public:
    virtual ~CUI_ColorPickerInterf() = default;
    virtual void ControllerDeleted() = 0;
    virtual void SetCurrentColor(CM_SingleVersionColor const& colour, bool gradient) = 0;
    virtual void Enable(bool enable) = 0;
    virtual void EnableGradientAndName(bool want) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void SetWindowModality(bool modal) = 0;
    virtual void RedrawGradient() = 0;

    // The platform's window for a controller.
    static CUI_ColorPickerInterf* CreateUI(CUI_ColorPickerCtrl* controller);
};

class CUI_ColorPickerCtrl
{
public:
    static CUI_ColorPickerCtrl* GetInstance();
    // The picker if it has been made; never makes one (for clients letting go on their way out).
    static CUI_ColorPickerCtrl* Existing() { return s_instance; }
    // Deletes the picker and its window, if they exist.
    static void Destroy();

    virtual ~CUI_ColorPickerCtrl();
    CUI_ColorPickerCtrl(CUI_ColorPickerCtrl const&) = delete;
    CUI_ColorPickerCtrl& operator=(CUI_ColorPickerCtrl const&) = delete;

    // Client side.
    void SetListener(CUI_ColorPickerListener* listener, CM_SingleVersionColor const& colour,
                     bool allowGradient);
    void SetListener(CUI_ColorPickerListener* listener, bool allowGradient);
    void SetCurrentColor(CM_SingleVersionColor const& colour);
    void Show();
    void Hide();
    void SetWindowModality(bool modal);
    CM_SingleVersionColor* GetGradient() { return &m_gradient; }
    CM_Color::enColorType GetColorType() const { return m_currentColor.GetColor().GetColorType(); }
    bool GetDeformable() const;
    int GetSelectedMarkerID() const { return m_selectedMarkerID; }
    void GetSelectedGradientData(CM_GradientData& marker) const;
    CM_SingleVersionColor const& GetCurrentColor() const { return m_currentColor; }
    CUI_ColorPickerListener* GetListener() const { return m_listener; }
    bool IsGradient() const { return m_isGradient; }
    bool IsGradientAllowed() const { return m_allowGradient; }
    CUI_ColorPickerInterf* GetInterface() const { return m_interface; }

    // Window side.
    void OnColorChange(CM_SingleVersionColor const& picked);
    void OnGradient(bool on);
    void SetDeformable(bool on);
    void SetSelectedMarker(int id);
    void SetMarkerColor(CM_Rgba const& rgba);
    void InterfaceDeleted() { m_interface = nullptr; }
    // The window closed while a client held the picker: the client hears the colour it ends with.
    void OnWindowClosed();

private:
    CUI_ColorPickerCtrl();
    // A solid colour named like the current colour, of the selected marker's colour.
    CM_SingleVersionColor SelectedAsSolid() const;

    static CUI_ColorPickerCtrl* s_instance;

    CUI_ColorPickerInterf* m_interface = nullptr;
    bool m_allowGradient = true;
    bool m_isGradient = false;
    CM_SingleVersionColor m_currentColor;
    int m_selectedMarkerID = 1;
    CM_SingleVersionColor m_gradient;
    CUI_ColorPickerListener* m_listener = nullptr;
};

// A solid colour of one value, named, as the picker builds them: one marker, stored at positions 0 and 1.
CM_SingleVersionColor CUI_MakeSolidColor(UT_String const& name, CM_Rgba const& rgba);
