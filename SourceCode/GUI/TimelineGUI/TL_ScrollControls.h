#pragma once
// Wrappers that show content larger than the window: a reference control passes everything to the control it
// wraps; a portion control shows a window onto it at an offset, clips to itself and scrolls by itself while a
// drag holds the mouse near its edges; a scroll control joins a portion with two native scroll bars.

#include "TL_Buttons.h"
#include "TL_VisualControl.h"

class TL_ReferenceVisualControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_ReferenceVisualControl(TL_VisualControl* parent = nullptr) : TL_GenericVisualControl(parent)
    {
    }

    virtual void SetReference(TL_VisualControl* reference);
    TL_VisualControl* GetReference() const { return m_reference; }
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier*) override {}

    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override;
    void SetBasicWindow(TL_BasicWindow* window) override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override;
    void OnExternalDrop(unsigned long flags) override;

private:
    TL_VisualControl* m_reference = nullptr;
};

class TL_PortionVisualControl : public TL_ReferenceVisualControl
{
public:
    // The edge band, in pixels, that scrolls during a drag, and the step of each tick.
    static constexpr int kEdge = 30;

    explicit TL_PortionVisualControl(TL_VisualControl* parent = nullptr) : TL_ReferenceVisualControl(parent)
    {
    }

    void SetXPortionPosition(int x) { m_xPortion = x; }
    int GetXPortionPosition() const { return m_xPortion; }
    void SetYPortionPosition(int y) { m_yPortion = y; }
    int GetYPortionPosition() const { return m_yPortion; }

    // Only this control: the reference keeps its own (larger) geometry.
    void SetSize(int width, int height) override { TL_GenericVisualControl::SetSize(width, height); }
    void SetPosition(int x, int y) override { TL_GenericVisualControl::SetPosition(x, y); }
    UT_Rect GetVisibleRectangle(UT_Rect const& rect) const override;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); }
    bool InInnerZone(int x, int y) const;
    bool HeldInside(TL_VisualControl* capture) const;

    int m_xPortion = 0;
    int m_yPortion = 0;
};

class TL_ScrollVisualControl : public TL_ReferenceVisualControl
{
public:
    explicit TL_ScrollVisualControl(TL_VisualControl* parent = nullptr);

    // The content goes to the portion control.
    void SetReference(TL_VisualControl* content) override;
    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetLeftBottomControl(TL_VisualControl* control);
    void SetXScrollPosition(int position);
    void SetYScrollPosition(int position);
    int GetXScrollPosition() const { return m_horizontal.GetScrollPosition(); }
    int GetYScrollPosition() const { return m_vertical.GetScrollPosition(); }
    void SetXScrollIncrement(int increment) { m_horizontal.SetScrollIncrement(increment); }
    void SetYScrollIncrement(int increment) { m_vertical.SetScrollIncrement(increment); }
    void UpdateFromContentSize();
    void RefreshScrollablePortion() { m_portion.Refresh(); }
    int GetPortionWidth() const { return m_portion.GetWidth() + m_portion.GetXPortionPosition(); }
    int GetPortionHeight() const { return m_portion.GetHeight(); }
    bool IsInAutomaticScroll() const { return m_inAutomaticScroll; }
    TL_PortionVisualControl& GetPortion() { return m_portion; }
    TL_ScrollBar& GetHorizontalBar() { return m_horizontal; }
    TL_ScrollBar& GetVerticalBar() { return m_vertical; }

    using TL_ReferenceVisualControl::OnNotified;
    void OnNotified(TL_Notifier* notifier) override;
    void SetSize(int width, int height) override;
    void SetPosition(int x, int y) override { TL_GenericVisualControl::SetPosition(x, y); }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;

private:
    int HorizontalThickness() const { return m_horizontal.GetOrientedWidth(); }
    int VerticalThickness() const { return m_vertical.GetOrientedWidth(); }

    TL_ScrollBar m_horizontal;
    TL_ScrollBar m_vertical;
    TL_PortionVisualControl m_portion;
    TL_VisualControl* m_leftBottom = nullptr;
    bool m_inAutomaticScroll = false;
};
