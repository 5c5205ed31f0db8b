#pragma once
// Traces a one-bit image into closed polygonal strokes: every boundary between pixels of value 0 and pixels
// of value 1 becomes one closed path through the midpoints of the pixel edges it follows (the centre of
// pixel (x, y) is the point (x, y)). The stroke's first colour is that of the pixel on the side where the
// search met the boundary (above its first edge), its second colour that of the pixel below; a pixel value
// v gives the colour list's entry v, so value 0 leaves the slot empty. Pixels of value 1 join across
// corners, pixels of value 0 do not. Smoothing and fitting the paths is the callers' business.
//
// Tracing clears a frame two pixels wide along the border of the traced rectangle in the source (so that
// every boundary inside closes) and keeps a 2-bit mark per pixel of which edges it has walked, so that each
// boundary edge is traced once. A tracer may run more than once; each run clears its marks again.

#include "BM_Bitmap.h"
#include "BM_Pixel.h"
#include "UT_Rect.h"

#include <vector>

template <class P> class BM_PixelMap;
class CColorList;
class GR_BezierPath2d;
class GR_StrokeData;

template <class P> class GR_Bitmap2Vector;

template <> class GR_Bitmap2Vector<BM_Pixel1>
{
public:
    // Traces the region (inclusive pixel coordinates, grown by two pixels on each side and clamped to the
    // bitmap) with the caller's mark map, which is resized to the source when its size differs.
    GR_Bitmap2Vector(BM_PixelMap<BM_Pixel1>& source, BM_PixelMap<BM_Pixel2>& marks, UT_Rect const& region);
    // Traces the whole bitmap with a mark map of its own.
    explicit GR_Bitmap2Vector(BM_PixelMap<BM_Pixel1>& source);
    GR_Bitmap2Vector(GR_Bitmap2Vector const&) = delete;
    GR_Bitmap2Vector& operator=(GR_Bitmap2Vector const&) = delete;
    virtual ~GR_Bitmap2Vector();

    // Appends one new stroke per boundary (the caller owns them). With outline, the first boundary found
    // gives instead a single stroke around the traced rectangle, and the search stops there.
    void Vectorize(std::vector<GR_StrokeData*>& strokes, CColorList const& colours, bool outline);

    // The region as stored: negative coordinates are set to 0 when a run computes its rectangle.
    UT_Rect const& GetRegion() const { return m_region; }

    // The rectangle a run traces (inclusive); empty (right < left) when there is nothing to trace.
    void GetIterationRect(UT_Rect& rect);

private:
    void SearchEdge(std::vector<GR_StrokeData*>& strokes, CColorList const& colours, bool outline);
    void Walk(std::vector<GR_StrokeData*>& strokes, int x, int y, int direction, CColorList const& colours);
    // Follows one boundary from the edge between (x, y) and its neighbour on side direction. True when it
    // ended without closing.
    bool WalkOneDirection(GR_BezierPath2d& path, int x, int y, int direction, bool append);

    int GetData(int x, int y) const;
    void SetData(int x, int y, long value);
    int GetDataFlag(int x, int y) const;
    // The traced state of the four edges of a pixel: bit 0 right, 1 bottom, 2 left, 3 top.
    int GetFlag(int x, int y) const;
    void AddFlag(int x, int y, int direction);

    BM_PixelMap<BM_Pixel1>* m_source;
    bool m_ownsMarks;
    BM_PixelMap<BM_Pixel2>* m_marks;
    bool m_useRect;
    UT_Rect m_region;

    // Valid while a run holds the buffers.
    UT_Rect m_rect;
    unsigned char* m_sourceBits = nullptr;
    unsigned m_sourceStride = 0;
    unsigned char* m_markBits = nullptr;
    unsigned m_markStride = 0;
    int m_width = 0;
    int m_height = 0;
};
