#pragma once
// The abstract drawing surface through which every renderer draws: scene and drawing renderers, views and
// their overlays, the picking and vectorisation passes and the software renderer all receive a VS_Canvas
// and call the same operations. It is built on the drawing front end (VS_CanvasObjBuilder), so renderers use
// one object both as a canvas and as a front end.
//
// Besides the back-end defaults, the canvas supplies the stencil-mode stack and its masks, clipping masks and
// flattening built on it, two-colour points, the recording of canvas-object references, and the colour
// references that fill shapes with a palette colour's gradient or texture.
//
// Stencil levels: level i, counted from the bottom of the stack from 0, owns stencil bit 1 << i. Mode 1: the
// level is written with colour output on; 2: written with colour output off (an invisible mask); 3: complete
// and in use as a mask.

#include "VS_CanvasObjBuilder.h"
#include "VS_Matrix.h"

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

class CGraphicOps;
class VS_GradientShader;
class VS_Shader;
class VS_ShaderManager;
class VS_TextureShader;

// A rectangle of window pixels, y down from the window's top left corner: [left, right) x [top, bottom).
struct VS_PixelRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

class VS_Canvas : public VS_CanvasObjBuilder
{
public:
    enum tStencilMode
    {
        eStencilNone = 0,
        eStencilWriteVisible = 1,
        eStencilWriteInvisible = 2,
        eStencilTest = 3
    };
    // Logic operation of pixel writes: 1 turns logic operations off, the others select one of the sixteen
    // logic operations (0 clear, 1 copy, 2 no-op, 3 set, 4 copy inverted, 5 invert, 6 and reverse, 7 or
    // reverse, 8 and, 9 or, 10 nand, 11 nor, 12 xor, 13 equivalence, 14 and inverted, 15 or inverted).
    enum LogicOp
    {
        eLogicOpClear = 0,
        eLogicOpOff = 1,
        eLogicOpInvert = 5,
        eLogicOpXor = 12
    };
    enum PolygonMode_t
    {
        ePolygonFill = 0,
        ePolygonLines = 1
    };
    struct TargetTexture
    {
        enum Target
        {
            eTexture1D = 0,
            eTexture2D = 1
        };
    };
    struct FormatTexture
    {
        // Indices into the GPU canvas's table of pixel formats.
        enum Format
        {
            eColorIndex = 0,
            eRed = 1,
            eGreen = 2,
            eBlue = 3,
            eAlpha = 4,
            eRGB = 5,
            eRGB32F = 6,
            eRGBA = 7,
            eRGBA32F = 8,
            eLuminance = 9,
            eLuminanceAlpha = 10
        };
    };
    struct TypeTexture
    {
        enum Type
        {
            eUnsignedByte = 0,
            eByte = 1,
            eBitmap = 2,
            eUnsignedShort = 3,
            eShort = 4,
            eUnsignedInt = 5,
            eInt = 6,
            eFloat = 7
        };
    };
    struct FilterTexture
    {
        enum Filter
        {
            eNearest = 0,
            eLinear = 1
        };
    };

    VS_Canvas();
    ~VS_Canvas() override;

    // --- Defaults the canvas itself supplies. ---
    void SetDepthMode(bool, bool) override {}
    void CanvasObjRef(VS_CanvasObjId const& id, VS_Vector const& boxMin, VS_Vector const& boxMax) override;
    void Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colours) override;
    bool GetSmoothing() const override { return m_smoothing; }
    bool GetTransparency() const override { return m_transparency; }
    void BeginClippingMaskImpl(bool invisible) override;
    void EndClippingMaskImpl() override;
    void ClearClippingMaskImpl() override;
    // A colour reference with a shader fill takes the hardware path (the effect draws the fill), the stencil
    // path (the fill is drawn through the level its shapes write) or the software path (texture coordinates
    // made for the shapes); without one it only sets the colour.
    void BeginColorRefImpl(ColorRefArgs const& ref) override;
    void EndColorRefImpl(VS_ColorTransform* transform, unsigned flags, CGraphicOps& ops) override;

    // --- Operations of the canvas. ---
    virtual void SetWindowPos(int, int, unsigned, unsigned) {}
    virtual void GetWindowPos(int&, int&, unsigned&, unsigned&) const {}
    virtual bool Create(unsigned, unsigned, unsigned) { return false; }
    // The new texture is owned by the caller; null when the canvas has none.
    virtual VS_CanvasTextureObj* CreateTexture(TargetTexture::Target const& target, int level,
                                               FormatTexture::Format const& internalFormat, int width,
                                               int height, int border, FormatTexture::Format const& format,
                                               TypeTexture::Type const& type, void const* pixels,
                                               FilterTexture::Filter const& minFilter,
                                               FilterTexture::Filter const& magFilter);
    virtual void UpdateTexture(TargetTexture::Target const&, int, int, int, unsigned, unsigned,
                               FormatTexture::Format const&, TypeTexture::Type const&, void const*,
                               int const&, FilterTexture::Filter const&, FilterTexture::Filter const&)
    {
    }
    virtual bool BeginDraw(bool, bool, bool) { return false; }
    virtual void EndDraw(bool) {}
    virtual void SetBackground(VS_RGBA const&) {}
    virtual VS_RGBA GetBackground() { return VS_RGBA(0, 0, 0, 255); }
    virtual void SetSmoothShading(bool) {}
    virtual VS_Matrix* ProjectionMatrix() { return nullptr; }
    virtual VS_Matrix* ModelMatrix() { return nullptr; }
    // The projected depth of the model origin.
    virtual double GetZProjected() = 0;
    virtual void SetSmoothing(bool on) { VS_CanvasObjBuilder::SetSmoothing(on); }
    // One pixel; all four channels 0 by default.
    virtual VS_RGBA GetPixel(unsigned, unsigned) { return VS_RGBA(0, 0, 0, 0); }
    virtual void ClearDepthBuffer() {}
    virtual bool IsBackEqFront() { return false; }
    virtual bool IsBGRA() { return false; }
    virtual void BeginStencil(bool, VS_Shader*, VS_Vector const&, VS_Vector const&) {}
    virtual void EndStencil() {}
    virtual void ClearStencil() {}
    virtual void BeginFlatten(CGraphicOps& ops, bool flag);
    virtual void EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& colour);
    virtual void CopyOverlay() {}
    virtual bool RestoreOverlay() { return false; }
    virtual void SetLogicOp(LogicOp) {}
    virtual void setFakeTexturePtr(VS_TextureCoord*) {}
    virtual void setDeformationVertexInfoPtr(VS_Vector*) {}
    virtual bool isHardwareShader() { return false; }
    // Answers the previous mode.
    virtual PolygonMode_t setPolygonMode(PolygonMode_t) { return ePolygonFill; }
    virtual void ClearCurrentTexture() {}

    // --- The backdrop: a copy of part of the picture kept beside the window, so that a view can show again
    // what it drew without drawing it again. A null rectangle is the whole window. Canvases without one
    // answer false and the callers draw everything. ---
    virtual bool SaveBackdrop(VS_PixelRect const*) { return false; }
    virtual bool RestoreBackdrop(VS_PixelRect const*) { return false; }
    // Gives the backdrop back inside the rectangles only and clears their depth and stencil, as a whole
    // restore clears them everywhere; false when it cannot (the caller restores everything).
    virtual bool RestoreBackdropRects(std::vector<VS_PixelRect> const&) { return false; }
    // Clears depth and stencil inside the rectangles only, colour left as it is: what a restore of rectangles
    // that already hold the backdrop's pixels leaves. False when the colour would not come out the same (the
    // caller restores them).
    virtual bool ClearDepthAndStencilRects(std::vector<VS_PixelRect> const&) { return false; }
    // Clears depth and stencil all over, in a picture, as a whole restore of the backdrop does.
    virtual void ClearDepthAndStencil() {}
    // A second kept copy beside the backdrop, of one part of the window: SaveAside keeps the window's colour
    // inside the rectangle (anything kept aside before goes), RestoreAside gives back colour only, inside a
    // rectangle that lies within the one kept. False when the canvas keeps nothing aside.
    virtual bool SaveAside(VS_PixelRect const&) { return false; }
    virtual bool RestoreAside(VS_PixelRect const&) { return false; }
    // A third kept copy, of the whole window's colour, depth and stencil at one moment of a picture, for a
    // view whose next pictures begin the same way (the levels a drag leaves where they are): it gives the
    // copy back and draws only the rest, which comes out as drawing it all would. KeepPictureSoFar keeps the
    // window as it is now (anything kept so before goes); GiveBackPictureSoFar puts all three back over the
    // whole window; DropPictureSoFar frees the copy. False when the canvas keeps no such copy (or, on a give
    // back, none of this window's size and context), and the caller draws everything.
    virtual bool KeepPictureSoFar() { return false; }
    virtual bool GiveBackPictureSoFar() { return false; }
    virtual void DropPictureSoFar() {}
    // The bytes that copy holds (0 without one).
    virtual std::size_t PictureSoFarBytes() const { return 0; }
    // While watched, the canvas gathers the window rectangle everything it draws may reach (colour, depth or
    // stencil); GetDrawnExtent answers it, false when something drawn could not be bounded or the canvas
    // does not watch. Watching starts afresh (nothing drawn) at each WatchDrawnExtent(true).
    virtual void WatchDrawnExtent(bool) {}
    virtual bool GetDrawnExtent(VS_PixelRect&) const { return false; }
    // The pictures of the next BeginDraw on (its clear included) touch only the rectangle; null: all of it.
    virtual void SetScissor(VS_PixelRect const*) {}
    // Clears colour (to the background), depth and stencil where the scissor lets through, in a picture.
    virtual void ClearPicture() {}
    // Drawing states (blending, write masks, smoothing, widths, matrices) kept in two slots and set again
    // later in the picture: the state a picture starts with, for each part of the artwork drawn again, and
    // the state the artwork left, for what is drawn over the backdrop given back.
    enum KeptState
    {
        eStateAtStart = 0,
        eStateAfterArtwork = 1
    };
    virtual void KeepDrawState(KeptState) {}
    virtual void ApplyKeptDrawState(KeptState) {}
    // Retained objects skip their shapes that cannot reach the rectangle (null: none are skipped). The
    // rectangle is widened by the reach of antialiasing before the shapes are tested.
    void SetCullRect(VS_PixelRect const* rect);
    bool GetCullRect(VS_PixelRect& rect) const;
    // The box of model coordinates (under the canvas's current matrices) whose shapes may reach the cull
    // rectangle; false without a cull rectangle or under a projection that is not a 2D affine map.
    bool CullBoxInModel(VS_Vector& boxMin, VS_Vector& boxMax);

    // Width and height as GetWindowPos reports them (0 x 0 when it reports nothing).
    std::pair<unsigned, unsigned> GetDimension() const;
    int GetStencilWriteMask() const;
    int GetStencilFunctionMask() const;
    int GetStencilFunctionValue() const;

    float GetPointSize() const { return m_pointSize; }
    unsigned GetDrawCounter() const { return m_drawCounter; }
    int GetCurrentStencilMode() const { return m_currentStencilMode; }
    std::deque<tStencilMode> const& GetStencilModeStack() const { return m_stencilModes; }
    VS_CanvasObjId const& GetColorRefId() const { return m_colorRefId; }
    VS_RGBA const& GetColorRefColor() const { return m_colorRefColor; }

    // Textures of a recorded bitmap (entry 0 is the empty entry) that hold a texture.
    static std::size_t TextureObjectCount(std::vector<VS_TexturePtr> const& textures);

    // The colour-transform terms the hardware path sends without a transform.
    static float const _defaultTermsArray[16];

protected:
    // Opens the invisible stencil level the run's shapes write, for the shader drawn through it at the end.
    void BeginStencilPathColorRef(VS_CanvasObjId const& id, VS_Vector const& boxMin, VS_Vector const& boxMax,
                                  VS_Matrix const& matrix, SmPtr<VS_Shader> const& shader);

private:
    // The steps of the hardware and the software path of a colour reference.
    void BeginHardwareColorRef(ColorRefArgs const& ref);
    VS_Matrix ModelViewProjection();
    void ActivateTextureEffect(VS_ShaderManager& effects, VS_TextureShader& texture,
                               std::vector<VS_TexturePtr> const& textures, VS_Matrix const& textureMatrix,
                               VS_Matrix const& mvp);
    void ActivateGradientEffect(VS_ShaderManager& effects, VS_GradientShader& gradient, CGraphicOps& ops,
                                VS_Matrix const& textureMatrix, VS_Matrix const& mvp);
    void BeginSoftwareColorRef(ColorRefArgs const& ref);
    void MakeTextureCoords(VS_TextureShader& texture, VS_ColorTransform* transform,
                           VS_Matrix const& textureMatrix, VS_ArrayType<VS_Vector> const& source,
                           VS_ArrayType<VS_TextureCoord>& texCoords);
    void MakeGradientCoords(VS_GradientShader& gradient, CGraphicOps& ops, VS_Matrix const& textureMatrix,
                            VS_ArrayType<VS_Vector> const& source, VS_ArrayType<float>& texCoords1D);

protected:
    float m_pointSize = 1.0f;
    unsigned m_drawCounter = 0;
    bool m_smoothing = false;
    bool m_transparency = true;
    // Reserved for the concrete canvases.
    bool m_flag1 = false;
    bool m_flag2 = false;
    int m_reserved = 0;
    int m_currentStencilMode = 0;
    std::deque<tStencilMode> m_stencilModes;
    bool m_flag3 = false;
    // The colour reference in progress asked for the hardware path but takes the stencil path.
    bool m_colorRefOnStencilPath = false;
    VS_CanvasObjId m_colorRefId;
    VS_RGBA m_colorRefColor;
    VS_Vector m_colorRefBoxMin;
    VS_Vector m_colorRefBoxMax;
    VS_Matrix m_colorRefMatrix;
    bool m_culling = false;
    VS_PixelRect m_cullRect;
};

// Fills sixteen floats with the colour-transform terms the hardware path sends for a transform (the defaults
// without one).
void VS_ColorTransformTerms(VS_ColorTransform const* transform, float terms[16]);
