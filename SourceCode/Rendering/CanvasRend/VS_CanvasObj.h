#pragma once
// A recording of drawing calls: the vertex, colour, index and texture arrays of every shape drawn while it
// was recorded, and a compact stream of fixed-size primitives (shapes, state changes, matrix operations,
// groups, colour references) that refer to ranges of those arrays. Renderers record a layer, a brush preview
// or a grid once, register it with the canvas-object manager and replay it at every redraw. Groups carry the
// colour id they were drawn with, so a recording is recoloured in place when palette colours change.
//
// Every primitive starts with its kind (32 bits) and has the size s_primitiveSizeTable gives for the kind;
// all fields are 32 bits wide. Primitives are copied in and out of the byte stream, never addressed in
// place, so the stream may move while it grows.

#include "VS_CanvasObjId.h"
#include "VS_CanvasTypes.h"
#include "VS_Matrix.h"
#include "VS_Shader.h"
#include "VS_Vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class CGraphicOps;
class VS_Canvas;

class VS_CanvasObj : public VS_Shader, public VS_CanvasObjIdFriend
{
public:
    // Draw-flag bits: the passes a group or a clipping mask takes part in, and the colour-reference controls.
    enum DrawFlags : unsigned
    {
        ePassMask = 0xF,
        eShaderFill = 0x10,
        eNoVisibilityTest = 0x20,
        eDeformable = 0x40,
        eHardwarePath = 0x80,
        eStencilPath = 0x100
    };

    // Layouts of the primitives, kind first.
    struct BeginFlatObjectPrim
    {
        std::int32_t kind = 1;
        VS_Vector boxMin;
        VS_Vector boxMax;
        std::uint32_t value = 0;
        std::uint32_t flags = 0;
        std::uint32_t skipOffset = 0;
    };
    struct ArgumentLessPrim
    {
        std::int32_t kind = 0;
    };
    struct MatrixPrim
    {
        std::int32_t kind = 0;
        float m[16] = {};
    };
    // The value's bytes in the first field (a bool in its first byte), the mask (pass bits) in the second.
    struct MonadicPrim
    {
        std::int32_t kind = 0;
        std::uint32_t value = 0;
        std::uint32_t mask = 255;
    };
    struct CanvasObjRefPrim
    {
        std::int32_t kind = 20;
        std::int32_t id = 0;
        VS_Vector boxMin;
        VS_Vector boxMax;
    };
    struct IndexedShapePrim
    {
        std::int32_t kind = 23;
        std::uint32_t indexCount = 0;
        std::uint32_t firstIndex = 0;
        std::uint32_t firstColor = 0;
        std::uint32_t colorCount = 0;
        std::uint32_t unused1 = 0;
        std::uint32_t unused2 = 0;
    };
    struct ShapePrim
    {
        std::int32_t kind = 28;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstVertex = 0;
        std::uint32_t firstTexCoord = 0;
        std::uint32_t textureIndex = 0;
        std::uint32_t firstColor = 0;
        std::uint32_t colorCount = 0;
    };
    struct Point2ColorsPrim
    {
        std::int32_t kind = 34;
        std::uint32_t count = 0;
        std::uint32_t firstVertex = 0;
        std::uint32_t firstColor = 0;
    };
    struct BeginColorRefPrim
    {
        std::int32_t kind = 35;
        VS_Vector boxMin;
        VS_Vector boxMax;
        std::int32_t canvasObjId = 0;
        std::uint32_t colorIndex = 0;
        float matrix[16] = {};
        float textureMatrix[16] = {};
        std::uint32_t deformable = 0;
        std::uint32_t prepared = 0;
    };
    struct PathPrim
    {
        std::int32_t kind = 37;
        std::uint32_t vertexCount = 0;
        std::uint32_t firstVertex = 0;
    };
    struct AddEllipsePrim
    {
        std::int32_t kind = 39;
        VS_Vector first;
        VS_Vector second;
    };

    static int const s_primitiveSizeTable[47];
    // Diagnostic switches: shape drawing during replay, and a line printed per replay.
    static bool s_renderShape;
    static bool s_renderIndexedShape;
    static bool s_printCount;
    // Whether replays hand untextured shapes in a row to a back end that draws runs as runs (tests compare
    // the pictures with and without).
    static bool s_drawShapeRuns;

    explicit VS_CanvasObj(bool colourPerVertex);
    ~VS_CanvasObj() override;

    // Appends a primitive; answers its byte offset in the stream.
    template <class T> std::size_t AddPrimitive(T const& primitive);
    // Room for that many more bytes of primitives, so that a recorder that knows what comes allocates once.
    void ReservePrimitiveSpace(std::size_t bytes);
    // A copy of the primitive at a byte offset.
    template <class T> T ReadPrimitive(std::size_t offset) const;
    template <class T> void WritePrimitive(std::size_t offset, T const& primitive);
    std::size_t PrimitiveEnd() const { return m_stream.size(); }
    // The offset of the primitive after the one at offset; the end for an unknown kind.
    std::size_t NextPrimitive(std::size_t offset) const;
    int KindAt(std::size_t offset) const;

    void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool cull, VS_Vector const& boxMin,
              VS_Vector const& boxMax, unsigned flags) override;
    int UsedMemory() const override;
    void SetDirty(bool dirty) override;

    bool ChangeColors(VS_ArrayType<VS_ColorRef>& refs, bool swapRB);
    bool CheckForChangeInDeformableColorFlag(VS_ArrayType<VS_ColorRef>& refs);
    bool BoxOverlapShape(int first, int count, VS_Vector const& boxMin, VS_Vector const& boxMax) const;
    std::vector<VS_TexturePtr> GetTextureMap() const { return m_textures; }
    void setupFakeTextureCoords();

    // The values of the groups that a replay on the canvas may run, when the canvas confines its replays to a
    // part of it (its cull rectangle) and this recording lets them skip groups by their recorded boxes: then
    // true, with each such value once and in increasing order in values (groups a replay runs whatever the
    // box, those without a box or without an end, among them). False, values empty, when a replay may run
    // every group. Found in a grid of the groups' boxes kept while the recording stays: a picking pass
    // confined to a pixel numbers the few groups near it, not every group of a large layer.
    bool GroupValuesDrawnOn(VS_Canvas& canvas, std::vector<std::uint32_t>& values) const;

    bool IsColorPerVertex() const { return m_colorPerVertex; }
    std::vector<unsigned char> const& GetStream() const { return m_stream; }

    VS_ArrayType<VS_Vector> m_vertices;
    VS_ArrayType<VS_Vector> m_deformedVertices;
    VS_ArrayType<VS_RGBA> m_colors;
    VS_ArrayType<unsigned long> m_indices;
    VS_ArrayType<VS_TextureCoord> m_texCoords;
    VS_ArrayType<float> m_texCoords1D;
    std::vector<VS_TexturePtr> m_textures;
    VS_ArrayType<VS_TextureCoord> m_fakeTexCoords;
    VS_ArrayType<VS_Vector> m_deformationInfo;

private:
    // Calls visit(offset, kind) for each primitive inside the group that starts at groupOffset, nested groups
    // included; answers the offset after the group's end.
    template <class Visit> std::size_t WalkGroup(std::size_t groupOffset, Visit visit) const;
    void Bind(VS_Canvas& canvas, VS_RGBA* colours) const;

    // Shapes of one kind met in a row and not drawn yet, and the colour the canvas was last given while
    // nothing but shapes ran.
    struct ShapeRun
    {
        unsigned kind = 0;
        bool indexed = false;
        bool knowsColour = false;
        VS_RGBA colour;
        std::vector<unsigned> firsts;
        std::vector<unsigned> counts;
        std::vector<unsigned long const*> indices;
    };
    // What a replay carries from primitive to primitive: Draw's arguments, the canvas and the colours of this
    // replay (the recorded ones, or their transformed copy).
    struct Replay
    {
        CGraphicOps& ops;
        VS_Canvas& canvas;
        VS_ColorTransform* transform;
        bool cull;
        VS_Vector const& boxMin;
        VS_Vector const& boxMax;
        unsigned flags;
        VS_RGBA* colours;
        std::size_t colourCount;
        // The cull box is the canvas's partial redraw: shapes without vertex bounds are drawn all the same.
        bool partial = false;
        // For a partial redraw: the groups of the grid that meet the cull box, by their index there.
        std::vector<std::uint32_t> const* meeting = nullptr;
        // Null when the canvas draws shape by shape.
        ShapeRun* run = nullptr;
    };
    // Draws the shapes held back; keepColour: only shapes ran since the colour was set, so it still holds.
    void FlushShapeRun(Replay const& replay, bool keepColour) const;
    // Sets the colour of a shape unless the canvas holds it already, drawing what is held back first.
    void SetShapeColour(Replay const& replay, VS_RGBA colour) const;
    void HoldShape(Replay const& replay, unsigned kind, bool indexed, unsigned first, unsigned count,
                   unsigned long const* indices) const;
    // The colour pass: the colours a replay draws with, transformed into transformed when there is a
    // transform; by group where the transform needs each group's reference.
    VS_RGBA* ReplayColours(VS_Canvas const& canvas, VS_ColorTransform* transform,
                           std::vector<VS_RGBA>& transformed) const;
    void TransformAllColours(VS_ColorTransform& transform, bool swapRB,
                             std::vector<VS_RGBA>& transformed) const;
    void TransformColoursByGroup(VS_ColorTransform& transform, std::vector<VS_RGBA>& transformed) const;
    // Binds the arrays and the hardware shaders' extra arrays; answers whether the latter are in use.
    bool BeginReplay(Replay const& replay);
    void EndReplay(VS_Canvas& canvas, bool hardware);
    // The primitive interpreter: runs the stream; answers the number of primitives run.
    int RunPrimitives(Replay const& replay);
    // Answers where the replay goes on: after the group's end when the group is skipped.
    std::size_t EnterGroup(Replay const& replay, std::size_t pos, std::size_t next) const;
    // Matrices, graphic states, state values and the path operations without operands.
    void RunStatePrimitive(VS_Canvas& canvas, std::size_t pos, int kind) const;
    void RunClippingMask(Replay const& replay, std::size_t pos, int kind) const;
    void DrawReference(Replay const& replay, std::size_t pos) const;
    void DrawIndexedShape(Replay const& replay, std::size_t pos, int kind) const;
    void DrawShape(Replay const& replay, std::size_t pos, int kind) const;
    void DrawPoints2Colors(Replay const& replay, std::size_t pos) const;
    void BeginColourReference(Replay const& replay, std::size_t pos);
    void DrawPath(Replay const& replay, std::size_t pos, int kind) const;
    void SetPathColour(Replay const& replay, std::size_t pos, int kind) const;

    // Where recolouring puts colours, found by one walk of the stream at the first recolouring after the
    // stream changed (recording stays as cheap as it was), so that every recolouring after it touches these
    // short lists and the colours instead of walking the whole stream. Every group, in stream
    // order, with the range of its places; a nested group's places lie inside its parent's range, and groups
    // in a row at the top with one id and nothing between them are one entry (a stroke group is recorded as
    // one group per stroke). The places in stream order.
    struct ColourGroup
    {
        std::uint32_t id = 0;
        std::uint32_t firstPlace = 0;
        // Until the group's end is appended, the places run to the end of the list.
        std::uint32_t endPlace = UINT32_MAX;
    };
    // The kind in the top two bits of b: colours [a, a + b) of shapes (each one's range clipped to the
    // colours there are); the colour reference primitive at offset a, its colour index and fields as set in
    // m_colourRefs[b]; the fill or stroke colour primitive at offset a.
    struct ColourPlace
    {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
    };
    static constexpr std::uint32_t kPlaceColours = 0u << 30;
    static constexpr std::uint32_t kPlaceReference = 1u << 30;
    static constexpr std::uint32_t kPlaceMonadic = 2u << 30;
    static constexpr std::uint32_t kPlaceKind = 3u << 30;
    struct ColourReference
    {
        std::uint32_t colorIndex = 0;
        std::int32_t canvasObjId = 0;
        std::uint32_t deformable = 0;
    };
    // Takes the primitive at offset into the places, as a walk of the stream finds it.
    void NoteAt(std::size_t offset);
    void NoteGroupBegin(std::uint32_t id);
    void NoteGroupEnd();
    void NoteColours(std::uint32_t first, std::uint32_t count)
    {
        // Shapes in a row usually take the colours in a row: one range for all of them.
        if (count > 0 && m_colourPlaces.size() > m_mergeFloor)
        {
            ColourPlace& last = m_colourPlaces.back();
            if ((last.b & kPlaceKind) == kPlaceColours && std::uint64_t(last.a) + last.b == first &&
                std::uint64_t(last.b) + count < kPlaceReference)
            {
                last.b += count;
                m_lastGroupContinues = false;
                return;
            }
        }
        AddColours(first, count);
    }
    void AddColours(std::uint32_t first, std::uint32_t count);
    void AddPlace(std::uint32_t a, std::uint32_t b);
    // The places found by walking the stream.
    void IndexColours();
    void ClearColourIndex();

    bool m_colorPerVertex;
    std::vector<unsigned char> m_stream;
    mutable int m_usedMemory = 0;
    std::vector<ColourGroup> m_colourGroups;
    std::vector<ColourPlace> m_colourPlaces;
    std::vector<ColourReference> m_colourRefs;
    std::vector<std::uint32_t> m_openColourGroups;
    // Colour ranges merge only within one group and never across a nested group's start or end.
    std::size_t m_mergeFloor = 0;
    // The last group entry ended at the top, nothing after it: the next group of its id continues it.
    bool m_lastGroupContinues = false;
    // Whether the places are those of the stream as it is.
    bool m_colourIndexValid = false;
    // Whether a partial redraw may skip shapes by their vertices: no matrix of the stream moves them away
    // from the canvas's matrices and no line or point reaches farther than the canvas allows for; -1 while
    // not known for the stream as it is.
    mutable int m_partialCullSafe = -1;
    bool PartialCullSafe() const;

    // The groups' boxes as a replay tests them, in a grid of cells each listing the boxes that reach it;
    // made at the first question after the stream changed.
    struct GroupGrid;
    mutable std::unique_ptr<GroupGrid> m_groupGrid;
    mutable bool m_groupGridValid = false;
    void BuildGroupGrid() const;
    // The grid's groups whose boxes meet the box, by their index in the grid, in stream order.
    void MeetingGroups(VS_Vector const& low, VS_Vector const& high,
                       std::vector<std::uint32_t>& meeting) const;
    // Where a replay goes on from the group at pos: past it and the groups after it in its run up to the next
    // one that meets the cull box, when it does not meet it itself; pos otherwise.
    std::size_t SkipOutsideRun(Replay const& replay, std::size_t pos) const;
};

template <class T> std::size_t VS_CanvasObj::AddPrimitive(T const& primitive)
{
    static_assert(sizeof(T) % 4 == 0, "primitives are made of 32-bit fields");
    std::size_t const offset = m_stream.size();
    // The stream doubles from 512 bytes, so recording allocates rarely.
    if (offset + sizeof(T) >= m_stream.capacity())
        m_stream.reserve(m_stream.capacity() == 0 ? 512 : m_stream.capacity() * 2);
    m_stream.resize(offset + sizeof(T), 0);
    std::memcpy(m_stream.data() + offset, &primitive, sizeof(T));
    m_colourIndexValid = false;
    m_partialCullSafe = -1;
    m_groupGridValid = false;
    return offset;
}

template <class T> T VS_CanvasObj::ReadPrimitive(std::size_t offset) const
{
    T primitive;
    if (offset + sizeof(T) <= m_stream.size())
        std::memcpy(&primitive, m_stream.data() + offset, sizeof(T));
    return primitive;
}

template <class T> void VS_CanvasObj::WritePrimitive(std::size_t offset, T const& primitive)
{
    if (offset + sizeof(T) > m_stream.size())
        return;
    // The colour places are found again before the next recolouring.
    m_colourIndexValid = false;
    m_partialCullSafe = -1;
    m_groupGridValid = false;
    std::memcpy(m_stream.data() + offset, &primitive, sizeof(T));
}
