#include "VS_CanvasObjBuilder.h"

#include "CanvasRendLogging.h"
#include "GR_Point2d.h"
#include "VS_CanvasObj.h"
#include "VS_MemoryRoom.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}

template <class T> std::uint32_t PackValue(T value)
{
    static_assert(sizeof(T) <= sizeof(std::uint32_t));
    std::uint32_t packed = 0;
    std::memcpy(&packed, &value, sizeof(T));
    return packed;
}

// The outcode of a transformed corner: 1 left, 2 right, 4 above, 8 below the normalised device square.
int Outcode(VS_Vector const& p)
{
    int code = 0;
    if (p.x < -1.0f)
        code |= 1;
    else if (p.x > 1.0f)
        code |= 2;
    if (p.y > 1.0f)
        code |= 4;
    else if (p.y < -1.0f)
        code |= 8;
    return code;
}
} // namespace

VS_CanvasObjBuilder::GraphicState::GraphicState(VS_CanvasObjBuilder& builder, bool matricesOnly)
    : m_matricesOnly(matricesOnly), m_model(Identity()), m_projection(Identity())
{
    builder.GetModelMatrix(m_model);
    builder.GetProjectionMatrix(m_projection);
    if (matricesOnly)
        return;
    m_depthModeEnabled = builder.IsDepthModeEnabled();
    m_depthClippingEnabled = builder.IsDepthClippingEnabled();
    m_transparency = builder.GetTransparency();
    m_depthTest = builder.GetDepthTest();
    m_smoothing = builder.GetSmoothing();
}

void VS_CanvasObjBuilder::GraphicState::Restore(VS_CanvasObjBuilder& builder) const
{
    builder.SetModelMatrix(m_model);
    builder.SetProjectionMatrix(m_projection);
    if (m_matricesOnly)
        return;
    builder.SetDepthMode(m_depthModeEnabled, m_depthClippingEnabled);
    builder.SetTransparency(m_transparency);
    builder.SetDepthTest(m_depthTest);
    builder.SetSmoothing(m_smoothing);
}

VS_CanvasObjBuilder::VS_CanvasObjBuilder()
{
    ClearCurrentArrays();
}

VS_CanvasObjBuilder::~VS_CanvasObjBuilder()
{
    delete m_currentObj;
}

bool VS_CanvasObjBuilder::Begin(bool colourPerVertex)
{
    if (m_currentObj)
    {
        qCDebug(lcCanvasRend) << "Error... nested canvas obj...";
        // The unfinished recording can reach nobody any more.
        delete m_currentObj;
    }
    m_currentObj = new VS_CanvasObj(colourPerVertex);
    m_openGroups.clear();
    ClearCurrentArrays();
    return true;
}

VS_CanvasObj* VS_CanvasObjBuilder::End()
{
    VS_CanvasObj* const object = m_currentObj;
    if (object)
        SaveVerticesIntoCanvasObj(object);
    m_currentObj = nullptr;
    m_openGroups.clear();
    return object;
}

void VS_CanvasObjBuilder::SaveVerticesIntoCanvasObj(VS_CanvasObj* object)
{
    // The arrays move into the object: a large recording is not copied once more at its end.
    object->m_vertices = std::move(m_vertices);
    object->m_colors = std::move(m_colors);
    object->m_indices = std::move(m_indices);
    object->m_texCoords = std::move(m_texCoords);
    object->m_texCoords1D = std::move(m_texCoords1D);
    object->m_textures = m_textures;
    ClearCurrentArrays();
}

void VS_CanvasObjBuilder::ClearCurrentArrays()
{
    m_vertices.clear();
    m_colors.clear();
    m_texCoords.clear();
    m_texCoords1D.clear();
    m_indices.clear();
    m_textures.clear();
    // Texture index 0 means no texture.
    m_textures.emplace_back();
    m_firstVertex = 0;
    m_firstColor = 0;
    m_firstTexCoord = 0;
    m_firstIndex = 0;
    m_firstTexture = 1;
}

bool VS_CanvasObjBuilder::ChangeColors(VS_CanvasObj* object, VS_ArrayType<VS_ColorRef>& refs)
{
    return object ? object->ChangeColors(refs, m_swapRB) : false;
}

void VS_CanvasObjBuilder::StartShapePrimitive(int kind)
{
    m_currentShape = kind;
    m_firstColor = static_cast<int>(m_colors.size());
    m_firstTexCoord = static_cast<int>(m_texCoords.size());
    m_firstTexture = static_cast<int>(m_textures.size());
    m_firstIndex = static_cast<int>(m_indices.size());
    if ((kind >= 28 && kind <= 34) || kind == 37 || kind == 38)
        m_firstVertex = static_cast<int>(m_vertices.size());
    else if (kind >= 23 && kind <= 26)
        // In a group, indices count from the group's first vertex through the group base.
        m_firstVertex = m_groupBase != 0 ? 0 : static_cast<int>(m_vertices.size());
}

void VS_CanvasObjBuilder::AddVertices(GR_Point2d const* points, int count)
{
    for (int i = 0; i < count; ++i)
        m_vertices.emplace_back(static_cast<float>(points[i].x), static_cast<float>(points[i].y), 0.0f);
}

void VS_CanvasObjBuilder::AddColor(VS_RGBA const& colour)
{
    m_currentColor = m_swapRB ? VS_RGBA(colour.b, colour.g, colour.r, colour.a) : colour;
    if (m_currentShape != 0)
        m_colors.push_back(m_currentColor);
}

void VS_CanvasObjBuilder::DrawPolylines(std::vector<VS_Vector>& vertices, std::vector<unsigned> const& firsts,
                                        std::vector<unsigned> const& counts)
{
    std::size_t const runs = std::min(firsts.size(), counts.size());
    if (m_currentObj || m_currentShape != 0)
    {
        for (std::size_t i = 0; i < runs; ++i)
        {
            BeginPolyline();
            for (unsigned k = 0; k < counts[i] && std::size_t(firsts[i]) + k < vertices.size(); ++k)
                AddVertice(vertices[firsts[i] + k]);
            EndObject();
        }
        return;
    }
    if (runs == 0 || vertices.empty())
        return;
    std::vector<unsigned> inside;
    std::vector<unsigned> sizes;
    for (std::size_t i = 0; i < runs; ++i)
    {
        // As the polyline alone would be: cut where the vertices end.
        if (firsts[i] >= vertices.size())
            continue;
        inside.push_back(firsts[i]);
        sizes.push_back(static_cast<unsigned>(std::min<std::size_t>(counts[i], vertices.size() - firsts[i])));
    }
    SetArray(vertices.data(), static_cast<unsigned long>(vertices.size()), m_currentColor);
    RenderVertexRuns(32, inside.data(), sizes.data(), static_cast<unsigned>(inside.size()));
    ClearArrays();
}

void VS_CanvasObjBuilder::AddTexture(VS_CanvasTextureObj const* texture)
{
    // The counted pointer holds textures as changeable objects; nothing here changes them.
    m_textures.emplace_back(const_cast<VS_CanvasTextureObj*>(texture));
}

void VS_CanvasObjBuilder::AddIndex(int i)
{
    m_indices.push_back(static_cast<unsigned long>(i + m_firstVertex + m_groupBase));
}

void VS_CanvasObjBuilder::ReserveVerticeSpace(int count)
{
    if (count <= 0)
        return;
    // Growing by what each shape asks for would copy the whole array at every shape of a large recording:
    // the room at least doubles.
    std::size_t const needed = m_vertices.size() + static_cast<std::size_t>(count);
    if (needed > m_vertices.capacity())
        VS_ReserveBacked(m_vertices, std::max(needed, 2 * m_vertices.capacity()) - m_vertices.size());
}

void VS_CanvasObjBuilder::ReserveRecordingSpace(std::size_t primitiveBytes, std::size_t colours)
{
    if (!m_currentObj)
        return;
    m_currentObj->ReservePrimitiveSpace(primitiveBytes);
    VS_ReserveBacked(m_colors, colours);
}

void VS_CanvasObjBuilder::EndObject()
{
    int const kind = m_currentShape;
    int colourCount = static_cast<int>(m_colors.size()) - m_firstColor;
    int const vertexCount = static_cast<int>(m_vertices.size()) - m_firstVertex;
    int const indexCount = static_cast<int>(m_indices.size()) - m_firstIndex;

    if (m_currentObj && m_currentObj->IsColorPerVertex())
    {
        while (colourCount < vertexCount)
        {
            m_colors.push_back(m_currentColor);
            ++colourCount;
        }
    }
    else if (colourCount <= 0)
    {
        m_colors.push_back(m_currentColor);
        colourCount = 1;
    }

    bool const hasTexture = static_cast<int>(m_textures.size()) > m_firstTexture;
    if (m_currentObj)
    {
        if (kind >= 23 && kind <= 26)
        {
            VS_CanvasObj::IndexedShapePrim p;
            p.kind = kind;
            p.indexCount = static_cast<std::uint32_t>(indexCount);
            p.firstIndex = static_cast<std::uint32_t>(m_firstIndex);
            p.firstColor = static_cast<std::uint32_t>(m_firstColor);
            p.colorCount = static_cast<std::uint32_t>(colourCount);
            m_currentObj->AddPrimitive(p);
        }
        else if (kind >= 28 && kind <= 33)
        {
            VS_CanvasObj::ShapePrim p;
            p.kind = kind;
            p.vertexCount = static_cast<std::uint32_t>(vertexCount);
            p.firstVertex = static_cast<std::uint32_t>(m_firstVertex);
            p.firstTexCoord = static_cast<std::uint32_t>(m_firstTexCoord);
            p.textureIndex = hasTexture ? static_cast<std::uint32_t>(m_firstTexture) : 0u;
            p.firstColor = static_cast<std::uint32_t>(m_firstColor);
            p.colorCount = static_cast<std::uint32_t>(colourCount);
            m_currentObj->AddPrimitive(p);
        }
        else if (kind == 34)
        {
            VS_CanvasObj::Point2ColorsPrim p;
            p.count = static_cast<std::uint32_t>(vertexCount);
            p.firstVertex = static_cast<std::uint32_t>(m_firstVertex);
            p.firstColor = static_cast<std::uint32_t>(m_firstColor);
            m_currentObj->AddPrimitive(p);
        }
        else if (kind == 37 || kind == 38)
        {
            VS_CanvasObj::PathPrim p;
            p.kind = kind;
            p.vertexCount = static_cast<std::uint32_t>(vertexCount);
            p.firstVertex = static_cast<std::uint32_t>(m_firstVertex);
            m_currentObj->AddPrimitive(p);
        }
    }
    else
    {
        VS_CanvasTextureObj const* texture =
            hasTexture ? m_textures[static_cast<std::size_t>(m_firstTexture)].get() : nullptr;
        VS_Vector* const vertices = m_vertices.empty() ? nullptr : m_vertices.data();
        VS_RGBA* const colours = m_colors.empty() ? nullptr : m_colors.data();
        if (m_colors.size() < 2)
            SetArray(vertices, static_cast<unsigned long>(m_vertices.size()), m_colors[0]);
        else
            SetArrays(vertices, colours);
        unsigned const vertexTotal = static_cast<unsigned>(m_vertices.size());
        if (kind >= 23 && kind <= 26)
            RenderIndexVertices(static_cast<unsigned>(kind), static_cast<unsigned>(indexCount),
                                m_indices.empty() ? nullptr : m_indices.data());
        else if ((kind >= 28 && kind <= 32) || kind == 37 || kind == 38)
            RenderVertices(static_cast<unsigned>(kind), vertexTotal, 0,
                           m_texCoords.empty() ? nullptr : m_texCoords.data(), texture);
        else if (kind == 33)
            Points(vertexTotal, static_cast<unsigned>(colourCount), vertices, colours);
        else if (kind == 34)
            Points2Colors(vertexTotal, vertices, colours);
        ClearArrays();
        ClearCurrentArrays();
    }
    m_currentShape = 0;
}

void VS_CanvasObjBuilder::BeginGroupOfIndexedPrimitives()
{
    if (m_inIndexedGroup)
        return;
    m_inIndexedGroup = true;
    m_groupBase = static_cast<int>(m_vertices.size());
}

void VS_CanvasObjBuilder::EndGroupOfIndexedPrimitives()
{
    if (!m_inIndexedGroup)
        return;
    m_inIndexedGroup = false;
    m_groupBase = 0;
}

bool VS_CanvasObjBuilder::BeginFlatObject(VS_Vector const& boxMin, VS_Vector const& boxMax, unsigned value,
                                          unsigned flags)
{
    if (m_currentObj)
    {
        VS_CanvasObj::BeginFlatObjectPrim p;
        p.boxMin = boxMin;
        p.boxMax = boxMax;
        p.value = value;
        p.flags = flags;
        m_openGroups.push_back(static_cast<unsigned>(m_currentObj->AddPrimitive(p)));
        return true;
    }
    if (flags & VS_CanvasObj::eNoVisibilityTest)
        return true;
    VS_Matrix const& m = *GetWorld2NormalizedDeviceMatrix();
    VS_Vector const corners[4] = {VS_Vector(boxMin.x, boxMin.y, 0.0f), VS_Vector(boxMin.x, boxMax.y, 0.0f),
                                  VS_Vector(boxMax.x, boxMin.y, 0.0f), VS_Vector(boxMax.x, boxMax.y, 0.0f)};
    int all = 0xF;
    for (VS_Vector const& corner : corners)
    {
        // A corner on the eye plane has no image: the box cannot be ruled out.
        if (m.TransformVectorWouldFail(corner))
            return true;
        int const code = Outcode(m.TransformVector(corner));
        if (code == 0)
            return true;
        all &= code;
    }
    return all == 0;
}

void VS_CanvasObjBuilder::EndFlatObject()
{
    if (!m_currentObj)
        return;
    VS_CanvasObj::ArgumentLessPrim end;
    end.kind = 2;
    std::size_t const endOffset = m_currentObj->AddPrimitive(end);
    if (m_openGroups.empty())
        return;
    std::size_t const start = m_openGroups.back();
    m_openGroups.pop_back();
    auto begin = m_currentObj->ReadPrimitive<VS_CanvasObj::BeginFlatObjectPrim>(start);
    begin.skipOffset = static_cast<std::uint32_t>(endOffset);
    m_currentObj->WritePrimitive(start, begin);
}

template <class T> void VS_CanvasObjBuilder::RecordMonadic(int kind, T value, unsigned mask)
{
    VS_CanvasObj::MonadicPrim p;
    p.kind = kind;
    p.value = PackValue(value);
    p.mask = mask;
    m_currentObj->AddPrimitive(p);
}

void VS_CanvasObjBuilder::RecordArgumentLess(int kind)
{
    VS_CanvasObj::ArgumentLessPrim p;
    p.kind = kind;
    m_currentObj->AddPrimitive(p);
}

void VS_CanvasObjBuilder::RecordMatrix(int kind, VS_Matrix const& m)
{
    VS_CanvasObj::MatrixPrim p;
    p.kind = kind;
    std::memcpy(p.m, m.m, sizeof(p.m));
    m_currentObj->AddPrimitive(p);
}

void VS_CanvasObjBuilder::SetTransparency(bool on)
{
    if (m_currentObj)
        RecordMonadic(12, on);
    else
        SetTransparencyImpl(on);
}

void VS_CanvasObjBuilder::SetDepthTest(DepthMode mode)
{
    if (m_currentObj)
        RecordMonadic(11, static_cast<std::int32_t>(mode));
    else
        SetDepthTestImpl(mode);
}

void VS_CanvasObjBuilder::SetBlendMode(BlendMode mode)
{
    if (m_currentObj)
        RecordMonadic(17, static_cast<std::int32_t>(mode));
    else
        SetBlendModeImpl(mode);
}

void VS_CanvasObjBuilder::SetSmoothing(bool on)
{
    if (m_currentObj)
        RecordMonadic(16, on);
    else
        SetSmoothingImpl(on);
}

void VS_CanvasObjBuilder::SetDepth(bool on)
{
    if (m_currentObj)
        RecordMonadic(13, on);
    else
        SetDepthImpl(on);
}

void VS_CanvasObjBuilder::SetLineWidth(float width)
{
    if (m_currentObj)
        RecordMonadic(14, width);
    else
        SetLineWidthImpl(width);
}

void VS_CanvasObjBuilder::SetPointSize(float size)
{
    if (m_currentObj)
        RecordMonadic(15, size);
    else
        SetPointSizeImpl(size);
}

void VS_CanvasObjBuilder::SetFillColor(VS_RGBA const& colour)
{
    if (m_currentObj)
        RecordMonadic(45, colour);
    else
        SetFillColorImpl(colour);
}

void VS_CanvasObjBuilder::SetStrokeColor(VS_RGBA const& colour)
{
    if (m_currentObj)
        RecordMonadic(46, colour);
    else
        SetStrokeColorImpl(colour);
}

void VS_CanvasObjBuilder::FillPath()
{
    if (m_currentObj)
        RecordArgumentLess(40);
    else
        FillPathImpl();
}

void VS_CanvasObjBuilder::StrokePath()
{
    if (m_currentObj)
        RecordArgumentLess(41);
    else
        StrokePathImpl();
}

void VS_CanvasObjBuilder::FillAndStrokePath()
{
    if (m_currentObj)
        RecordArgumentLess(42);
    else
        FillAndStrokePathImpl();
}

void VS_CanvasObjBuilder::AddEllipse(VS_Vector const& a, VS_Vector const& b)
{
    if (!m_currentObj)
    {
        AddEllipseImpl(a, b);
        return;
    }
    VS_CanvasObj::AddEllipsePrim p;
    p.first = a;
    p.second = b;
    m_currentObj->AddPrimitive(p);
}

void VS_CanvasObjBuilder::BeginClippingMask(bool invisible, unsigned passBits)
{
    if (m_currentObj)
        RecordMonadic(18, invisible, passBits);
    else
        BeginClippingMaskImpl(invisible);
}

void VS_CanvasObjBuilder::EndClippingMask(unsigned passBits)
{
    if (m_currentObj)
        RecordMonadic(21, false, passBits);
    else
        EndClippingMaskImpl();
}

void VS_CanvasObjBuilder::ClearClippingMask(VS_Vector const&, VS_Vector const&, unsigned passBits)
{
    if (m_currentObj)
        RecordMonadic(19, false, passBits);
    else
        ClearClippingMaskImpl();
}

void VS_CanvasObjBuilder::PopState()
{
    if (m_stateStack.empty())
        return;
    GraphicState const state = m_stateStack.back();
    m_stateStack.pop_back();
    state.Restore(*this);
}

void VS_CanvasObjBuilder::PushMatrix()
{
    if (m_currentObj)
        RecordArgumentLess(3);
    else
        m_stateStack.emplace_back(*this, true);
}

void VS_CanvasObjBuilder::PopMatrix()
{
    if (m_currentObj)
        RecordArgumentLess(4);
    else
        PopState();
}

void VS_CanvasObjBuilder::SaveGraphicState()
{
    if (m_currentObj)
        RecordArgumentLess(9);
    else
        m_stateStack.emplace_back(*this, false);
}

void VS_CanvasObjBuilder::RestoreGraphicState()
{
    if (m_currentObj)
        RecordArgumentLess(10);
    else
        PopState();
}

void VS_CanvasObjBuilder::AddModelMatrix(VS_Matrix const& m)
{
    if (m_currentObj)
    {
        RecordMatrix(5, m);
        return;
    }
    VS_Matrix current = Identity();
    GetModelMatrix(current);
    VS_Matrix product;
    product.MatrixMult(m, current);
    SetModelMatrixImpl(product);
}

void VS_CanvasObjBuilder::SetModelMatrix(VS_Matrix const& m)
{
    if (m_currentObj)
        RecordMatrix(6, m);
    else
        SetModelMatrixImpl(m);
}

void VS_CanvasObjBuilder::AddPostProjectionMatrix(VS_Matrix const& m)
{
    if (m_currentObj)
    {
        RecordMatrix(7, m);
        return;
    }
    VS_Matrix current = Identity();
    GetProjectionMatrix(current);
    VS_Matrix product;
    product.MatrixMult(current, m);
    SetProjectionMatrixImpl(product);
}

void VS_CanvasObjBuilder::SetProjectionMatrix(VS_Matrix const& m)
{
    if (m_currentObj)
        RecordMatrix(8, m);
    else
        SetProjectionMatrixImpl(m);
}

VS_Matrix* VS_CanvasObjBuilder::GetWorld2NormalizedDeviceMatrix()
{
    if (!m_world2DeviceValid)
    {
        VS_Matrix model = Identity();
        VS_Matrix projection = Identity();
        GetModelMatrix(model);
        GetProjectionMatrix(projection);
        m_world2Device.MatrixMult(model, projection);
        m_world2DeviceValid = true;
    }
    return &m_world2Device;
}

void VS_CanvasObjBuilder::BeginColorRef(VS_Vector const& boxMin, VS_Vector const& boxMax,
                                        VS_CanvasObjId const& id, VS_RGBA, VS_Matrix const& matrix,
                                        VS_Matrix const& textureMatrix, bool deformable,
                                        bool preparedForDeformation)
{
    if (!m_currentObj)
        return;
    VS_CanvasObj::BeginColorRefPrim p;
    p.boxMin = boxMin;
    p.boxMax = boxMax;
    p.canvasObjId = GetId(id);
    // The reference's colour is the one the following shape adds.
    p.colorIndex = static_cast<std::uint32_t>(m_colors.size());
    std::memcpy(p.matrix, matrix.m, sizeof(p.matrix));
    std::memcpy(p.textureMatrix, textureMatrix.m, sizeof(p.textureMatrix));
    p.deformable = deformable ? 1u : 0u;
    p.prepared = preparedForDeformation ? 1u : 0u;
    m_currentObj->AddPrimitive(p);
}

void VS_CanvasObjBuilder::EndColorRef()
{
    if (m_currentObj)
        RecordArgumentLess(36);
}

void VS_CanvasObjBuilder::AddBitmap(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* tiles)
{
    if (!m_currentObj)
        ClearCurrentArrays();
    AddBitmapImpl(bitmap, tiles);
}
