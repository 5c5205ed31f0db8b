#pragma once
// Canvases without graphics hardware behind them, into which the software renderer composes finished rows:
// SR_BitMapCanvas keeps the window, matrices and background; SR_BitMapCanvasBitmap writes into a caller's
// uncompressed bitmap of one of seven pixel formats; SR_BitMapCanvasQImage owns a 32-bit QImage.

#include "VS_Canvas.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"

#include <QMap>

#include <memory>

class BM_UncompressedBitmap;
class QImage;
class SR_Sampling;
struct BM_PixelBgra32;
struct SR_Options;
template <class P> class BM_PixelMap;

// Fills width x height pixels (rows bytesPerRow apart) with a colour; 16-bit channels take byte v as
// v x 32767 / 255.
template <class T>
void FillBitmap(T* first, int width, int height, int bytesPerRow, int channels, int red, int green, int blue,
                int alpha, VS_RGBA const& colour);

class SR_BitMapCanvas : public VS_Canvas
{
public:
    SR_BitMapCanvas();
    ~SR_BitMapCanvas() override;

    void SetProjectionMatrixImpl(VS_Matrix const& m) override { m_projection = m; }
    void SetModelMatrixImpl(VS_Matrix const& m) override { m_model = m; }
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    // The context's model matrix as it sets it: the renderer places each drawing call with it.
    VS_Matrix* ProjectionMatrix() override { return &m_projection; }
    VS_Matrix* ModelMatrix() override { return &m_model; }
    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    // Depth 24 gives 3 bytes per pixel, 32 and 64 give 4; any other depth 3 and false.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    void SetBackground(VS_RGBA const& colour) override { m_background = colour; }
    VS_RGBA GetBackground() override { return m_background; }
    double GetZProjected() override { return 0.0; }
    // Writes one finished row.
    virtual void Compose(SR_Options const& options, int row, SR_Sampling const& sampling) = 0;
    // Lays the images side by side as a strip of framed pictures, the first starting offset pixels before
    // the left edge (see the movie export's panning track).
    virtual void ComposePanningImage(QMap<int, SR_BitMapCanvas*> const&, int /*offset*/, int /*gap*/,
                                     int /*margin*/, int /*border*/)
    {
    }

    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    int GetBytesPerPixel() const { return m_bytesPerPixel; }

protected:
    int m_windowX = 0;
    int m_windowY = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    int m_bytesPerPixel = 3;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_RGBA m_background = VS_RGBA(0, 0, 0, 0);
};

class SR_BitMapCanvasBitmap : public SR_BitMapCanvas
{
public:
    SR_BitMapCanvasBitmap();
    ~SR_BitMapCanvasBitmap() override;

    void SetDepthMode(bool enabled, bool clipping) override;
    void SetDepthTestImpl(DepthMode mode) override { m_depthTest = mode; }
    void SetBlendModeImpl(BlendMode) override {}
    bool IsDepthModeEnabled() const override { return m_depthMode; }
    bool IsDepthClippingEnabled() const override { return m_depthClipping; }
    DepthMode GetDepthTest() override { return m_depthTest; }
    // A bitmap canvas is sized by its render target.
    bool Create(unsigned, unsigned, unsigned) override { return false; }
    // Fills the target with the background when clear is set; false without a supported target, so that a
    // caller never takes an image that cannot be drawn for a drawn one.
    bool BeginDraw(bool, bool clear, bool) override;
    void EndDraw(bool) override {}
    void ClearDepthBuffer() override {}
    void Compose(SR_Options const& options, int row, SR_Sampling const& sampling) override;

    // The target's pixel format selects the channel layout; an unsupported one leaves the canvas without a
    // target.
    void SetRenderTarget(BM_UncompressedBitmap& target);
    BM_UncompressedBitmap* GetRenderTarget() const { return m_target; }

protected:
    bool m_depthMode = false;
    bool m_depthClipping = false;
    DepthMode m_depthTest = eLess;
    int m_redIndex = 0;
    int m_greenIndex = 1;
    int m_blueIndex = 2;
    int m_alphaIndex = 255; // 255: no alpha channel
    int m_bitsPerChannel = 8;
    BM_UncompressedBitmap* m_target = nullptr;
    // Every pixel's alpha holds the channel's maximum: the target was last cleared to an opaque background
    // and no row has kept coverage as alpha since.
    bool m_alphaOpaque = false;
    // The target is an opaque format, whose alpha must be the maximum: the background is cleared opaque.
    bool m_opaqueTarget = false;
};

class SR_BitMapCanvasQImage : public SR_BitMapCanvasBitmap
{
public:
    SR_BitMapCanvasQImage();
    ~SR_BitMapCanvasQImage() override;

    // A new image of width x height; 24 bits are served as 32 with a warning.
    bool Create(unsigned width, unsigned height, unsigned depth) override;
    // The canvas's own image, or null before the first Create.
    QImage* GetImage() const { return m_image.get(); }
    // Images made from now on keep the coverage as alpha (ARGB32) rather than being opaque (RGB32); the
    // renderer's keep-alpha option and this go together.
    void SetKeepAlpha(bool keep) { m_keepAlpha = keep; }

private:
    void Release();

    bool m_keepAlpha = false;
    std::unique_ptr<QImage> m_image;
    std::unique_ptr<BM_PixelMap<BM_PixelBgra32>> m_pixelMap;
};
