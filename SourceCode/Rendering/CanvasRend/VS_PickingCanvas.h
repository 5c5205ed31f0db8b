#pragma once
// A canvas that draws into memory, without the GPU, so that the program can find what lies under a point of
// a view. The picking pass draws every pickable object in a colour that numbers it and reads single pixels
// back. Every primitive is rasterised flat in one colour per draw call into a 32-bit RGBA pixel map:
// triangles by scan conversion, lines by Bresenham's algorithm (or as two triangles when wide), points as
// squares. No depth test, blending or anti-aliasing: the last primitive drawn over a pixel wins. A nested
// bit-plane stencil (one bit a level, eight levels) supports region fills.
//
// Pixel rows count from the top (y grows downward).

#include "BM_Bitmap.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "VS_Canvas.h"

#include <memory>

class VS_PickingCanvas : public VS_Canvas
{
public:
    VS_PickingCanvas(long width, long height, bool swapRedBlue);
    ~VS_PickingCanvas() override;

    bool Create(unsigned width, unsigned height, unsigned depth) override;
    // Whether the canvas holds its pixels now: they are made at the first draw or read after a new size.
    bool HoldsPixels() const;
    bool BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack) override;
    void EndDraw(bool) override {}
    void ClearDepthBuffer() override {}
    void CopyOverlay() override {}
    bool RestoreOverlay() override { return false; }
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    VS_RGBA GetBackground() override { return VS_RGBA(0, 0, 0, 255); }
    bool IsDepthModeEnabled() const override { return false; }
    bool IsDepthClippingEnabled() const override { return false; }
    void SetArrays(VS_Vector* vertices, VS_RGBA* colours) override;
    void SetArray(VS_Vector* vertices, unsigned long count, VS_RGBA colour) override;
    void SetColor(VS_RGBA colour) override;
    void SetPointSizeImpl(float size) override { m_pointSize = size; }
    void SetLineWidthImpl(float width) override;
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    // The matrices as set, so that a pass confined to a few pixels (SetCullRect) can skip the shapes far
    // away.
    VS_Matrix* ProjectionMatrix() override { return &m_projection; }
    VS_Matrix* ModelMatrix() override { return &m_model; }
    double GetZProjected() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                        VS_CanvasTextureObj const*) override;
    void RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices) override;
    void Points(unsigned count, unsigned colourCount, VS_Vector const* points,
                VS_RGBA const* colours) override;
    void BeginStencil(bool maskOnly, VS_Shader*, VS_Vector const&, VS_Vector const&) override;
    void EndStencil() override;
    void ClearStencil() override;
    // Outside the canvas: opaque black. Inside: the bytes as the colours were given.
    VS_RGBA GetPixel(unsigned x, unsigned y) override;

    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    int GetLineWidthPixels() const { return m_lineWidth; }

private:
    struct Point
    {
        int x;
        int y;
    };
    struct Edge
    {
        int endRow = 0;
        int x = 0;
        int startRow = 0;
        int dx = 0;
        int dy = -1;
    };

    Point Project(VS_Vector const& v) const;
    VS_RGBA BatchColour(unsigned firstVertex) const;
    // Draws the vertices fetched by at(i), i in [0, count), as the primitive kind (list/fan/strip/lines).
    template <class At> void DrawBatch(unsigned shape, unsigned count, At at);
    void ScanConvertTriangle(Point p0, Point p1, Point p2);
    void ResetEdges();
    void InsertEdge(Point a, Point b);
    void RenderSpan(int x0, int x1, int y);
    void DrawLine(Point a, Point b);
    void WritePixel(int x, int y);
    void UpdateWorldToPixel();
    unsigned char* Row(unsigned y);

    // Makes the pixels of the size last asked for, all 0, if they are not there yet.
    void MakeBuffer();

    std::unique_ptr<BM_PixelMap<BM_PixelRgba32>> m_colorBuffer;
    unsigned m_bufferWidth = 0;
    unsigned m_bufferHeight = 0;
    bool m_bufferWanted = false;
    BM_Bitmap::BufferRef m_colorLock;
    // The locked buffers' bytes, taken once: the lock keeps them in place.
    unsigned char* m_colorData = nullptr;
    unsigned char* m_stencilData = nullptr;
    unsigned m_width = 0;
    unsigned m_height = 0;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_Matrix m_viewport;
    VS_Matrix m_worldToPixel;
    double m_zProjected;
    unsigned char m_lowerLevelsMask = 0;
    unsigned char m_levelMask = 0;
    bool m_maskOnly = false;
    int m_stencilLevel = 0;
    std::unique_ptr<BM_PixelMap<BM_PixelGray8>> m_stencil;
    BM_Bitmap::BufferRef m_stencilLock;
    int m_lineWidth = 1;

    VS_Vector* m_vertexArray = nullptr;
    VS_RGBA* m_colorArray = nullptr;
    VS_RGBA m_singleColor{0, 0, 0, 255};
    VS_RGBA m_pixelColor{0, 0, 0, 255};

    Edge m_edges[3];
    int m_minRow = 0;
    int m_maxRow = 0;
};
