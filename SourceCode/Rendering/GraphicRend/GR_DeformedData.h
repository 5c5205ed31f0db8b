#pragma once
// Drawings bent by a skeleton on the interactive canvases. A deformed drawing is bound to its bones once: the
// deformation engine prepares a copy of it (the generated drawing, strokes flattened finely enough to bend),
// that copy is built into one canvas object, and each vertex of the object is bound to the resting bones.
// Every frame then only moves the vertices: on the processor (positions kept per frame number) or in the
// vertex shader, which reads the posed bone frames from a floating-point texture.
//
// The bones come on the context in the skeleton's referential; DeformedDrawingRenderer first brings them into
// the drawing's model space (projected onto the drawing's plane when the two stand at different depths).
//
// A bitmap drawing bends as a vector drawing made for it: one rectangle of the bitmap's place and size,
// filled with a texture colour over the bitmap as the canvas already shows it. That texture lives in a small
// palette list of its own, kept with the drawing's cached data and attached to the context only while the
// generated drawing is built or drawn: the project's palettes never see it, and it goes with the data. The
// texture shares the bitmap, so it stays valid when the bitmap drawing is deleted or given another bitmap
// first.

#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CM_ShareTextureData.h"
#include "CM_Texture.h"
#include "CM_TextureData.h"
#include "GR_DeformEngine.h"
#include "GR_DeformedDrawingInfoCache.h"
#include "GR_DrawingRenderer.h"
#include "GR_Matrix2x3.h"
#include "SmPtr.h"
#include "VS_CanvasObjId.h"
#include "VS_CanvasTypes.h"
#include "VS_Vector.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

class BM_ZVTBitmap;
class GR_BitmapDrawingObj;
class GR_VectorDrawingObj;
class GR_VectorStroke;
class VS_Canvas;
class VS_CanvasTextureObj;
class VS_Shader;

namespace GR_DeformedData
{
// Width of the bone texture in texels; each bone frame takes two texels of three floats.
inline constexpr int kBoneTextureWidth = 1024;
// The per-frame positions hold at most this many frames: a new frame number beyond them empties them first.
inline constexpr std::size_t kMaxFramePositions = 400;

// The engine settings every deformed drawing is bound with.
GR_Deform::Settings DefaultSettings();

// Rows of the bone texture for n frames: the smallest power of two not below (2n - 1) / 1024 + 1.
int BoneTextureRows(int frameCount);

// Deformed vertex positions of one frame and the posed network they were computed for.
struct CachedDataItem
{
    VS_ArrayType<VS_Vector> positions;
    GR_Deform::ReferenceFrameNetwork network;
};

// The name of the hidden palette that holds a bitmap's texture colour.
inline constexpr char const* kImageTexturePaletteName = "ImageTextureTemporaryPalette";

// The image of a texture colour over a bitmap the canvas already holds under the given canvas object id. It
// registers nothing and removes nothing on the canvas (the bitmap's own hook does), and it keeps the bitmap.
class Pseudo_CM_ShareTextureData : public CM_ShareTextureData
{
public:
    Pseudo_CM_ShareTextureData(std::shared_ptr<BM_ZVTBitmap> bitmap, VS_CanvasObjId id);
    BM_ZVTBitmap* GetBitmap() const override { return m_bitmap.get(); }

private:
    std::shared_ptr<BM_ZVTBitmap> m_bitmap;
};

// One untiled style over such an image.
class Pseudo_CM_TextureData : public CM_TextureData
{
public:
    Pseudo_CM_TextureData(std::shared_ptr<BM_ZVTBitmap> bitmap, VS_CanvasObjId id);
};

// A texture colour with a fresh id and one style over the bitmap.
class Pseudo_CM_Texture : public CM_Texture
{
public:
    Pseudo_CM_Texture(std::shared_ptr<BM_ZVTBitmap> bitmap, VS_CanvasObjId id);
    VS_CanvasObjId GetPseudoCanvasObjId() const { return m_canvasObjId; }

private:
    VS_CanvasObjId m_canvasObjId;
};

// Attaches a palette list to the context for one scope (the same scene) and puts the previous one back; a
// null list changes nothing.
class TexturePaletteScope
{
public:
    TexturePaletteScope(CGraphicOps& ops, CM_PaletteList const* palettes);
    TexturePaletteScope(TexturePaletteScope const&) = delete;
    TexturePaletteScope& operator=(TexturePaletteScope const&) = delete;
    ~TexturePaletteScope();

private:
    CGraphicOps& m_ops;
    CM_PaletteList const* m_previous = nullptr;
    bool m_attached = false;
};

class CachedData : public GR_DeformedDrawingInfoCache::Data
{
public:
    CachedData();
    CachedData(CachedData const&) = delete;
    CachedData& operator=(CachedData const&) = delete;
    ~CachedData() override;

    // Keeps the built object and registers it as a cached canvas object, so that the canvas may evict it.
    void setShader(SmPtr<VS_Shader> shader);
    // Writes the posed frames into the bone texture data (six floats a frame, in path order) and uploads it;
    // a network without frames leaves everything as it was.
    void computeDeformerTexture(VS_Canvas* canvas, GR_Deform::ReferenceFrameNetwork const& posed);
    void initDeformerTexture(VS_Canvas* canvas);
    // The texture's position of a posed frame; 0 for a pair not uploaded.
    int FrameNumber(int path, int frame);

    GR_Deform::Engine m_engine;
    std::vector<GR_Deform::ModelPointInfo> m_vertexBindings;
    std::map<int, CachedDataItem> m_framePositions;
    std::map<std::pair<int, int>, int> m_frameIndexMap;
    GR_Deform::ReferenceFrameNetwork m_uploadedNetwork;
    std::vector<float> m_textureData;
    int m_textureRows = 0;
    VS_CanvasTextureObj* m_textureObject = nullptr;
    SmPtr<GR_VectorDrawingObj> m_generatedDrawing;
    GR_Deform::Engine::StrokePointMap m_flattenedStrokes;
    VS_CanvasObjId m_canvasObjId;
    SmPtr<VS_Shader> m_shader;
    // For a bitmap drawing: the bitmap the generated drawing was made of, and the palette list holding its
    // texture colour (null for vector drawings).
    std::shared_ptr<BM_ZVTBitmap> m_bitmap;
    std::unique_ptr<CM_PaletteList> m_texturePalettes;

private:
    // The canvas the texture was made on; it deletes the texture.
    VS_Canvas* m_textureCanvas = nullptr;
};

// Builds the canvas object of a generated drawing from the strokes exactly as the engine flattened them.
class DeformedDrawingShaderBuilder : public GR_DrawingRenderer
{
public:
    DeformedDrawingShaderBuilder() = default;

    GR_Delaunay::StrokePointMap* delaunayDiscretizedStrokeMap() override { return &m_strokeMap; }
    GR_Point2d const* getDiscretizedStrokeData(GR_VectorStroke const* stroke, int& count) const override;
    void initDelaunaySettings(GR_Delaunay::Settings& settings) const override;
    bool HasDelaunayTransform() const override { return true; }

    // The drawing that stands for the bitmap (w by h pixels, w > 0) under bones: one rectangle 5000 units
    // wide centred on the origin, filled with a texture colour over the bitmap's texture shader on the canvas
    // (made and registered under the bitmap's hook when missing or dirty). The texture and its palette go to
    // m_texturePalettes, to be handed on with the drawing; the colour's id to m_textureColorId.
    SmPtr<GR_VectorDrawingObj> GenerateVectorDrawingObjFromBitmap(CGraphicOps* ops,
                                                                  std::shared_ptr<BM_ZVTBitmap> const& bitmap,
                                                                  int width, int height);
    // Fills the drawing with that rectangle; the texture (taken) goes into a new hidden palette of palettes.
    static void initVectorDrawingObjWithBitmapTexture(CGraphicOps* ops, CM_PaletteList& palettes,
                                                      GR_VectorDrawingObj* drawing, CM_Texture* texture,
                                                      int width, int height);

    double m_delaunayMaxArea = 1000.0;
    GR_Deform::Engine::StrokePointMap m_strokeMap;
    CM_ColorId_t m_textureColorId = CM_ColorId_t(-1);
    std::unique_ptr<CM_PaletteList> m_texturePalettes;
};

// Brings the context's deformation into model space and draws deformed drawings on the context's canvas.
// Lives on the stack for one drawing call.
class DeformedDrawingRenderer : public GR_Deform::ReferentialAdapter
{
public:
    explicit DeformedDrawingRenderer(CGraphicOps& ops);

    GR_Matrix2x3 getTransformMatrix() const override { return m_matrix; }
    GR_Point2d convertPoint(GR_Point2d const& point) const override { return m_matrix.Transform(point); }

    // The conversion from the referential whose matrix is given into the context's model space.
    void setupDeformationMatrix(VS_Matrix const& deformationMatrix);
    void convertDeformationReferential(CGraphicOps::DeformationRecord* current, GR_Deform::Deformation& out);

    // outline draws the triangles as lines in their own colours.
    void draw(GR_VectorDrawingObj* drawing, bool outline);
    void drawImage(GR_BitmapDrawingObj* drawing, bool outline);
    void drawCommon(DeformedDrawingShaderBuilder& builder, CachedData* data,
                    GR_Deform::Deformation& converted, GR_VectorDrawingObj* generated, bool outline);

private:
    CGraphicOps* m_ops;
    GR_Matrix2x3 m_matrix;
};

// Orders the triangles of a triangulation of model points (at rest or bent) as the engine's sortTriangles
// does, with the engine given or, when null, one bound to the context's bones; parallel follows when it has
// one entry a triangle. Nothing changes without bones on the context or without triangles.
void sortTrianglesTemplate(CGraphicOps& ops, GR_Delaunay::Triangulation& triangulation,
                           std::vector<GR_Delaunay::Triangle>& parallel, GR_Deform::Engine const* engine);

// Bracket one draw whose vertices the displacement technique moves.
void beginDeform(VS_Canvas* canvas, VS_CanvasTextureObj* texture, int rows);
void endDeform();
} // namespace GR_DeformedData
