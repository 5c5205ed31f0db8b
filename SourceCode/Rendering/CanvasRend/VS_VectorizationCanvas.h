#pragma once
// A canvas whose target is a one-bit mask, for tracing strokes back into filled contours. The vector tools
// draw strokes into it through the ordinary graphic context and renderer; every triangle and line is
// rasterised at once into the mask and nothing else is kept. Colours, blending, depth and textures play no
// part.
//
// The client's projection must map its strokes onto the mask's pixels: there is no viewport step, a vertex
// goes through model and projection (with the perspective divide) and its x and y are truncated toward zero.
// Within a byte of the mask the leftmost pixel is the most significant bit; rows count from the top.

#include "BM_Bitmap.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "VS_Canvas.h"

#include <climits>
#include <memory>
#include <vector>

class VS_VectorizationCanvas : public VS_Canvas
{
public:
    VS_VectorizationCanvas(long width, long height);
    ~VS_VectorizationCanvas() override;

    // A new cleared mask of that size; the depth is ignored.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    // The mask, owned by the canvas, valid until the next Create or the canvas's end.
    BM_PixelMap<BM_Pixel1>* GetBitmap() { return m_mask.get(); }

    // Clears every bit when asked to.
    bool BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack) override;
    void EndDraw(bool) override {}
    void SetArrays(VS_Vector* vertices, VS_RGBA*) override { m_vertexArray = vertices; }
    void SetArray(VS_Vector* vertices, unsigned long, VS_RGBA) override { m_vertexArray = vertices; }
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    double GetZProjected() override;
    // Triangle lists (28), fans (29) and polylines (32); every other kind is ignored.
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                        VS_CanvasTextureObj const*) override;
    void SetWindowPos(int, int, unsigned, unsigned) override {}
    VS_RGBA GetBackground() override { return VS_RGBA(0, 0, 0, 255); }
    bool IsDepthModeEnabled() const override { return false; }
    bool IsDepthClippingEnabled() const override { return false; }
    void CopyOverlay() override {}
    bool RestoreOverlay() override { return false; }
    // (1, 1, 1, 255) on a set pixel, (0, 0, 0, 255) elsewhere and outside the mask.
    VS_RGBA GetPixel(unsigned x, unsigned y) override;

    // Sets the bits of pixels x0 to x1 (either order) of row y, clipped to the mask.
    void RenderSpan(int x0, int x1, int y);
    // Sets every bit set in the other mask, of the same size (false, nothing changed, for another size).
    // Only the rows the other canvas drew on since it was last cleared are read.
    bool MergeFrom(VS_VectorizationCanvas const& other);

private:
    struct Point
    {
        int x;
        int y;
    };
    // One edge of a triangle walked row by row from its top vertex.
    struct Edge
    {
        int x = 0;
        int error = 0;
        int dx = 0;
        int dy = 1;
        // |dx| split by dy once per edge, so that stepping a row needs no division.
        int quotient = 0;
        int remainder = 0;
        // Steps x by one row: the error runs up by |dx| and every whole dy of it is a pixel along x.
        void Step()
        {
            // The error stays within 0...dy, so error + remainder is below 2 dy: the sum error + |dx| =
            // quotient dy + t holds quotient or quotient + 1 whole dy. A sum of exactly dy moves nothing.
            int const t = error + remainder;
            int step = 0;
            if (quotient == 0)
            {
                if (t > dy)
                {
                    step = 1;
                    error = t - dy;
                }
                else
                {
                    error = t;
                }
            }
            else if (quotient == 1 && t == 0)
            {
                error = dy;
            }
            else
            {
                step = t >= dy ? quotient + 1 : quotient;
                error = t >= dy ? t - dy : t;
            }
            x += dx > 0 ? step : -step;
        }
    };

    Point Project(VS_Vector const& v);
    void ScanConvertTriangle(Point p0, Point p1, Point p2);
    // The triangle's spans, row by row from the top, to the sink (x0, x1, y), rows below the mask left out.
    template <class Sink> void ScanTriangle(Point p0, Point p1, Point p2, Sink&& sink);
    // A fan's triangles: the spans of a row that meet are set as one.
    void ScanConvertFan(VS_Vector const* vertices, unsigned count);
    static Edge MakeEdge(Point top, Point bottom);
    void DrawLine(Point a, Point b);
    void SetPixel(int x, int y);
    unsigned char* Row(int y);

    std::unique_ptr<BM_PixelMap<BM_Pixel1>> m_mask;
    BM_Bitmap::BufferRef m_lock;
    // Per row of the fan being filled: the span its triangles gave so far (empty while low is above high).
    std::vector<int> m_rowLow;
    std::vector<int> m_rowHigh;
    std::vector<Point> m_fan;
    unsigned char* m_bits = nullptr;
    // The rows drawn on since the mask was last cleared (none while the first is past the last).
    int m_firstDrawnRow = INT_MAX;
    int m_lastDrawnRow = -1;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    VS_Vector* m_vertexArray = nullptr;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    double m_zProjected;
    // (s, e) for s <= e: the bits of pixels s to e of a byte.
    unsigned char m_spanMasks[8][8] = {};
};
