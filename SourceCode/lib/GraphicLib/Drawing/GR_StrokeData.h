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
#include "GR_StrokeAttributes.h"

class CPenStyle;
class CPersistentStore;

class GR_StrokeData : public GR_StrokeAttributes
{
public:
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

    using GR_StrokeAttributes::SetPenAttributes;
    // The pen's range (both ends at its maximum unless its thickness varies with pressure), smoothing and
    // shape.
    void SetPenAttributes(CPenStyle const& pen);

    // Path and attributes equal; colours compare by value.
    bool operator==(GR_StrokeData const& other) const;

    void Store(CPersistentStore& store, bool full) const;
    // On damaged data throws the persistence layer's exception; the record is then left as it was.
    void Load(CPersistentStore& store, bool full);

private:
    GR_BezierPath2d m_path;
};
