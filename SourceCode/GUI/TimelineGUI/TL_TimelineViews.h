#pragma once
// The two views of the timeline: the layers view (the rows' headers) and the tracks view (the timeline ruler
// over the frame grid). Both scroll the rows together; the tracks view also scrolls along the frames.

#include "TL_IndexMapper.h"
#include "TL_LayerList.h"
#include "TL_LayersControl.h"
#include "TL_Menu.h"
#include "TL_ScrollControls.h"
#include "TL_TimelineRuler.h"
#include "TL_TracksControl.h"
#include "TL_Window.h"

#include <functional>
#include <memory>

class TL_BasicWindowQT;
class QWidget;

// What both views have: the Qt back end inside a parent widget, the rows' top and the vertical scroll.
class TL_TimelineViewBase : public TL_BasicWindow, public TL_VerticalScrollTarget
{
public:
    // The rows start below the ruler's band in both views, so that they line up.
    static constexpr int kTop = 23;

    explicit TL_TimelineViewBase(QWidget* parent);
    QWidget* GetWidget() const;
    TL_BasicWindowQT* Qt() const;
    void SetYScrollPosition(int position, bool refresh) override;
    int GetYScrollPosition() const { return m_scrollY; }
    void OnExternalDrop(unsigned long flags) override;

protected:
    // The control under the rows' area, at its own origin.
    virtual TL_VisualControl& RowsControl() = 0;
    int m_scrollY = 0;
};

class TL_LayersView : public TL_TimelineViewBase
{
public:
    explicit TL_LayersView(QWidget* parent);
    void SetLayerList(TL_LayerList* list);
    TL_LayersControl& GetControl() { return m_control; }

    void OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const& area) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override;

protected:
    TL_VisualControl& RowsControl() override { return m_control; }

private:
    TL_LayersControl m_control;
};

// The frame ruler over the scrolled grid: the ruler's portion follows the grid's horizontal scroll, the zoom
// bar sits at the bottom left beside the horizontal scroll bar, and the main view has a split button at the
// top right.
class TL_TracksView : public TL_TimelineViewBase, public TL_Listener
{
public:
    static constexpr int kDefaultCellWidth = 10;
    // The split button's width at the right end of the ruler.
    static constexpr int kSplitButtonWidth = 16;

    explicit TL_TracksView(QWidget* parent, bool withSplitButton = true);
    void SetLayerList(TL_LayerList* list);
    TL_TracksControl& GetControl() { return m_control; }
    TL_TimelineRuler& GetRuler() { return m_ruler; }
    TL_TimelineMapper& GetMapper() { return m_mapper; }
    TL_TimelineBar& GetTimelineBar() { return m_zoom; }
    TL_ScrollVisualControl& GetScrollControl() { return m_scroll; }
    TL_PortionVisualControl& GetRulerPortion() { return m_rulerPortion; }
    // Null in a view made without it.
    TL_ImageButton* GetSplitButton() const { return m_splitButton.get(); }
    bool GetExtraTracksViewButtonState() const
    {
        return m_splitButton != nullptr && m_splitButton->GetState();
    }
    void SetCurrentFrame(int frame, bool refresh);
    int GetCurrentFrame() const { return m_ruler.GetCurrentFrame(); }

    // The playback range, in frames counted from 0. A free range is the user's; otherwise it fits the scene.
    int GetStartFrameRange() const { return m_ruler.GetStartFrameRange(); }
    int GetEndFrameRange() const { return m_ruler.GetEndFrameRange(); }
    bool IsPlaybackRangeFree() const { return m_ruler.IsPlaybackRangeFree(); }
    void SetStartFrameRange(int frame, bool refresh);
    void SetEndFrameRange(int frame, bool refresh);
    void SetPlaybackRangeFree(bool free, bool refresh);
    void PlaybackRangeFree();
    void PlaybackRangeAutomaticFit();
    // The number dialogs; they show frames counted from 1 and accept 1 to the list's maximum.
    void ChangeCurrentFrame();
    void ChangePlaybackStartFrame();
    void ChangePlaybackEndFrame();

    void SetXScrollPosition(int position);
    int GetXScrollPosition() const { return m_rulerPortion.GetXPortionPosition(); }
    void SetYScrollPosition(int position, bool refresh) override;
    // Sizes the grid and the ruler after the rows or frames changed.
    void UpdateExtents();
    // Keeps grid and ruler exactly as wide as GetMaximumControlsWidth(); true when that changed them.
    bool UpdateControlsWidth();

    // Zoom: the cell width of ruler and grid, changed so that the current frame keeps its place on screen.
    void OnZoomIn();
    void OnZoomOut();
    void SetZoomCellWidth(int width);
    int GetCellWidth() const { return m_control.GetCellWidth(); }
    // The width ruler and grid need: the widest of ruler, visible portion and grid, one cell more, and no
    // more than all the frames the list allows.
    int GetMaximumControlsWidth() const;

    void OnSizeChanged() override;
    void OnPaint(TL_GraphicToolbox* toolbox, UT_Rect const& area) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void OnExternalDrop(unsigned long flags) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier, int code) override;

    // Told when the user moves the current frame on the ruler.
    std::function<void(int)> m_onCurrentFrame;
    // Told true when a drag of the current-frame marker starts, false when it ends.
    std::function<void(bool)> m_onCurrentFrameDrag;
    // Told when the user changed the playback range.
    std::function<void()> m_onPlaybackRange;
    // Told the new vertical position when the user scrolled the rows here, so that the headers follow.
    std::function<void(int)> m_onVerticalScroll;
    // Told when the split button was pressed.
    std::function<void(bool)> m_onSplitButton;

protected:
    TL_VisualControl& RowsControl() override { return m_control; }

private:
    // Lays the controls out again when the window's size changed since the last layout: a hidden window gets
    // its resize events only when shown.
    void EnsureLayout();
    // Whether a control already holding the mouse lies under the ruler rather than the grid.
    bool IsRulerCapture(TL_VisualControl* capture) const;

    TL_TimelineMapper m_mapper;
    TL_TimelineRuler m_ruler;
    TL_PortionVisualControl m_rulerPortion;
    TL_TracksControl m_control;
    TL_ScrollVisualControl m_scroll;
    // Holds the zoom, which its slider and the zoom actions move.
    TL_TimelineBar m_zoom;
    std::unique_ptr<TL_ImageButton> m_splitButton;
    // The view's own context-menu entries, shown while no row is selected.
    TL_SimpleMenuItem m_changeCurrentFrameItem;
    TL_Menu m_playbackRangeMenu;
    TL_SimpleMenuItem m_automaticFitItem;
    TL_SimpleMenuItem m_freeItem;
    TL_SimpleMenuItem m_changeStartItem;
    TL_SimpleMenuItem m_changeEndItem;
    int m_lastVerticalPosition = 0;
    int m_layoutWidth = -1;
    int m_layoutHeight = -1;

    static TL_Bitmap m_otherViewBitmap;
    static TL_Bitmap m_otherViewBitmapMask;

    void UpdateCellWidth();
    // Asks for a frame counted from 1, pre-set to the current frame; gives it counted from 0.
    bool AskForFrame(char const* caption, char const* prompt, int& frame);
};
