#pragma once
// Drawn controls over a row of equal cells, one cell per frame column: the frame ruler, the playback range
// bar with its handles, the draggable one-cell selectors (the current-frame marker among them), the zoom
// slider and the collapse triangle of a row.

#include "TL_VisualControl.h"

#include <vector>

class TL_IndexMapper;

class TL_Ruler : public TL_GenericVisualControl
{
public:
    explicit TL_Ruler(TL_VisualControl* parent = nullptr);
    void SetCellWidth(int width) { m_cellWidth = width; }
    int GetCellWidth() const { return m_cellWidth; }
    void SetCellMapper(TL_IndexMapper* mapper) { m_mapper = mapper; }
    TL_IndexMapper* GetCellMapper() const { return m_mapper; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;

private:
    int m_cellWidth = 8;
    TL_IndexMapper* m_mapper = nullptr;
};

class TL_RangeBar : public TL_GenericVisualControl
{
public:
    explicit TL_RangeBar(TL_VisualControl* parent = nullptr);
    void SetCellWidth(int width) { m_cellWidth = width; }
    void SetMinCellIndex(int cell) { m_first = cell; }
    void SetMaxCellIndex(int cell) { m_last = cell; }
    int GetMinCellIndex() const { return m_first; }
    int GetMaxCellIndex() const { return m_last; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    void SetLastCell(int cell) { m_lastCell = cell; }
    int GetLastCell() const { return m_lastCell; }

    bool TestIfOverSelector(int x, int y) const;
    void SetStartRangePos(int cell);
    void SetEndRangePos(int cell);
    // The handle zones [first, last) in x.
    void GetStartZone(int& from, int& to) const;
    void GetEndZone(int& from, int& to) const;

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;

private:
    int HalfWidth() const;
    bool InEndZone(int x, int y) const;
    bool InStartZone(int x, int y) const;
    void FollowDrag(int x);

    int m_cellWidth = 8;
    int m_first = 0;
    int m_last = 0;
    int m_dragged = 0;
    bool m_locked = true;
    int m_lastCell = 0;
};

class TL_DragSelector : public TL_GenericVisualControl
{
public:
    explicit TL_DragSelector(TL_VisualControl* parent = nullptr) : TL_GenericVisualControl(parent) {}

    virtual bool toSelect(int x, int y) const { return TestIfOverSelector(x, y); }
    virtual int GetCursorPosition() const { return m_cursor; }
    virtual void SetCursorPosition(int cell, bool refresh);
    virtual void SetCellWidth(int width) { m_cellWidth = width; }
    virtual void SetMinCellIndex(int cell) { m_min = cell; }
    virtual void SetMaxCellIndex(int cell) { m_max = cell; }
    virtual int GetMinCellIndex() const { return m_min; }
    virtual int GetMaxCellIndex() const { return m_max; }
    int GetCellWidth() const { return m_cellWidth; }

    bool TestIfOverSelector(int x, int y) const;
    // Moves the cursor to the cell under x; true (and notifies 2) when it changed.
    bool SetNewVisualPos(int x);

    void Draw(TL_GraphicToolbox*, int, int, int, int, int, int) override {}
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;

protected:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < GetWidth() && y < GetHeight(); }
    void RefreshCell(int cell);

private:
    int m_cursor = 0;
    int m_cellWidth = 8;
    int m_min = 0;
    int m_max = 0;
};

class TL_CurrentFrameSelector : public TL_DragSelector
{
public:
    explicit TL_CurrentFrameSelector(TL_VisualControl* parent = nullptr) : TL_DragSelector(parent) {}
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseTimer(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
};

class TL_ScaleFactorSelector : public TL_GenericVisualControl
{
public:
    // Slider positions run from 0 to kSliderRange.
    static constexpr int kSliderRange = 48;

    explicit TL_ScaleFactorSelector(TL_VisualControl* parent = nullptr);
    void SetCurrentValue(int value) { m_value = value; }
    int GetCurrentValue() const { return m_value; }
    void SetContinuousMode(bool continuous) { m_continuous = continuous; }
    void SetNumberOfSteps(int steps);
    void SetStepValue(int index, int value);
    void IncrementPosition();
    void DecrementPosition();
    int GetSteppedCurrentValue() const;
    void SetNewVisualPos(int position);
    // The slider position of a point x of the control.
    static int MapPosition(int x);

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnMouseWheel(int x, int y, int delta, int orientation, PL_Keyboard::Flags flags) override;

private:
    void Set(int value);

    int m_value = 0;
    bool m_continuous = true;
    int m_steps = 2;
    std::vector<int> m_stepValues{5, 48};
};

class TL_CollapseExpandControl : public TL_GenericVisualControl
{
public:
    enum State : int
    {
        eNoChildren = 0,
        eExpanded = 1,
        eCollapsed = 2
    };
    enum ChildState : int
    {
        eNoChildToggle = 0,
        eShowChildElements = 1,
        eHideChildElements = 2
    };

    explicit TL_CollapseExpandControl(TL_VisualControl* parent = nullptr);
    void SetState(State state) { m_state = state; }
    State GetState() const { return m_state; }
    void SetShowChildState(ChildState state) { m_childState = state; }
    ChildState GetShowChildState() const { return m_childState; }
    // (x, y) in the parent's coordinates.
    bool TestCollapseControlHit(int x, int y) const;
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;

private:
    State m_state = eNoChildren;
    ChildState m_childState = eNoChildToggle;
};
