#pragma once
// What the geometry code reads of a stroke of the vector drawing model. The
// drawing model sits above this library, so it implements this interface on
// its strokes instead of this library knowing them.

class GR_BezierPath2d;
class GR_Layer; // a layer of the drawing model; only its identity is used here
class GR_LinkedStroke;

// One end of a stroke: 0 its start (first on-curve point), 1 its end (last on-curve point).
struct GR_StrokeEnd
{
    enum StrokeExtremity : int
    {
        Start = 0,
        End = 1
    };

    GR_LinkedStroke* stroke = nullptr;
    StrokeExtremity extremity = Start;

    GR_StrokeEnd() = default;
    GR_StrokeEnd(GR_LinkedStroke* s, StrokeExtremity e) : stroke(s), extremity(e) {}
    bool operator==(GR_StrokeEnd const& o) const { return stroke == o.stroke && extremity == o.extremity; }
    bool operator!=(GR_StrokeEnd const& o) const { return !(*this == o); }
};

class GR_LinkedStroke
{
public:
    virtual ~GR_LinkedStroke();

    // The stroke's curve.
    virtual GR_BezierPath2d const& GetBezierPath() const = 0;
    // The layer that owns the stroke.
    virtual GR_Layer* GetLayer() const = 0;
    // The stroke end the drawing model links as following the given end of
    // this stroke around the joint where it lies (its right turn).
    virtual GR_StrokeEnd GetRightTurn(GR_StrokeEnd::StrokeExtremity extremity) const = 0;
};
