#pragma once
// The two composite controls of the tracks view: the timeline ruler along the top (frame numbers, ticks, the
// playback range and the current-frame marker) and the timeline bar at the bottom left (magnifier and zoom
// slider setting the cell width from 5 to 30 pixels). They work in frames; their children work in cells.

#include "TL_Bitmap.h"
#include "TL_Selectors.h"

class TL_TimelineMapper;

class TL_TimelineRuler : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_TimelineRuler(TL_VisualControl* parent = nullptr);

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    void SetCellWidth(int cellWidth);
    int GetCellWidth() const { return m_ruler.GetCellWidth(); }
    void SetMapper(TL_TimelineMapper* mapper);
    void SetCurrentFrame(int frame, bool refresh);
    int GetCurrentFrame() const { return m_currentFrame; }
    void SetStartFrameRange(int frame);
    void SetEndFrameRange(int frame);
    int GetStartFrameRange() const { return m_startFrame; }
    int GetEndFrameRange() const { return m_endFrame; }
    void SetLastFrame(int frame);
    void SetPlaybackRangeFree(bool free) { m_range.SetLocked(!free); }
    bool IsPlaybackRangeFree() const { return !m_range.IsLocked(); }
    int GetMinimalWidth() const;

    TL_CurrentFrameSelector& GetSelector() { return m_selector; }
    TL_RangeBar& GetRangeBar() { return m_range; }

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier, int code) override;

private:
    int CellOf(int frame) const;
    int FrameOf(int cell) const;

    TL_Ruler m_ruler;
    TL_CurrentFrameSelector m_selector;
    TL_RangeBar m_range;
    int m_widthInCells = 100;
    int m_currentFrame = 0;
    int m_startFrame = 0;
    int m_endFrame = 0;
    int m_lastFrame = 0;
    TL_TimelineMapper* m_mapper = nullptr;
};

class TL_TimelineBar : public TL_GenericVisualControl, public TL_Listener
{
public:
    explicit TL_TimelineBar(TL_VisualControl* parent = nullptr);

    void SetBasicWindow(TL_BasicWindow* window) override;
    void SetSize(int width, int height) override;
    int GetCellWidth() const;
    void SetCellWidth(int width);
    int GetFramesPerCell() const { return 1; }
    void OnZoomIn() { m_selector.IncrementPosition(); }
    void OnZoomOut() { m_selector.DecrementPosition(); }
    TL_ScaleFactorSelector& GetSelector() { return m_selector; }

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier) override;

private:
    TL_ScaleFactorSelector m_selector;
    static TL_Bitmap ms_magnifier;
};
