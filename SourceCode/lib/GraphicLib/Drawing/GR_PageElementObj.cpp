#include "GR_PageElementObj.h"

#include "CGraphicOps.h"
#include "CM_ColorId.h"
#include "CPersistentStore.h"
#include "DB_StoreTemplates.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "VS_CanvasObjRegisterIntrf.h"

template <> unsigned short const CPersistentType<GR_PageElementObj>::s_id = 207;
static CPersistentType<GR_PageElementObj> s_type("GR_PageElementObj");

namespace
{

GR_Box2d DefaultBox()
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(0.0, 0.0));
    box.AddClosed(GR_Point2d(GR_PageElementObj::kDefaultSize, GR_PageElementObj::kDefaultSize));
    return box;
}

// A drawing of one layer holding a stroke per path; null without paths.
std::unique_ptr<GR_VectorDrawingObj> DrawingOf(std::vector<GR_BezierPath2d> const& paths, GR_StrokeData& data)
{
    if (paths.empty())
        return nullptr;
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    GR_Layer* layer = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);
    for (GR_BezierPath2d const& path : paths)
    {
        data.SetPath(path);
        GR_LayerFriend::InsertInLayer(layer, data);
    }
    return drawing;
}

// Scales the unit square to the box's size and moves it onto the box.
GR_Matrix2x3 UnitSquareOnto(GR_Box2d const& box)
{
    return GR_Matrix2x3(box.GetWidth(), 0.0, 0.0, box.GetHeight(), box.GetMin().x, box.GetMin().y);
}

} // namespace

GR_PageElementObj::GR_PageElementObj() : m_canvasId(VS_CanvasObjIdFriend::GetUniqueId())
{
    m_matrix = UnitSquareOnto(DefaultBox());
}

GR_PageElementObj::GR_PageElementObj(GR_VectorDrawingObj* drawing)
    : m_drawing(drawing), m_canvasId(VS_CanvasObjIdFriend::GetUniqueId())
{
    GR_Box2d const box = m_drawing ? m_drawing->GetBox() : GR_Box2d();
    // A drawing reduced to a point or a line gives no frame to put a panel on.
    bool const usable = !box.IsEmpty() && box.GetWidth() > 0.0 && box.GetHeight() > 0.0;
    m_matrix = UnitSquareOnto(usable ? box : DefaultBox());
}

GR_PageElementObj::~GR_PageElementObj()
{
    DestroyCanvasObjects();
}

GR_PageElementObj* GR_PageElementObj::Dupliate() const
{
    auto copy = std::make_unique<GR_PageElementObj>();
    copy->SetStyleID(GetStyleID(), false);
    copy->m_penStyle = m_penStyle;
    copy->m_matrix = m_matrix;
    if (m_drawing)
    {
        GR_VectorDrawingObj* drawing = nullptr;
        DB_CopyObject<GR_VectorDrawingObj>(m_drawing.get(), drawing, nullptr, AS_DopeSheetId());
        copy->m_drawing.reset(drawing);
    }
    return copy.release();
}

bool GR_PageElementObj::SetOwner(GR_PageObj* page, bool add)
{
    if (page && add && !page->AddPageElement(this, true))
    {
        m_owner = nullptr;
        return false;
    }
    m_owner = page;
    return true;
}

void GR_PageElementObj::SetDrawing(GR_VectorDrawingObj* drawing)
{
    if (drawing != m_drawing.get())
        m_drawing.reset(drawing);
}

void GR_PageElementObj::SetPenStyle(GR_PageElmPenStyle const& pen)
{
    m_penStyle = pen;
    m_dirty = true;
}

void GR_PageElementObj::SetMatrix(GR_Matrix2x3 const& matrix)
{
    m_matrix = matrix;
    m_dirty = true;
    DestroyCanvasObjects();
}

void GR_PageElementObj::SetBBox(GR_Box2d const& box)
{
    if (box.IsEmpty())
        return;
    SetMatrix(UnitSquareOnto(box));
}

void GR_PageElementObj::AddTransformation(GR_Matrix2x3 const& matrix, bool markModified)
{
    SetMatrix(m_matrix * matrix);
    if (markModified && m_drawing)
        m_drawing->UpdateModificationFlags();
}

void GR_PageElementObj::GetFrameContour(std::vector<GR_BezierPath2d>& paths) const
{
    paths.clear();
    GR_PageElementStyle const* style = GetStyle();
    if (style)
        paths = style->GetFrameCountour();
    else
        paths.push_back(GR_PageElementStyle::GetUnitSquare());
    for (GR_BezierPath2d& path : paths)
        path *= m_matrix;
}

GR_Box2d GR_PageElementObj::GetWorldBBox() const
{
    std::vector<GR_BezierPath2d> paths;
    GetFrameContour(paths);
    GR_Box2d box;
    for (GR_BezierPath2d const& path : paths)
        if (!path.IsEmpty())
            box.Add(path.GetBox());
    return box;
}

GR_Box2d GR_PageElementObj::GetDeviceBBox(CGraphicOps const& ops) const
{
    GR_Box2d device;
    GR_Box2d const world = GetWorldBBox();
    if (!world.IsEmpty())
        ops.ModelToDevice(world, device);
    return device;
}

bool GR_PageElementObj::IsIntersecting(GR_Point2d const& point, double tolerance) const
{
    std::vector<GR_BezierPath2d> paths;
    GetFrameContour(paths);
    double const reach = tolerance > 0.0 ? tolerance * tolerance : 0.0;
    for (GR_BezierPath2d const& path : paths)
    {
        if (path.IsContaining(point, GR_Constants::EvenOdd))
            return true;
        double bestSq = reach;
        double parameter = 0.0;
        if (reach > 0.0 && path.GetClosestPoint(point, bestSq, parameter))
            return true;
    }
    return false;
}

bool GR_PageElementObj::IsIntersecting(GR_BezierPath2d const& path) const
{
    if (path.IsEmpty())
        return false;
    std::vector<GR_BezierPath2d> paths;
    GetFrameContour(paths);
    for (GR_BezierPath2d const& frame : paths)
    {
        if (frame.IsEmpty() || !frame.GetBox().IsIntersecting(path.GetBox()))
            continue;
        if (path.IsContaining(frame.GetFromPoint(), GR_Constants::EvenOdd) ||
            frame.IsContaining(path.GetFromPoint(), GR_Constants::EvenOdd) ||
            frame.IsIntersecting(path, true))
            return true;
    }
    return false;
}

GR_VectorDrawingObj* GR_PageElementObj::GetBackground(CGraphicOps& /*ops*/) const
{
    BuildGeneratedDrawings();
    return m_background.get();
}

GR_VectorDrawingObj* GR_PageElementObj::GetBorder(CGraphicOps& /*ops*/) const
{
    BuildGeneratedDrawings();
    return m_border.get();
}

void GR_PageElementObj::BuildGeneratedDrawings() const
{
    if (!m_dirty)
        return;
    m_background.reset();
    m_border.reset();
    std::vector<GR_BezierPath2d> paths;
    GetFrameContour(paths);
    GR_PageElementStyle const* style = GetStyle();
    bool const filled = style ? style->GetBackgroundColor().a != 0 : true;
    if (filled)
    {
        // Undrawn lines painted the same on both sides: the region inside the frame takes the colour whatever
        // the paths' direction, and the renderer replaces the colour by the style's own.
        GR_StrokeData inside;
        inside.SetLineStyle(
            GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(CM_BuiltInColorId::kDefault), 0.0f, true));
        UT_SharedPtr<GR_Color> const colour = GR_Color::CreateWith(CM_ColorId_t(CM_BuiltInColorId::kDefault));
        inside.SetColor(GR_StrokeData::FirstSide, colour);
        inside.SetColor(GR_StrokeData::SecondSide, colour);
        m_background = DrawingOf(paths, inside);
    }
    if (m_penStyle.GetLineWidth() > 0)
    {
        // Line thickness is a half-width.
        GR_StrokeData outline;
        outline.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, m_penStyle.GetColorID(),
                                          static_cast<float>(m_penStyle.GetLineWidth()) / 2.0f, true));
        m_border = DrawingOf(paths, outline);
    }
    m_dirty = false;
}

void GR_PageElementObj::DestroyCanvasObjects() const
{
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
}

void GR_PageElementObj::Store(CPersistentStore& store) const
{
    store << m_id << GetStyleID();
    store.StoreObject(&m_penStyle);
    store << m_matrix.m00 << m_matrix.m01 << m_matrix.m10 << m_matrix.m11 << m_matrix.tx << m_matrix.ty;
    store << (m_drawing != nullptr);
    if (m_drawing)
        store.StoreObject(m_drawing.get());
}

void GR_PageElementObj::Load(CPersistentStore& store)
{
    UT_Id id(-1);
    UT_Id style(-1);
    store >> id >> style;
    GR_PageElmPenStyle pen;
    store.LoadObject(&pen);
    double m[6] = {};
    for (double& value : m)
        value = store.ReadFinite();
    bool hasDrawing = false;
    store >> hasDrawing;
    std::unique_ptr<GR_VectorDrawingObj> drawing;
    if (hasDrawing)
    {
        drawing = std::make_unique<GR_VectorDrawingObj>();
        store.LoadObject(drawing.get());
    }
    m_id = id;
    SetStyleID(style, false);
    m_penStyle = pen;
    m_drawing = std::move(drawing);
    SetMatrix(GR_Matrix2x3(m[0], m[1], m[2], m[3], m[4], m[5]));
}
