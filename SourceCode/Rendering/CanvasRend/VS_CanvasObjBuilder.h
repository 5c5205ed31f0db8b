#pragma once
// The drawing front end every canvas inherits. Renderers open a shape (BeginPolyline, BeginTriangleList,
// ...), add vertices, colours, indices and texture coordinates and close it with EndObject; they change
// state, push and pop matrices and graphic states and mark groups (BeginFlatObject / EndFlatObject).
//
// Two modes. Immediate (no object being recorded): each call is carried out at once through the canvas's
// virtual operations; a closed shape binds its arrays and draws. Recording (between Begin and End): the same
// calls append primitives to a canvas object and the vertex data accumulates for the whole object, so one
// drawing routine serves both for direct drawing and for building retained objects.
//
// Back-end operations a concrete canvas implements end in Impl; the front-end operation of the same name
// records the call while an object is being recorded and otherwise forwards to the Impl operation.

#include "VS_CanvasObjId.h"
#include "VS_CanvasTypes.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"

#include <cstddef>
#include <vector>

class BM_Bitmap;
class CGraphicOps;
class GR_Point2d;
class VS_CanvasObj;
class VS_ColorTransform;

class VS_CanvasObjBuilder : public VS_CanvasObjIdFriend
{
public:
    // Depth comparison: less, less or equal (initial), equal, greater, always, never.
    enum DepthMode
    {
        eLess = 0,
        eLessOrEqual = 1,
        eEqual = 2,
        eGreater = 3,
        eAlways = 4,
        eNever = 5
    };
    // 0 normal blending; 1 copy alpha; 2 blend by destination alpha; 3 multiply alpha by destination alpha.
    enum BlendMode
    {
        eNormalBlend = 0,
        eCopyAlpha = 1,
        eDestinationAlphaBlend = 2,
        eMultiplyDestinationAlpha = 3
    };

    // One texture tile of a bitmap: its rectangle in the bitmap as fractions of the bitmap's size (left, top,
    // right, bottom), then the rectangle of its pixels in its texture (left, top, right, bottom).
    struct TextureTilingInfo
    {
        float m_values[8] = {};
    };

    // What PushMatrix and SaveGraphicState keep. Line width, point size, blend mode and colours are not part
    // of it.
    class GraphicState
    {
    public:
        GraphicState(VS_CanvasObjBuilder& builder, bool matricesOnly);
        void Restore(VS_CanvasObjBuilder& builder) const;

        DepthMode m_depthTest = eLessOrEqual;
        bool m_matricesOnly = true;
        bool m_depthModeEnabled = false;
        bool m_depthClippingEnabled = false;
        bool m_transparency = true;
        bool m_smoothing = false;
        VS_Matrix m_model;
        VS_Matrix m_projection;
    };

    // A colour reference as a replay begins it: the replay's context, transform and draw flags; the colour
    // object's id and the reference's colour, box and matrices; the recording's vertices (as recorded and as
    // deformed) and the arrays the texture coordinates of its shapes are made into.
    struct ColorRefArgs
    {
        CGraphicOps& ops;
        VS_ColorTransform* transform;
        unsigned flags;
        VS_CanvasObjId const& id;
        VS_RGBA const* colour;
        VS_Vector const& boxMin;
        VS_Vector const& boxMax;
        VS_Matrix const& matrix;
        VS_Matrix const& textureMatrix;
        VS_ArrayType<VS_Vector>& vertices;
        VS_ArrayType<VS_Vector>& deformedVertices;
        VS_ArrayType<VS_TextureCoord>& texCoords;
        VS_ArrayType<float>& texCoords1D;
    };

    VS_CanvasObjBuilder();
    VS_CanvasObjBuilder(VS_CanvasObjBuilder const&) = delete;
    VS_CanvasObjBuilder& operator=(VS_CanvasObjBuilder const&) = delete;
    ~VS_CanvasObjBuilder() override;

    // --- Virtual operations of the back end, with their defaults. ---
    virtual bool SupportHighLevelContour() const { return false; }
    virtual void SetDepthMode(bool depthMode, bool depthClipping) = 0;
    // Recording only: a reference to another registered canvas object drawn within the box.
    virtual void CanvasObjRef(VS_CanvasObjId const& id, VS_Vector const& boxMin, VS_Vector const& boxMax) = 0;
    virtual void AddBitmapImpl(BM_Bitmap const&, std::vector<TextureTilingInfo>*) {}
    virtual void SetArrays(VS_Vector*, VS_RGBA*) {}
    virtual void SetArray(VS_Vector*, unsigned long, VS_RGBA) {}
    virtual void SetTexCoordArray(VS_TextureCoord*) {}
    virtual void Set1DTexCoordArray(float*) {}
    virtual void SetColor(VS_RGBA) {}
    virtual void ClearArrays() {}
    virtual void RenderVertices(unsigned, unsigned, unsigned, VS_TextureCoord const*,
                                VS_CanvasTextureObj const*)
    {
    }
    virtual void RenderIndexVertices(unsigned, unsigned, unsigned long const*) {}
    // Several untextured shapes of one kind in a row, drawn as the same calls one by one would draw them; a
    // back end that can draw them in one call says so with DrawsShapeRuns, and replays then hand it runs.
    virtual bool DrawsShapeRuns() const { return false; }
    virtual void RenderVertexRuns(unsigned kind, unsigned const* firsts, unsigned const* counts,
                                  unsigned runs)
    {
        for (unsigned i = 0; i < runs; ++i)
            RenderVertices(kind, counts[i], firsts[i], nullptr, nullptr);
    }
    virtual void RenderIndexRuns(unsigned kind, unsigned long const* const* indices, unsigned const* counts,
                                 unsigned runs)
    {
        for (unsigned i = 0; i < runs; ++i)
            RenderIndexVertices(kind, counts[i], indices[i]);
    }
    virtual void Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colours) = 0;
    virtual void Points(unsigned, unsigned, VS_Vector const*, VS_RGBA const*) {}
    virtual void SetProjectionMatrixImpl(VS_Matrix const& m) = 0;
    virtual void SetModelMatrixImpl(VS_Matrix const& m) = 0;
    virtual void SetDepthTestImpl(DepthMode) {}
    virtual void SetBlendModeImpl(BlendMode) {}
    virtual void SetSmoothingImpl(bool) {}
    virtual void SetTransparencyImpl(bool) {}
    virtual void SetModulateImpl(bool) {}
    virtual bool ModulateImpl() { return false; }
    virtual void SetDepthImpl(bool) {}
    virtual void SetLineWidthImpl(float) {}
    virtual void SetPointSizeImpl(float) {}
    virtual void GetProjectionMatrix(VS_Matrix&) const {}
    virtual void GetModelMatrix(VS_Matrix&) const {}
    virtual bool IsDepthModeEnabled() const { return false; }
    virtual bool IsDepthClippingEnabled() const { return false; }
    virtual bool GetSmoothing() const { return false; }
    virtual bool GetTransparency() const { return true; }
    virtual DepthMode GetDepthTest() { return eNever; }
    virtual void BeginClippingMaskImpl(bool) {}
    virtual void EndClippingMaskImpl() {}
    virtual void ClearClippingMaskImpl() {}
    virtual void BeginColorRefImpl(ColorRefArgs const&) {}
    virtual void EndColorRefImpl(VS_ColorTransform*, unsigned, CGraphicOps&) {}
    virtual void FillPathImpl() {}
    virtual void StrokePathImpl() {}
    virtual void SetClippingPathImpl() {}
    virtual void ClearClippingPathImpl() {}
    virtual void FillAndStrokePathImpl() {}
    virtual void SetFillColorImpl(VS_RGBA const&) {}
    virtual void SetStrokeColorImpl(VS_RGBA const&) {}
    virtual void AddEllipseImpl(VS_Vector const&, VS_Vector const&) {}

    // --- Recording. ---
    // Starts recording a new object (true). Recording again before End prints a message and starts over.
    bool Begin(bool colourPerVertex);
    // The recorded object (owned by the caller), or null when nothing was being recorded.
    VS_CanvasObj* End();
    bool IsRecording() const { return m_currentObj != nullptr; }
    void SaveVerticesIntoCanvasObj(VS_CanvasObj* object);
    void ClearCurrentArrays();
    bool ChangeColors(VS_CanvasObj* object, VS_ArrayType<VS_ColorRef>& refs);

    // --- Shapes. ---
    void BeginIndexedTriangleSet() { StartShapePrimitive(23); }
    void BeginTriangleList() { StartShapePrimitive(28); }
    void BeginTriangleFan() { StartShapePrimitive(29); }
    void BeginTriangleStrip() { StartShapePrimitive(30); }
    void BeginLineList() { StartShapePrimitive(31); }
    void BeginPolyline() { StartShapePrimitive(32); }
    void BeginPointList() { StartShapePrimitive(33); }
    void BeginPath() { StartShapePrimitive(37); }
    void BeginSubPath() { StartShapePrimitive(38); }
    void AddVertice(VS_Vector const& v) { m_vertices.push_back(v); }
    void AddVertices(GR_Point2d const* points, int count);
    void AddColor(VS_RGBA const& colour);
    // Polylines in the current colour: the same as BeginPolyline, their vertices and EndObject for each, in
    // one call of the back end when drawing. The vertices of polyline i are [firsts[i], firsts[i] +
    // counts[i]).
    void DrawPolylines(std::vector<VS_Vector>& vertices, std::vector<unsigned> const& firsts,
                       std::vector<unsigned> const& counts);
    void AddTextureCoord(VS_TextureCoord const& coord) { m_texCoords.push_back(coord); }
    // The builder (and after End the object) owns the texture.
    void AddTexture(VS_CanvasTextureObj const* texture);
    void AddIndex(int i);
    void ReserveVerticeSpace(int count);
    // While recording: room for that many more bytes of primitives and colours, so that a renderer that
    // counted a large recording beforehand grows neither.
    void ReserveRecordingSpace(std::size_t primitiveBytes, std::size_t colours);
    void EndObject();
    void BeginGroupOfIndexedPrimitives();
    void EndGroupOfIndexedPrimitives();

    // --- Groups. ---
    bool BeginFlatObject(VS_Vector const& boxMin, VS_Vector const& boxMax, unsigned value, unsigned flags);
    void EndFlatObject();

    // --- State. ---
    void SetTransparency(bool on);
    void SetDepthTest(DepthMode mode);
    void SetBlendMode(BlendMode mode);
    void SetSmoothing(bool on);
    void SetDepth(bool on);
    void SetLineWidth(float width);
    void SetPointSize(float size);
    void SetFillColor(VS_RGBA const& colour);
    void SetStrokeColor(VS_RGBA const& colour);
    void FillPath();
    void StrokePath();
    void FillAndStrokePath();
    void AddEllipse(VS_Vector const& a, VS_Vector const& b);
    void BeginClippingMask(bool invisible, unsigned passBits);
    void EndClippingMask(unsigned passBits);
    void ClearClippingMask(VS_Vector const& boxMin, VS_Vector const& boxMax, unsigned passBits);
    // Never recorded.
    void SetModulate(bool on) { SetModulateImpl(on); }
    bool Modulate() { return ModulateImpl(); }

    // --- Matrices and graphic states. ---
    void PushMatrix();
    void PopMatrix();
    void SaveGraphicState();
    void RestoreGraphicState();
    void AddModelMatrix(VS_Matrix const& m);
    void SetModelMatrix(VS_Matrix const& m);
    void AddPostProjectionMatrix(VS_Matrix const& m);
    void SetProjectionMatrix(VS_Matrix const& m);
    // model x projection, cached until a matrix changes.
    VS_Matrix* GetWorld2NormalizedDeviceMatrix();

    // --- Colour references and bitmaps (the first two record only). ---
    void BeginColorRef(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_CanvasObjId const& id,
                       VS_RGBA colour, VS_Matrix const& matrix, VS_Matrix const& textureMatrix,
                       bool deformable, bool preparedForDeformation);
    void EndColorRef();
    void AddBitmap(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* tiles);

    // --- Fields read by the canvases. ---
    DepthMode GetDepthModeValue() const { return m_depthMode; }
    BlendMode GetBlendModeValue() const { return m_blendMode; }
    VS_RGBA const& GetCurrentColor() const { return m_currentColor; }
    bool GetSwapRB() const { return m_swapRB; }
    void SetSwapRB(bool swap) { m_swapRB = swap; }
    int GetCurrentShapeKind() const { return m_currentShape; }

protected:
    // The canvases mark the cached world-to-device matrix invalid whenever a matrix changes.
    void InvalidateWorld2Device() { m_world2DeviceValid = false; }
    void StartShapePrimitive(int kind);

    DepthMode m_depthMode = eLessOrEqual;
    BlendMode m_blendMode = eNormalBlend;
    VS_CanvasObj* m_currentObj = nullptr;

    VS_ArrayType<VS_Vector> m_vertices;
    VS_ArrayType<VS_RGBA> m_colors;
    VS_ArrayType<VS_TextureCoord> m_texCoords;
    VS_ArrayType<float> m_texCoords1D;
    VS_ArrayType<unsigned long> m_indices;
    std::vector<VS_TexturePtr> m_textures;

    int m_firstVertex = 0;
    int m_firstColor = 0;
    int m_firstTexCoord = 0;
    int m_firstIndex = 0;
    int m_firstTexture = 1;

    bool m_inIndexedGroup = false;
    int m_groupBase = 0;
    VS_RGBA m_currentColor{0, 0, 0, 255};
    bool m_swapRB = false;
    int m_currentShape = 0;
    std::vector<GraphicState> m_stateStack;
    std::vector<unsigned> m_openGroups;
    bool m_world2DeviceValid = false;
    VS_Matrix m_world2Device;

private:
    template <class T> void RecordMonadic(int kind, T value, unsigned mask = 255);
    void RecordArgumentLess(int kind);
    void RecordMatrix(int kind, VS_Matrix const& m);
    void PopState();
};
