#pragma once
// Everything a stroke is drawn with but its path: its line style, the shared colours of the regions on its
// two sides (side 0 and side 1; null when unpainted), two flags and the attributes of the pen that drew it.
// Stroke records and the strokes of a layer both hold them and copy them between each other whole.

#include "GR_Color.h"
#include "GR_LineStyle.h"
#include "UT_SharedPtr.h"

class CPersistentStore;

// The pen a stroke was drawn with: its thickness range, smoothing and brush shape.
struct GR_PenAttributes
{
    unsigned int minimum = 0;
    unsigned int maximum = 0;
    unsigned int smoothing = 0;
    int shape = 0;

    bool operator==(GR_PenAttributes const& other) const = default;
};

class GR_StrokeAttributes
{
public:
    // The sides of a stroke. With joint rings ordered clockwise (y up), side 1 is the region to the left of
    // the path's direction and side 0 the one to its right.
    enum StrokeSide : int
    {
        FirstSide = 0,
        SecondSide = 1
    };

    GR_LineStyle const& GetLineStyle() const { return m_lineStyle; }
    void SetLineStyle(GR_LineStyle const& style) { m_lineStyle = style; }

    UT_SharedPtr<GR_Color> const& GetColor(StrokeSide side) const { return m_colors[side & 1]; }
    void SetColor(StrokeSide side, UT_SharedPtr<GR_Color> const& colour) { m_colors[side & 1] = colour; }

    bool GetFlag(int which) const { return m_flags[which & 1]; }
    void SetFlag(int which, bool value) { m_flags[which & 1] = value; }

    GR_PenAttributes const& GetPenAttributes() const { return m_pen; }
    void SetPenAttributes(GR_PenAttributes const& pen) { m_pen = pen; }

    // Every attribute at once (a record or a stroke passes for its attributes).
    GR_StrokeAttributes const& GetAttributes() const { return *this; }
    void SetAttributes(GR_StrokeAttributes const& attributes) { *this = attributes; }

    // Every attribute equal; colours compare by value.
    bool SameAttributes(GR_StrokeAttributes const& other) const;

    // The stream form, as a record's full form writes it after the path.
    void StoreAttributes(CPersistentStore& store) const;
    // On damaged data throws the persistence layer's exception; the attributes are then left as they were.
    void LoadAttributes(CPersistentStore& store);

protected:
    // The default line style, no colours, flags clear.
    GR_StrokeAttributes() = default;
    GR_StrokeAttributes(GR_StrokeAttributes const& other) = default;
    GR_StrokeAttributes& operator=(GR_StrokeAttributes const& other) = default;
    ~GR_StrokeAttributes() = default;

private:
    GR_LineStyle m_lineStyle = GR_LineStyle::Default();
    UT_SharedPtr<GR_Color> m_colors[2];
    bool m_flags[2] = {false, false};
    GR_PenAttributes m_pen;
};
