#include "GR_Color.h"

#include "CM_BaseColorObj.h"
#include "CPersistentStore.h"
#include "GR_Box2d.h"
#include "GR_Point2d.h"

#include <atomic>
#include <memory>

template <> unsigned short const CPersistentType<GR_Color>::s_id = 205;
static CPersistentType<GR_Color> s_colorType("GR_Color");

namespace
{
std::atomic<std::uint64_t> g_idEdits{0};
} // namespace

GR_Color::GR_Color() : m_id(CM_BuiltInColorId::kNoColor) {}

GR_Color::GR_Color(CM_ColorId_t const& id) : m_id(id) {}

GR_Color::GR_Color(CM_ColorId_t const& id, GR_Matrix2x3 const& placement)
    : m_id(id), m_matrix(placement), m_matrixSet(true)
{
}

GR_Color::GR_Color(CM_BaseColorObj const* colour)
    : m_id(colour ? colour->GetColorId() : CM_ColorId_t(CM_BuiltInColorId::kNoColor))
{
}

GR_Color::~GR_Color() = default;

UT_SharedPtr<GR_Color> GR_Color::CreateWith(CM_ColorId_t const& id)
{
    return UT_SharedPtr<GR_Color>(new GR_Color(id));
}

UT_SharedPtr<GR_Color> GR_Color::CreateWith(CM_ColorId_t const& id, GR_Matrix2x3 const& placement)
{
    return UT_SharedPtr<GR_Color>(new GR_Color(id, placement));
}

UT_SharedPtr<GR_Color> GR_Color::CopyMovedVersion(GR_Color const& colour, GR_Matrix2x3 const& move)
{
    UT_SharedPtr<GR_Color> copy(new GR_Color(colour));
    if (colour.IsMatrixInitialized())
        copy->SetMatrix(colour.GetMatrix() * move);
    return copy;
}

void GR_Color::SetColorID(CM_ColorId_t const& id)
{
    m_id = id;
    g_idEdits.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t GR_Color::GetIdEditCount()
{
    return g_idEdits.load(std::memory_order_relaxed);
}

void GR_Color::SetMatrix(GR_Matrix2x3 const& placement)
{
    m_matrix = placement;
    m_matrixSet = true;
}

void GR_Color::ClearMatrix()
{
    m_matrix = GR_Matrix2x3();
    m_matrixSet = false;
}

bool GR_Color::operator==(GR_Color const& other) const
{
    return m_id == other.m_id && m_matrixSet == other.m_matrixSet &&
           (!m_matrixSet || m_matrix == other.m_matrix);
}

GR_Matrix2x3 GR_Color::CalculateMatrixFrom2Point(GR_Point2d const& start, GR_Point2d const& end)
{
    // Scaling by |d| and turning by d's angle take the x axis to d itself and the y axis to d turned a
    // quarter counter-clockwise.
    GR_Vector2d const d = end - start;
    return GR_Matrix2x3(d, GR_Vector2d(-d.y, d.x), start);
}

GR_Matrix2x3 GR_Color::GetDefaultMatrix(GR_Box2d const& box, CM_ColorType const& type)
{
    double const w = box.GetWidth();
    double const h = box.GetHeight();
    if (type == eRadialGradient)
        return GR_Matrix2x3(GR_Vector2d(w / 2.0, 0.0), GR_Vector2d(0.0, h / 2.0), box.GetCenter());
    GR_Point2d const origin(box.GetMin().x, (box.GetMin().y + box.GetMax().y) / 2.0);
    return GR_Matrix2x3(GR_Vector2d(w, 0.0), GR_Vector2d(0.0, w), origin);
}

void GR_Color::Store(CPersistentStore& store) const
{
    store << m_id << m_matrixSet;
    if (m_matrixSet)
        store << m_matrix.m00 << m_matrix.m01 << m_matrix.m10 << m_matrix.m11 << m_matrix.tx << m_matrix.ty;
}

void GR_Color::Load(CPersistentStore& store)
{
    // A placeholder until read: a default id would take a fresh unique id (and read the clock) for nothing.
    CM_ColorId_t id(0);
    bool matrixSet = false;
    store >> id >> matrixSet;
    GR_Matrix2x3 matrix;
    if (matrixSet)
        store >> matrix.m00 >> matrix.m01 >> matrix.m10 >> matrix.m11 >> matrix.tx >> matrix.ty;
    m_id = id;
    m_matrix = matrix;
    m_matrixSet = matrixSet;
    g_idEdits.fetch_add(1, std::memory_order_relaxed);
}

void GR_Color::StoreShared(CPersistentStore& store, UT_SharedPtr<GR_Color> const& colour)
{
    store.StoreRegisteredObj(colour.get());
}

UT_SharedPtr<GR_Color> GR_Color::LoadShared(CPersistentStore& store)
{
    // The store's table only lists the colour; the shared pointer is what keeps it alive for the references
    // that follow in the stream.
    return UT_SharedPtr<GR_Color>(store.LoadRegisteredObjAs<GR_Color>());
}
