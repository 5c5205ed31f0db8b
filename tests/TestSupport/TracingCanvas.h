#pragma once
// A canvas that draws nothing and records every call of the canvas interface, with its arguments, as one line
// of text ("RenderVertices(32, 3, 0, null, null)"), so tests can check what a renderer asked of its canvas.
// It keeps its matrices, window and stencil-mode stack as a real canvas does, copies the vertices and colours
// of each draw call, and makes textures that remember their bytes.

#include "VS_Canvas.h"

#include <string>
#include <vector>

class TracingTexture : public VS_CanvasTextureObj
{
public:
    TracingTexture(int width, int height, std::vector<unsigned char> bytes, std::vector<std::string>* log);
    void MakeCurrent(bool repeat, bool unused, bool modulate, VS_Canvas* canvas) const override;
    int size() const override { return static_cast<int>(m_bytes.size()); }
    unsigned GetName() const override { return m_name; }

    // Textures of CreateTexture are named 1, 2, ... per canvas; the others 0.
    unsigned m_name = 0;
    int m_width;
    int m_height;
    std::vector<unsigned char> m_bytes;
    std::vector<std::string>* m_log;
};

class TracingCanvas : public VS_Canvas
{
public:
    // One draw call: its kind, the vertices it drew and the colour it was drawn in (the single colour or the
    // first vertex's).
    struct Draw
    {
        unsigned kind = 0;
        std::vector<VS_Vector> vertices;
        std::vector<VS_RGBA> colours;
    };

    TracingCanvas(unsigned width = 100, unsigned height = 100);

    // The calls in order; Clear empties the log and the draws.
    std::vector<std::string> m_log;
    std::vector<Draw> m_draws;
    void Clear();
    // The calls whose text starts with the prefix.
    std::vector<std::string> Calls(std::string const& prefix) const;
    bool m_trackSetters = true;

    void SetDepthMode(bool depthMode, bool depthClipping) override;
    void AddBitmapImpl(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* tiles) override;
    void SetArrays(VS_Vector* vertices, VS_RGBA* colours) override;
    void SetArray(VS_Vector* vertices, unsigned long count, VS_RGBA colour) override;
    void SetTexCoordArray(VS_TextureCoord* coords) override;
    void Set1DTexCoordArray(float* coords) override;
    void SetColor(VS_RGBA colour) override;
    void ClearArrays() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices) override;
    void Points(unsigned count, unsigned colourCount, VS_Vector const* points,
                VS_RGBA const* colours) override;
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void SetDepthTestImpl(DepthMode mode) override;
    void SetBlendModeImpl(BlendMode mode) override;
    void SetSmoothingImpl(bool on) override;
    void SetTransparencyImpl(bool on) override;
    void SetModulateImpl(bool on) override;
    bool ModulateImpl() override { return m_modulate; }
    void SetLineWidthImpl(float width) override;
    void SetPointSizeImpl(float size) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    bool IsDepthModeEnabled() const override { return m_depthModeOn; }
    bool IsDepthClippingEnabled() const override { return m_depthClippingOn; }
    DepthMode GetDepthTest() override { return m_depthMode; }
    void BeginClippingMaskImpl(bool invisible) override;
    void EndClippingMaskImpl() override;
    void ClearClippingMaskImpl() override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    VS_CanvasTextureObj* CreateTexture(TargetTexture::Target const& target, int level,
                                       FormatTexture::Format const& internalFormat, int width, int height,
                                       int border, FormatTexture::Format const& format,
                                       TypeTexture::Type const& type, void const* pixels,
                                       FilterTexture::Filter const& minFilter,
                                       FilterTexture::Filter const& magFilter) override;
    void UpdateTexture(TargetTexture::Target const& target, int level, int xOffset, int yOffset,
                       unsigned width, unsigned height, FormatTexture::Format const& format,
                       TypeTexture::Type const& type, void const* pixels, int const& name,
                       FilterTexture::Filter const& minFilter,
                       FilterTexture::Filter const& magFilter) override;
    bool BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack) override;
    void EndDraw(bool swap) override;
    void SetSmoothShading(bool on) override;
    VS_Matrix* ProjectionMatrix() override { return &m_projection; }
    VS_Matrix* ModelMatrix() override { return &m_model; }
    double GetZProjected() override;
    void BeginStencil(bool invisible, VS_Shader* shader, VS_Vector const& boxMin,
                      VS_Vector const& boxMax) override;
    void EndStencil() override;
    void ClearStencil() override;
    void setFakeTexturePtr(VS_TextureCoord* coords) override;
    void setDeformationVertexInfoPtr(VS_Vector* info) override;
    void ClearCurrentTexture() override;
    // A backdrop only when a test asks for one (m_keepsBackdrop); the copies are logged, not made.
    bool SaveBackdrop(VS_PixelRect const* rect) override;
    bool RestoreBackdrop(VS_PixelRect const* rect) override;

    // Lets a test set the stack directly.
    std::deque<tStencilMode>& StencilModes() { return m_stencilModes; }
    float m_lineWidth = 1.0f;
    bool m_modulate = false;
    bool m_depthModeOn = false;
    bool m_keepsBackdrop = false;
    bool m_depthClippingOn = false;
    DepthMode m_depthMode = eLessOrEqual;
    VS_Matrix m_model;
    VS_Matrix m_projection;
    unsigned m_width;
    unsigned m_height;

private:
    void Log(std::string const& line) { m_log.push_back(line); }
    void RecordDraw(unsigned kind, unsigned count, unsigned first);

    unsigned m_lastTextureName = 0;
    VS_Vector* m_vertexArray = nullptr;
    VS_RGBA* m_colourArray = nullptr;
    VS_RGBA m_single;
};

// "(r, g, b, a)".
std::string ToText(VS_RGBA const& colour);
