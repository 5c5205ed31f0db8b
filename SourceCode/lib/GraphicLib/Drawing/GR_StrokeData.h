#pragma once
// Everything a stroke is made of, as a plain record: its path, its line style, the shared colours of the
// regions on its two sides (side 0 and side 1; null when unpainted), two flags and the attributes of the pen
// that drew it. Tools fill records and hand them to the drawing; strokes give theirs out with GetStrokeData.
//
// Stream form: with `full`, the path first (GR_StorePath); then the line style, the colour of side 0 and of
// side 1 as shared objects (GR_Color::StoreShared), the two flags (bool each) and the pen attributes
// (minimum, maximum and smoothing as uint32, shape as int32). Colours read are registered in the store: a
// reader keeps what it read until it is done with the store.

#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_LineStyle.h"
#include "UT_SharedPtr.h"

class CPenStyle;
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

// Everything a stroke is drawn with but its path: what records and strokes both hold and copy between them.
struct GR_StrokeAttributes
{
    GR_LineStyle lineStyle = GR_LineStyle::Default();
    // The shared colours of side 0 and side 1; null when unpainted.
    UT_SharedPtr<GR_Color> colors[2];
    bool flags[2] = {false, false};
    GR_PenAttributes pen;
};

class GR_StrokeData
{
public:
    // The sides of a stroke. With joint rings ordered clockwise (y up), side 1 is the region to the left of
    // the path's direction and side 0 the one to its right.
    enum StrokeSide : int
    {
        FirstSide = 0,
        SecondSide = 1
    };

    // An empty path, the default line style, no colours, flags clear.
    GR_StrokeData();
    // The path given and every attribute of other.
    GR_StrokeData(GR_BezierPath2d const& path, GR_StrokeData const& other);
    GR_StrokeData(GR_StrokeData const& other) = default;
    GR_StrokeData& operator=(GR_StrokeData const& other) = default;
    virtual ~GR_StrokeData();

    GR_BezierPath2d const& GetPath() const { return m_path; }
    GR_BezierPath2d& GetPath() { return m_path; }
    void SetPath(GR_BezierPath2d const& path) { m_path = path; }

    GR_LineStyle const& GetLineStyle() const { return m_attributes.lineStyle; }
    void SetLineStyle(GR_LineStyle const& style) { m_attributes.lineStyle = style; }

    UT_SharedPtr<GR_Color> const& GetColor(StrokeSide side) const { return m_attributes.colors[side & 1]; }
    void SetColor(StrokeSide side, UT_SharedPtr<GR_Color> const& colour)
    {
        m_attributes.colors[side & 1] = colour;
    }

    bool GetFlag(int which) const { return m_attributes.flags[which & 1]; }
    void SetFlag(int which, bool value) { m_attributes.flags[which & 1] = value; }

    GR_PenAttributes const& GetPenAttributes() const { return m_attributes.pen; }
    void SetPenAttributes(GR_PenAttributes const& pen) { m_attributes.pen = pen; }
    // The pen's range (both ends at its maximum unless its thickness varies with pressure), smoothing and
    // shape.
    void SetPenAttributes(CPenStyle const& pen);

    // Every attribute at once (the path aside).
    GR_StrokeAttributes const& GetAttributes() const { return m_attributes; }
    void SetAttributes(GR_StrokeAttributes const& attributes) { m_attributes = attributes; }

    // Path and attributes equal; colours compare by value.
    bool operator==(GR_StrokeData const& other) const;

    void Store(CPersistentStore& store, bool full) const;
    // On damaged data throws the persistence layer's exception; the record is then left as it was.
    void Load(CPersistentStore& store, bool full);

    // The attributes alone, as the full form writes them after the path.
    void StoreAttributes(CPersistentStore& store) const;
    void LoadAttributes(CPersistentStore& store);

private:
    GR_BezierPath2d m_path;
    GR_StrokeAttributes m_attributes;
};
