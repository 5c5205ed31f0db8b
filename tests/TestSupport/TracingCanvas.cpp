#include "TracingCanvas.h"

#include <cstdio>
#include <cstring>

namespace
{
std::string Bool(bool b)
{
    return b ? "true" : "false";
}

std::string Num(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g", v);
    return buffer;
}

std::string Ptr(void const* p)
{
    return p ? "ptr" : "null";
}
} // namespace

std::string ToText(VS_RGBA const& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

TracingTexture::TracingTexture(int width, int height, std::vector<unsigned char> bytes,
                               std::vector<std::string>* log)
    : m_width(width), m_height(height), m_bytes(std::move(bytes)), m_log(log)
{
}

void TracingTexture::MakeCurrent(bool repeat, bool, bool modulate, VS_Canvas*) const
{
    if (m_log)
        m_log->push_back("MakeCurrent(" + Bool(repeat) + ", " + Bool(modulate) + ")");
}

TracingCanvas::TracingCanvas(unsigned width, unsigned height) : m_width(width), m_height(height)
{
    m_model.IdentityMatrix();
    m_projection.IdentityMatrix();
}

void TracingCanvas::Clear()
{
    m_log.clear();
    m_draws.clear();
}

std::vector<std::string> TracingCanvas::Calls(std::string const& prefix) const
{
    std::vector<std::string> found;
    for (std::string const& line : m_log)
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    }
    return found;
}

void TracingCanvas::SetDepthMode(bool depthMode, bool depthClipping)
{
    m_depthModeOn = depthMode;
    m_depthClippingOn = depthClipping;
    Log("SetDepthMode(" + Bool(depthMode) + ", " + Bool(depthClipping) + ")");
}

void TracingCanvas::AddBitmapImpl(BM_Bitmap const&, std::vector<TextureTilingInfo>* tiles)
{
    Log("AddBitmapImpl()");
    // One texture over the whole bitmap, as a canvas with unlimited texture size would cut it.
    AddTexture(new TracingTexture(1, 1, {}, &m_log));
    if (tiles)
        tiles->push_back(TextureTilingInfo{{0, 0, 1, 1, 0, 0, 1, 1}});
}

void TracingCanvas::SetArrays(VS_Vector* vertices, VS_RGBA* colours)
{
    m_vertexArray = vertices;
    m_colourArray = colours;
    Log("SetArrays(" + Ptr(vertices) + ", " + Ptr(colours) + ")");
}

void TracingCanvas::SetArray(VS_Vector* vertices, unsigned long count, VS_RGBA colour)
{
    m_vertexArray = vertices;
    m_colourArray = nullptr;
    m_single = colour;
    Log("SetArray(" + std::to_string(count) + ", " + ToText(colour) + ")");
}

void TracingCanvas::SetTexCoordArray(VS_TextureCoord* coords)
{
    Log("SetTexCoordArray(" + Ptr(coords) + ")");
}

void TracingCanvas::Set1DTexCoordArray(float* coords)
{
    Log("Set1DTexCoordArray(" + Ptr(coords) + ")");
}

void TracingCanvas::SetColor(VS_RGBA colour)
{
    m_colourArray = nullptr;
    m_single = colour;
    Log("SetColor(" + ToText(colour) + ")");
}

void TracingCanvas::ClearArrays()
{
    m_vertexArray = nullptr;
    m_colourArray = nullptr;
    Log("ClearArrays()");
}

void TracingCanvas::RecordDraw(unsigned kind, unsigned count, unsigned first)
{
    Draw draw;
    draw.kind = kind;
    for (unsigned i = 0; m_vertexArray && i < count; ++i)
    {
        draw.vertices.push_back(m_vertexArray[first + i]);
        draw.colours.push_back(m_colourArray ? m_colourArray[first + i] : m_single);
    }
    m_draws.push_back(draw);
}

void TracingCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first,
                                   VS_TextureCoord const* coords, VS_CanvasTextureObj const* texture)
{
    RecordDraw(kind, count, first);
    Log("RenderVertices(" + std::to_string(kind) + ", " + std::to_string(count) + ", " +
        std::to_string(first) + ", " + Ptr(coords) + ", " + Ptr(texture) + ")");
}

void TracingCanvas::RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices)
{
    Draw draw;
    draw.kind = kind;
    for (unsigned i = 0; m_vertexArray && indices && i < count; ++i)
    {
        draw.vertices.push_back(m_vertexArray[indices[i]]);
        draw.colours.push_back(m_colourArray ? m_colourArray[indices[i]] : m_single);
    }
    m_draws.push_back(draw);
    Log("RenderIndexVertices(" + std::to_string(kind) + ", " + std::to_string(count) + ")");
}

void TracingCanvas::Points(unsigned count, unsigned colourCount, VS_Vector const* points, VS_RGBA const*)
{
    Draw draw;
    draw.kind = 33;
    for (unsigned i = 0; points && i < count; ++i)
        draw.vertices.push_back(points[i]);
    m_draws.push_back(draw);
    Log("Points(" + std::to_string(count) + ", " + std::to_string(colourCount) + ")");
}

void TracingCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2Device();
    if (m_trackSetters)
        Log("SetProjectionMatrixImpl(" + Num(m.m[12]) + ", " + Num(m.m[13]) + ", " + Num(m.m[14]) + ")");
}

void TracingCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2Device();
    if (m_trackSetters)
        Log("SetModelMatrixImpl(" + Num(m.m[12]) + ", " + Num(m.m[13]) + ", " + Num(m.m[14]) + ")");
}

void TracingCanvas::SetDepthTestImpl(DepthMode mode)
{
    m_depthMode = mode;
    Log("SetDepthTestImpl(" + std::to_string(mode) + ")");
}

void TracingCanvas::SetBlendModeImpl(BlendMode mode)
{
    Log("SetBlendModeImpl(" + std::to_string(mode) + ")");
}

void TracingCanvas::SetSmoothingImpl(bool on)
{
    m_smoothing = on;
    Log("SetSmoothingImpl(" + Bool(on) + ")");
}

void TracingCanvas::SetTransparencyImpl(bool on)
{
    m_transparency = on;
    Log("SetTransparencyImpl(" + Bool(on) + ")");
}

void TracingCanvas::SetModulateImpl(bool on)
{
    m_modulate = on;
    Log("SetModulateImpl(" + Bool(on) + ")");
}

void TracingCanvas::SetLineWidthImpl(float width)
{
    m_lineWidth = width;
    Log("SetLineWidthImpl(" + Num(width) + ")");
}

void TracingCanvas::SetPointSizeImpl(float size)
{
    m_pointSize = size;
    Log("SetPointSizeImpl(" + Num(size) + ")");
}

void TracingCanvas::BeginClippingMaskImpl(bool invisible)
{
    Log("BeginClippingMaskImpl(" + Bool(invisible) + ")");
    VS_Canvas::BeginClippingMaskImpl(invisible);
}

void TracingCanvas::EndClippingMaskImpl()
{
    Log("EndClippingMaskImpl()");
    VS_Canvas::EndClippingMaskImpl();
}

void TracingCanvas::ClearClippingMaskImpl()
{
    Log("ClearClippingMaskImpl()");
    VS_Canvas::ClearClippingMaskImpl();
}

void TracingCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = 0;
    y = 0;
    width = m_width;
    height = m_height;
}

void TracingCanvas::SetWindowPos(int, int, unsigned width, unsigned height)
{
    m_width = width;
    m_height = height;
    Log("SetWindowPos(" + std::to_string(width) + ", " + std::to_string(height) + ")");
}

VS_CanvasTextureObj* TracingCanvas::CreateTexture(TargetTexture::Target const& target, int,
                                                  FormatTexture::Format const&, int width, int height, int,
                                                  FormatTexture::Format const&, TypeTexture::Type const&,
                                                  void const* pixels, FilterTexture::Filter const&,
                                                  FilterTexture::Filter const&)
{
    Log("CreateTexture(" + std::to_string(target) + ", " + std::to_string(width) + ", " +
        std::to_string(height) + ")");
    std::vector<unsigned char> bytes;
    if (pixels && width > 0 && height > 0)
    {
        auto const* p = static_cast<unsigned char const*>(pixels);
        bytes.assign(p, p + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    }
    auto* const texture = new TracingTexture(width, height, std::move(bytes), &m_log);
    texture->m_name = ++m_lastTextureName;
    return texture;
}

void TracingCanvas::UpdateTexture(TargetTexture::Target const& target, int, int, int, unsigned width,
                                  unsigned height, FormatTexture::Format const&, TypeTexture::Type const&,
                                  void const*, int const& name, FilterTexture::Filter const&,
                                  FilterTexture::Filter const&)
{
    Log("UpdateTexture(" + std::to_string(target) + ", " + std::to_string(width) + ", " +
        std::to_string(height) + ", " + std::to_string(name) + ")");
}

bool TracingCanvas::SaveBackdrop(VS_PixelRect const* rect)
{
    if (m_keepsBackdrop)
        Log(rect ? "SaveBackdrop(part)" : "SaveBackdrop()");
    return m_keepsBackdrop;
}

bool TracingCanvas::RestoreBackdrop(VS_PixelRect const* rect)
{
    if (m_keepsBackdrop)
        Log(rect ? "RestoreBackdrop(part)" : "RestoreBackdrop()");
    return m_keepsBackdrop;
}

bool TracingCanvas::BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack)
{
    ++m_drawCounter;
    Log("BeginDraw(" + Bool(backBuffer) + ", " + Bool(clear) + ", " + Bool(copyFrontToBack) + ")");
    return true;
}

void TracingCanvas::EndDraw(bool swap)
{
    Log("EndDraw(" + Bool(swap) + ")");
}

void TracingCanvas::SetSmoothShading(bool on)
{
    Log("SetSmoothShading(" + Bool(on) + ")");
}

double TracingCanvas::GetZProjected()
{
    VS_Matrix const& m = *GetWorld2NormalizedDeviceMatrix();
    VS_Vector const origin;
    return m.TransformVectorWouldFail(origin) ? 0.0 : m.TransformVector(origin).z;
}

void TracingCanvas::BeginStencil(bool invisible, VS_Shader* shader, VS_Vector const&, VS_Vector const&)
{
    m_stencilModes.push_back(invisible ? eStencilWriteInvisible : eStencilWriteVisible);
    Log("BeginStencil(" + Bool(invisible) + ", " + Ptr(shader) + ")");
}

void TracingCanvas::EndStencil()
{
    if (!m_stencilModes.empty())
        m_stencilModes.back() = eStencilTest;
    Log("EndStencil()");
}

void TracingCanvas::ClearStencil()
{
    if (!m_stencilModes.empty())
        m_stencilModes.pop_back();
    Log("ClearStencil()");
}

void TracingCanvas::setFakeTexturePtr(VS_TextureCoord* coords)
{
    Log("setFakeTexturePtr(" + Ptr(coords) + ")");
}

void TracingCanvas::setDeformationVertexInfoPtr(VS_Vector* info)
{
    Log("setDeformationVertexInfoPtr(" + Ptr(info) + ")");
}

void TracingCanvas::ClearCurrentTexture()
{
    Log("ClearCurrentTexture()");
}
