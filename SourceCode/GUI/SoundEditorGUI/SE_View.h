#pragma once
// The sound editor's own retained views: rectangles with a scrollable image, nested sub-views, three
// tri-state switches (visible, active, enabled), mouse dispatch to the deepest enabled view under the
// pointer, cursor and tool-tip lookup, and a shared pulse through which a view follows the mouse while a
// button is held. Services a view cannot give itself (drawing context, cursor, repaint, pulse) travel up the
// tree to its host widget.
//
// Coordinates: frame coordinates start at the view's top-left corner; view (image) coordinates add the image
// position. A sub-view's position is in its super view's view coordinates, the root's in the host window's.

#include "RM_CursorManager.h"
#include "UT_Point.h"
#include "UT_Rect.h"
#include "UT_Size.h"

#include <QString>

#include <memory>
#include <vector>

class PL_DeviceContext;

class SE_View
{
public:
    struct BoolRect
    {
        bool left = false;
        bool top = false;
        bool right = false;
        bool bottom = false;
    };

    enum State : int
    {
        eOff = 0,
        eOn = 1,
        // Switched on, waiting for the super view to come on.
        eLatent = 2
    };

    // 1 for a single press, 2 for a double click.
    static int sClickCount;
    // The view that received the last mouse-down; its mouse-up goes there.
    static SE_View* sLastViewClicked;

    SE_View();
    SE_View(SE_View const&) = delete;
    SE_View& operator=(SE_View const&) = delete;
    virtual ~SE_View();

    void Init(int id, UT_Size const& viewSize, UT_Point const& location, SE_View* super,
              UT_Size const& imageSize);
    void SetSuperView(SE_View* super);
    SE_View* GetSuperView() const { return m_super; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }

    virtual void CreateInit();
    virtual void MoveViewBy(int dx, int dy);
    void MoveViewTo(int x, int y);
    virtual void ResizeViewBy(int dw, int dh);
    void ResizeViewTo(int w, int h);
    virtual void SetActive(bool on);
    virtual void SetEnable(bool on);
    virtual void SetVisible(bool on);
    virtual void ChangeCursor(RM_CursorManagerInterface::Cursor cursor);
    virtual bool GetGraphicContext(PL_DeviceContext& dc);
    virtual void ReleaseGraphicContext(PL_DeviceContext& dc);
    // Window coordinates of the host.
    virtual bool GetCursorPosition(UT_Point& point);
    virtual void UpdateStateSuperSize(int dw, int dh);
    virtual void UpdateStateSuperScroll(int dx, int dy);
    // Frame coordinates.
    virtual void MouseDown(int x, int y);
    // Window coordinates.
    virtual void MouseUp(int x, int y);
    // Frame coordinates; true when a cursor was set.
    virtual bool AdjustCursor(int x, int y);
    virtual void FindToolTip(int x, int y, QString& text, UT_Rect& rect);
    virtual void Refresh(bool fullRedraw);
    virtual void Draw(PL_DeviceContext& dc, bool overlayOnly);
    virtual void CWnd2ViewPoint(UT_Point& point) const;
    virtual void View2CWndPoint(UT_Point& point) const;
    virtual void Global2CWndPoint(UT_Point& point) const;
    virtual void CWnd2GlobalPoint(UT_Point& point) const;
    virtual void ResizeImageBy(int dw, int dh);
    virtual void ScrollImageBy(int dx, int dy);
    virtual bool ScrollPinnedImageBy(int dx, int dy);
    virtual void NotifySubChange(SE_View* sub);
    virtual void AddSubView(SE_View* sub);
    virtual void RemoveSubView(SE_View* sub);
    virtual void OrientSubView(SE_View* sub);
    virtual void SuperSetVisible(bool on);
    virtual void SuperSetActivate(bool on);
    virtual void SuperSetEnable(bool on);
    virtual void StopPulse(SE_View* view);
    virtual void StartPulse(SE_View* view);
    virtual void ReconcileFrameAndImage();

    void StartPulse() { StartPulse(this); }
    void StopPulse() { StopPulse(this); }
    void ResizeImageTo(int w, int h);
    void ScrollImageTo(int x, int y);
    bool ScrollPinnedImageTo(int x, int y);
    // p in frame coordinates: one scroll unit toward p when p lies outside the frame.
    bool AutoScrollImage(UT_Point const& p);
    void SetScrollUnit(UT_Point const& unit);
    UT_Point GetScrollUnit() const { return m_scrollUnit; }
    void SetBinding(BoolRect const& binding) { m_binding = binding; }
    void DeleteAllSubViews();
    // View coordinates.
    SE_View* FindEnabledView(int x, int y) const;
    void FocusDraw(PL_DeviceContext& dc) const;

    bool IsVisible() const { return m_visible == eOn; }
    int VisibleState() const { return m_visible; }
    int ActiveState() const { return m_active; }
    int EnabledState() const { return m_enabled; }

    UT_Size GetViewSize() const { return m_viewSize; }
    UT_Point GetViewPosition() const { return m_position; }
    UT_Size GetImageSize() const { return m_imageSize; }
    UT_Point GetImagePosition() const { return m_imagePosition; }
    std::vector<SE_View*> const& GetSubViews() const { return m_subViews; }

protected:
    virtual void OnCreateInit() {}
    virtual void OnActive() {}
    virtual void OnDeactivate() {}
    virtual void OnEnabled() {}
    virtual void OnDisable() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDraw(PL_DeviceContext&) {}
    // View coordinates.
    virtual void OnMouseDown(int, int) {}
    virtual void OnMouseUp(int, int) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void OnMouseWithin() {}
    virtual bool OnAdjustCursor(int, int) { return false; }
    virtual void OnFindToolTip(int, int, QString&, UT_Rect&) {}
    virtual void OnPulse() {}

    // The root of a host switches its own states directly.
    void SetStates(int visible, int active, int enabled)
    {
        m_visible = visible;
        m_active = active;
        m_enabled = enabled;
    }
    int& VisibleStateRef() { return m_visible; }
    int& ActiveStateRef() { return m_active; }
    int& EnabledStateRef() { return m_enabled; }

    friend class SE_ScrollerQt;

private:
    // One switch: the state, the sub-view call, the hooks, and whether it repaints.
    using SubSwitch = void (SE_View::*)(bool);
    using Hook = void (SE_View::*)();
    void Switch(int& state, bool on, SubSwitch sub, Hook onHook, Hook offHook, bool refresh);
    void SuperSwitch(int& state, bool on, SubSwitch sub, Hook onHook, Hook offHook);
    bool HitsSubView(SE_View const* sub, int x, int y) const;

    int m_id = -2;
    UT_Size m_viewSize;
    UT_Point m_position;
    BoolRect m_binding;
    SE_View* m_super = nullptr;
    int m_visible = eLatent;
    int m_active = eLatent;
    int m_enabled = eLatent;
    UT_Size m_imageSize;
    UT_Point m_imagePosition;
    UT_Point m_scrollUnit{1, 1};
    std::vector<SE_View*> m_subViews;
};

// The root view of a host: the one view the host scrolls.
class SE_ScrollerInterf : public SE_View
{
public:
    virtual void InstallView(SE_View* view) = 0;
    virtual void EnableScroller(bool on) = 0;
    SE_View* GetInstalledView() const { return m_installed; }

protected:
    SE_View* m_installed = nullptr;
};

// Four-character view ids, read as big-endian numbers.
constexpr int SE_ViewCode(char a, char b, char c, char d)
{
    return (static_cast<unsigned char>(a) << 24) | (static_cast<unsigned char>(b) << 16) |
           (static_cast<unsigned char>(c) << 8) | static_cast<unsigned char>(d);
}
