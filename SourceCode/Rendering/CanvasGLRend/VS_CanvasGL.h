#pragma once
// The OpenGL canvas: everything the renderers put on screen reaches OpenGL through it. Retained canvas
// objects replay through its client arrays, clipping masks and flattened strokes use its stencil levels,
// bitmaps become textures (VS_BitmapRenderGL) and hardware-shaded fills bind effects around its draw calls.
// It drives the fixed-function pipeline of a compatibility context.
//
// The canvas owns no context: a subclass binds it to a window and makes that window's context current
// through Current(). Most setters talk to OpenGL only while a picture is being drawn (between BeginDraw and
// EndDraw) and otherwise only record the value for the next picture.
//
// The views draw into the framebuffer object of their widget, which keeps its content between pictures:
// "front buffer" drawing is drawing into it without clearing, and the draw and read buffer of a framebuffer
// object is its colour attachment whichever of front and back is asked for. Colour writes are always
// suppressed with the colour mask (a framebuffer object has no "no draw buffer" to switch to).

#include "VS_Canvas.h"
#include "VS_CanvasLayerApart.h"
#include "VS_CanvasTypes.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"

#include <cstdint>
#include <vector>

class QOpenGLFunctions_2_1;

// OpenGL's GLint and GLsizei, without its header here.
using GLint_t = int;
using GLsizei_t = int;

class VS_CanvasGL : public VS_Canvas, public VS_CanvasLayerApart
{
public:
    VS_CanvasGL();
    ~VS_CanvasGL() override;

    // --- The canvas operations. ---
    void SetDepthMode(bool enable, bool clip) override;
    void AddBitmapImpl(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* records) override;
    void SetArrays(VS_Vector* vertices, VS_RGBA* colours) override;
    void SetArray(VS_Vector* vertices, unsigned long count, VS_RGBA colour) override;
    void SetTexCoordArray(VS_TextureCoord* coords) override;
    void Set1DTexCoordArray(float* coords) override;
    void SetColor(VS_RGBA colour) override;
    void ClearArrays() override;
    void RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const* coords,
                        VS_CanvasTextureObj const* texture) override;
    void RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices) override;
    // Runs go to OpenGL as one multiple draw: the same primitives in the same order as one call each.
    bool DrawsShapeRuns() const override { return true; }
    void RenderVertexRuns(unsigned kind, unsigned const* firsts, unsigned const* counts,
                          unsigned runs) override;
    void RenderIndexRuns(unsigned kind, unsigned long const* const* indices, unsigned const* counts,
                         unsigned runs) override;
    void Points(unsigned count, unsigned colourCount, VS_Vector const* points,
                VS_RGBA const* colours) override;
    void SetProjectionMatrixImpl(VS_Matrix const& m) override;
    void SetModelMatrixImpl(VS_Matrix const& m) override;
    void SetDepthTestImpl(DepthMode mode) override;
    void SetBlendModeImpl(BlendMode mode) override;
    void SetSmoothingImpl(bool on) override;
    void SetTransparencyImpl(bool on) override;
    void SetModulateImpl(bool on) override { m_modulate = on; }
    bool ModulateImpl() override { return m_modulate; }
    void SetDepthImpl(bool) override {}
    void SetLineWidthImpl(float width) override;
    void SetPointSizeImpl(float size) override;
    void GetProjectionMatrix(VS_Matrix& m) const override { m = m_projection; }
    void GetModelMatrix(VS_Matrix& m) const override { m = m_model; }
    bool IsDepthModeEnabled() const override { return m_depthModeEnabled; }
    bool IsDepthClippingEnabled() const override { return m_depthClippingEnabled; }
    DepthMode GetDepthTest() override;
    void BeginClippingMaskImpl(bool invisible) override;
    void EndClippingMaskImpl() override;
    void ClearClippingMaskImpl() override;
    void SetWindowPos(int x, int y, unsigned width, unsigned height) override;
    void GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const override;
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
    void SetBackground(VS_RGBA const& colour) override { m_background = colour; }
    VS_RGBA GetBackground() override { return m_background; }
    void SetSmoothShading(bool on) override;
    VS_Matrix* ProjectionMatrix() override { return &m_projection; }
    VS_Matrix* ModelMatrix() override { return &m_model; }
    double GetZProjected() override;
    VS_RGBA GetPixel(unsigned x, unsigned y) override;
    void ClearDepthBuffer() override;
    void BeginStencil(bool invisible, VS_Shader* shader, VS_Vector const& min, VS_Vector const& max) override;
    void EndStencil() override;
    void ClearStencil() override;
    void CopyOverlay() override;
    bool RestoreOverlay() override;
    void SetLogicOp(LogicOp op) override;
    void setFakeTexturePtr(VS_TextureCoord* coords) override;
    void setDeformationVertexInfoPtr(VS_Vector* info) override;
    bool isHardwareShader() override { return true; }
    PolygonMode_t setPolygonMode(PolygonMode_t mode) override;
    void ClearCurrentTexture() override;
    // The backdrop is a texture of the window's size in a framebuffer object of its own; pixels go both ways
    // by framebuffer blits, exactly.
    bool SaveBackdrop(VS_PixelRect const* rect) override;
    bool RestoreBackdrop(VS_PixelRect const* rect) override;
    bool RestoreBackdropRects(std::vector<VS_PixelRect> const& rects) override;
    bool ClearDepthAndStencilRects(std::vector<VS_PixelRect> const& rects) override;
    void ClearDepthAndStencil() override;
    bool SaveAside(VS_PixelRect const& rect) override;
    bool RestoreAside(VS_PixelRect const& rect) override;
    bool KeepPictureSoFar() override;
    bool GiveBackPictureSoFar() override;
    void DropPictureSoFar() override;
    std::size_t PictureSoFarBytes() const override;
    // The layer apart is a texture and a depth and stencil buffer of the framebuffer's size up to the
    // window's far corner, in a framebuffer object of its own; drawn with the coverage gathered in alpha
    // (SetCoverageInAlpha), it is read back once as it ends to find the tiles it covers, which are all it is
    // laid over.
    bool BeginLayerApart() override;
    bool EndLayerApart() override;
    bool ComposeLayerApart() override;
    void DropLayerApart() override;
    std::size_t LayerApartBytes() const override;
    // Each draw call is bounded by its vertices as OpenGL's own matrices and viewport place them, widened by
    // the line width and point size in force; pixels put directly, vertex programs and deformed vertices
    // cannot be bounded.
    void WatchDrawnExtent(bool on) override;
    bool GetDrawnExtent(VS_PixelRect& rect) const override;
    void SetScissor(VS_PixelRect const* rect) override;
    void ClearPicture() override;
    void KeepDrawState(KeptState slot) override;
    void ApplyKeptDrawState(KeptState slot) override;

    // Makes this canvas's context current, records the canvas as m_pCurrentCanvas and answers whether the
    // context is current now.
    virtual bool Current() = 0;

    // --- Other operations. ---
    // The blend function and read buffer every picture starts with, and the full colour mask.
    bool Initialize();
    // Decides once per process how colour writes are suppressed while a stencil level is written.
    void CheckForOpenGLBugs();
    void LoadMatrix(VS_Matrix const& m);
    void SetGLBooleanFlag(unsigned long capability, bool on);
    // Reads the pixels at (x, y) of the read buffer, rows from the bottom; rgba or rgb bytes, rows padded to
    // multiples of 4 bytes.
    void GetBuffer(unsigned x, unsigned y, unsigned width, unsigned height, bool rgba, unsigned char* data);
    // Draws pixels at the lower-left corner of the viewport; x and y are not used.
    void PutBuffer(unsigned x, unsigned y, unsigned width, unsigned height, bool rgba, unsigned char* data);
    // The framebuffer object keeps its content: there is nothing to copy.
    void CopyFrontToBackBuffer();
    // A new texture name bound to the 2D target for an upload of level 0; EndTexture wraps it in a texture
    // object the caller owns.
    bool BeginTexture();
    VS_CanvasTextureObj* EndTexture();
    // Records one textured rectangle: (x0, y0)-(x1, y1) of the bitmap's unit square (y down) showing the
    // texture rectangle (s0, t0)-(s1, t1). The canvas object being built owns the texture.
    void RenderOneTile(VS_CanvasTextureObj* texture, float s0, float t0, float s1, float t1, float x0,
                       float y0, float x1, float y1);

    // A new Qt-bound canvas, owned by the caller; there is no off-screen OpenGL canvas (null).
    static VS_Canvas* CreateCanvas();
    static VS_Canvas* CreateBitmapCanvas() { return nullptr; }

    bool IsDrawing() const { return m_drawing; }
    // How many times a stencil level cleared stencil bits over the whole buffer (tests and benchmarks).
    unsigned GetStencilClears() const { return m_stencilClears; }
    // While on, the normal blend also gathers in alpha how much of each pixel the things drawn cover (one
    // minus the share of what lay under them that still shows), colour as they add it over transparent
    // black: one picture so drawn composes over any background as drawing the things over it would. Any
    // other blend mode applied meanwhile is counted, for such a picture would not compose so.
    void SetCoverageInAlpha(bool on);
    unsigned GetOtherBlendsWhileCovering() const { return m_otherBlendsWhileCovering; }
    // The overlay copy's bytes (empty before the first CopyOverlay and after a change of the rectangle).
    std::vector<unsigned char> const& OverlayCopy() const { return m_overlay; }

    // What OpenGL's colour buffer attribute group holds, kept by each stencil level as it opens and put back
    // as it goes, and by other drawing into a view that changes it. Kept here rather than on OpenGL's
    // attribute stack: Mesa gives each depth of that stack a block of a few megabytes, which the driver keeps
    // for as long as the context.
    struct ColourBufferState
    {
        unsigned char enabled[5] = {};
        int alphaFunction = 0;
        float alphaReference = 0.0f;
        int blend[6] = {};
        float blendColour[4] = {};
        int logicOp = 0;
        int drawBuffer = 0;
        unsigned char colourMask[4] = {};
        float clearColour[4] = {};
    };
    static ColourBufferState SaveColourBufferState(QOpenGLFunctions_2_1* gl);
    static void RestoreColourBufferState(QOpenGLFunctions_2_1* gl, ColourBufferState const& state);

    // The canvas whose context was made current last; null after the end of every picture.
    static VS_CanvasGL* m_pCurrentCanvas;
    static bool s_openGLBugsChecked;
    static bool s_alternateDisableBackBuffer;

protected:
    // The functions of the current context, null without one.
    static QOpenGLFunctions_2_1* GL();
    // The draw or read buffer for front or back: the colour attachment when a framebuffer object is bound.
    static unsigned BufferFor(QOpenGLFunctions_2_1* gl, bool back);

private:
    // A kept picture's framebuffer object and texture, of the context that made them.
    struct KeptTexture
    {
        unsigned framebuffer = 0;
        unsigned texture = 0;
        unsigned width = 0;
        unsigned height = 0;
        void const* context = nullptr;
        // Where a part kept alone lies, in framebuffer pixels.
        int originX = 0;
        int originY = 0;
    };
    // The picture so far: colour in a texture, depth and stencil in one buffer of the view's own format,
    // over the whole window, of the context that made them.
    struct KeptWhole
    {
        unsigned framebuffer = 0;
        unsigned colour = 0;
        unsigned depthStencil = 0;
        unsigned width = 0;
        unsigned height = 0;
        int x = 0;
        int y = 0;
        void const* context = nullptr;
        bool valid = false;
    };
    // Whether the framebuffer bound for drawing can be copied whole, depth and stencil included, to and from
    // the picture so far: a framebuffer object of one sample whose depth and stencil are one buffer of 24
    // and 8 bits.
    static bool CopiesWhole(QOpenGLFunctions_2_1* gl);
    // The window's rectangle in framebuffer pixels while a picture is drawn whole (a context current, no
    // scissor box, a framebuffer that copies whole): the only picture that is kept or given back.
    bool WholePictureRect(int& x0, int& y0, int& x1, int& y1) const;
    void FreeKeptWhole();
    void FreeLayerApart();
    // Copies between the bound framebuffer and the backdrop's; false without a context or a backdrop.
    bool BlitBackdrop(VS_PixelRect const* rect, bool save);
    // The same with either kept texture, made on a save when missing or of another size. With partial set,
    // the texture is the saved part's size and gives back only what lies inside that part.
    bool BlitKept(KeptTexture& kept, VS_PixelRect const* rect, bool save, bool partial);
    // The window rectangle clamped to the viewport, in framebuffer pixels (y up); false when empty.
    bool FramebufferRect(VS_PixelRect const* rect, int& x0, int& y0, int& x1, int& y1) const;
    void ApplyScissor(QOpenGLFunctions_2_1* gl);
    // Takes vertices about to be drawn into the extent watched (nothing when not watching); with indices,
    // the vertices they name.
    void NoteDrawn(VS_Vector const* vertices, unsigned first, unsigned count);
    void NoteDrawn(VS_Vector const* vertices, unsigned long const* indices, unsigned count);
    void NoteDrawn(VS_Vector const* vertices, unsigned const* indices, unsigned count);
    // The vertices of runs of the vertex array.
    void NoteRuns(unsigned const* firsts, unsigned const* counts, unsigned runs);
    void NoteDrawnEverywhere() { m_extent.unbounded = true; }
    // The map from model coordinates to framebuffer pixels in force, and the reach of lines and points;
    // false when it cannot be had (the extent is then unbounded).
    bool ExtentMap(double map[16], double& reach);
    template <class Vertex> void NoteVertices(unsigned count, Vertex vertex);

    void SuppressColourWrites(QOpenGLFunctions_2_1* gl);
    void RestoreColourWrites(QOpenGLFunctions_2_1* gl);
    void ApplyStencilMasks(QOpenGLFunctions_2_1* gl);
    void ClearStencilBitEverywhere(QOpenGLFunctions_2_1* gl, unsigned bit);
    // Makes the bit of the level just opened (0 the outermost) clear everywhere, without clearing when the
    // bit is known to be clear still; answers the bit.
    unsigned OpenStencilBit(QOpenGLFunctions_2_1* gl, std::size_t level);
    // Whether the stencil buffer bound now, under the scissor in force, is the one cleared last.
    bool StencilClearedHere(QOpenGLFunctions_2_1* gl) const;
    void NoteStencilCleared(QOpenGLFunctions_2_1* gl);
    void ApplyBlendMode(QOpenGLFunctions_2_1* gl, BlendMode mode);
    // Whether a draw of polygons in this mode would blend only fragments of alpha one under the normal blend
    // (no texture, program or lighting in force, no smoothing the driver applies, and the colours it reads
    // all opaque: indices into the colour array, or first and count): drawn without the blend it writes the
    // same bytes, and Mesa's rasteriser then need not read the pixels under it.
    template <class Index>
    bool DrawsOpaque(QOpenGLFunctions_2_1* gl, unsigned mode, Index const* indices, unsigned first,
                     unsigned count) const;
    // The state part of DrawsOpaque, and the colour part.
    bool BlendsNormallyUntextured(QOpenGLFunctions_2_1* gl, unsigned mode) const;
    template <class Index>
    bool ColoursOpaque(QOpenGLFunctions_2_1* gl, Index const* indices, unsigned first, unsigned count) const;
    void ApplyDepthFunction(QOpenGLFunctions_2_1* gl, bool clip);

    std::vector<unsigned char> m_overlay;
    // One for each stencil level open, the last for the innermost.
    std::vector<ColourBufferState> m_levelColourStates;
    // The runs' arguments as OpenGL takes them, kept from run to run.
    std::vector<GLint_t> m_runFirsts;
    std::vector<GLsizei_t> m_runCounts;
    std::vector<unsigned> m_runIndices;
    std::vector<void const*> m_runOffsets;
    std::vector<unsigned> m_noteIndices;
    VS_Matrix m_projection;
    VS_Matrix m_model;
    VS_RGBA m_background{0, 0, 0, 0};
    bool m_depthModeEnabled = false;
    bool m_depthClippingEnabled = true;
    // Whether depth may hold anything but the 1.0 it was cleared to: the depth test was on since.
    bool m_depthMayBeWritten = true;
    // The stencil buffer as this canvas last cleared it whole, while a picture is drawn: which buffer,
    // under which scissor box, and the bits levels have written since. A level opening with nothing open
    // takes the lowest bit still clear instead of clearing the buffer (its levels nested in it the bits
    // above), so that the levels of many drawings in a row clear it once every few levels, not each time:
    // Mesa writes every pixel of the buffer for each clear.
    struct StencilCleared
    {
        bool valid = false;
        int framebuffer = 0;
        bool scissor = false;
        int box[4] = {0, 0, 0, 0};
        unsigned written = 0;
    };
    StencilCleared m_stencilCleared;
    // The layer apart, of the context that made it: where drawing went before it began, the picture's
    // stencil and depth as this canvas knew them then, and the tiles (framebuffer pixels, y up) it covers.
    struct LayerTile
    {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    struct LayerApart
    {
        unsigned framebuffer = 0;
        unsigned colour = 0;
        unsigned depthStencil = 0;
        unsigned width = 0;
        unsigned height = 0;
        void const* context = nullptr;
        int drawBound = 0;
        int readBound = 0;
        bool open = false;
        bool valid = false;
        StencilCleared pictureStencil;
        bool pictureDepthMayBeWritten = true;
        std::vector<LayerTile> tiles;
        std::vector<std::uint32_t> pixels;
    };
    LayerApart m_layer;
    // The bit of the outermost level open is 1 << m_stencilShift, each level nested in it the next.
    unsigned m_stencilShift = 0;
    // The most levels ever open at once, and never fewer than this many are left room above the outermost,
    // of the buffer's eight bits.
    static constexpr std::size_t kStencilBits = 8;
    static constexpr std::size_t kLevelsRoom = 4;
    std::size_t m_deepestLevels = kLevelsRoom;
    unsigned m_stencilClears = 0;
    bool m_coverageInAlpha = false;
    unsigned m_otherBlendsWhileCovering = 0;
    bool m_drawing = false;
    int m_x = 0;
    int m_y = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_textureUnderConstruction = 0;
    double m_zProjected;
    VS_Vector* m_vertexArray = nullptr;
    VS_RGBA* m_colorArray = nullptr;
    VS_TextureCoord* m_texCoordArray = nullptr;
    float* m_texCoord1DArray = nullptr;
    bool m_modulate = false;
    PolygonMode_t m_polygonMode = ePolygonFill;
    bool m_scissor = false;
    VS_PixelRect m_scissorRect;
    struct Extent
    {
        bool watching = false;
        bool unbounded = false;
        // Framebuffer pixels (y up), empty while min > max.
        double x0 = 1.0;
        double y0 = 1.0;
        double x1 = 0.0;
        double y1 = 0.0;
    } m_extent;
    VS_Vector* m_deformationArray = nullptr;
    KeptTexture m_backdrop;
    KeptTexture m_aside;
    KeptWhole m_whole;
    struct DrawState
    {
        bool valid = false;
        BlendMode blendMode = eNormalBlend;
        DepthMode depthMode = eLessOrEqual;
        bool transparency = true;
        bool smoothing = false;
        float pointSize = 1.0f;
        PolygonMode_t polygonMode = ePolygonFill;
        VS_Matrix projection;
        VS_Matrix model;
        int blend[4] = {};
        unsigned char colourMask[4] = {1, 1, 1, 1};
        unsigned char enabled[6] = {};
        float lineWidth = 1.0f;
        float glPointSize = 1.0f;
        int depthFunction = 0;
        unsigned char depthMask = 0;
    } m_kept[2];
};

// A texture of the shared OpenGL contexts. Deleting the object deletes the texture.
class VS_CanvasTextureObjGL : public VS_CanvasTextureObj
{
public:
    // ownsSampling: the texture's wrapping, filters and environment are set again at every bind (textures
    // of BeginTexture); otherwise they stay as made (textures of CreateTexture).
    VS_CanvasTextureObjGL(unsigned name, unsigned long target, bool ownsSampling);
    VS_CanvasTextureObjGL(VS_CanvasTextureObjGL const&) = delete;
    VS_CanvasTextureObjGL& operator=(VS_CanvasTextureObjGL const&) = delete;
    ~VS_CanvasTextureObjGL() override;

    void MakeCurrent(bool repeat, bool unused, bool modulate, VS_Canvas* canvas) const override;
    // Bytes of level 0, asked of OpenGL once.
    int size() const override;

    unsigned GetName() const override { return m_name; }
    unsigned long GetTarget() const { return m_target; }
    bool OwnsSampling() const { return m_ownsSampling; }

private:
    unsigned m_name;
    unsigned long m_target;
    bool m_ownsSampling;
    mutable int m_size = -1;
};
