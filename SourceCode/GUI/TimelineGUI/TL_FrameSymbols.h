#pragma once
// The marks a track cell can carry: exposure outlines of element runs, and key-frame marks of pegs, cameras,
// skeletons, bones and effects. Each variant exists once, in a catalogue of the layer kinds; a track holds
// pointers and places the shared instance on each cell just before drawing it.

#include "TL_VisualControl.h"

class TL_FrameSymbol : public TL_GenericVisualControl
{
public:
    explicit TL_FrameSymbol(TL_VisualControl* parent = nullptr) : TL_GenericVisualControl(parent) {}
    void SetSelectMode(bool selected) { m_selected = selected; }
    bool IsSelected() const { return m_selected; }

private:
    bool m_selected = false;
};

class TL_ExposureSymbol : public TL_GenericVisualControl
{
public:
    enum SymbolType : int
    {
        eNone = 0,
        eInside = 1,
        eFirst = 2,
        eLast = 3,
        eSingle = 4
    };

    TL_ExposureSymbol(TL_VisualControl* parent, SymbolType type)
        : TL_GenericVisualControl(parent), m_type(type)
    {
    }
    void SetSelectMode(bool selected) { m_selected = selected; }
    SymbolType GetSymbolType() const { return m_type; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;

private:
    bool m_selected = false;
    SymbolType m_type;
};

class TL_DrawingSymbol : public TL_FrameSymbol
{
public:
    TL_DrawingSymbol(TL_VisualControl* parent, int kind) : TL_FrameSymbol(parent), m_kind(kind) {}
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;

private:
    int m_kind;
};

class TL_KeyFrameSymbol : public TL_FrameSymbol
{
public:
    explicit TL_KeyFrameSymbol(TL_VisualControl* parent = nullptr) : TL_FrameSymbol(parent) {}
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
};

class TL_PegSymbol : public TL_FrameSymbol
{
public:
    // The cursors' answers: nothing, an interpolated stretch, a key, a key's value held unchanged.
    enum FrameType : int
    {
        eNothing = 0,
        eInterpolated = 1,
        eKey = 2,
        eHeld = 3
    };
    static constexpr int kFrameTypes = 4;
    // Of two answers for one mark, the one that says most: a key, then a change, then a held value.
    static FrameType Stronger(int a, int b);

    TL_PegSymbol(TL_VisualControl* parent, FrameType centre, FrameType top, FrameType bottom, FrameType child)
        : TL_FrameSymbol(parent), m_centre(centre), m_top(top), m_bottom(bottom), m_child(child)
    {
    }
    FrameType GetCentreType() const { return m_centre; }
    FrameType GetTopType() const { return m_top; }
    FrameType GetBottomType() const { return m_bottom; }
    FrameType GetChildType() const { return m_child; }
    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;

private:
    FrameType m_centre;
    FrameType m_top;
    FrameType m_bottom;
    FrameType m_child;
};
