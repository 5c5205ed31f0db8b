#include "CGraphicOps.h"

#include "CGraphicOpsInteractIntrf.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_PaletteList.h"
#include "GR_PickingColorTransform.h"
#include "GraphicOpsAbstrFactory.h"
#include "UT_Point.h"
#include "VU_Utils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Both coordinates of the diagonal unit vector: lengths measured along it favour neither axis.
constexpr double kHalfSqrt2 = 0.7071067811865475;
// Curves are flattened a little finer than the pixel length of a model unit, but never coarser than this.
constexpr double kDiscretizationFactor = 1.25;
constexpr double kMaxDiscretizationScale = 4.0;

VS_Matrix ToVSMatrix(GR_Matrix2x3 const& t)
{
    VS_Matrix m;
    m.IdentityMatrix();
    m.m[0] = static_cast<float>(t.m00);
    m.m[1] = static_cast<float>(t.m01);
    m.m[4] = static_cast<float>(t.m10);
    m.m[5] = static_cast<float>(t.m11);
    m.m[12] = static_cast<float>(t.tx);
    m.m[13] = static_cast<float>(t.ty);
    return m;
}

// The affine 2D part of a matrix: how it moves the plane z = 0, perspective left out.
GR_Matrix2x3 AffinePart(VS_Matrix const& m)
{
    return GR_Matrix2x3(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

// The image of the point (x, y, 0) minus the image of the origin, worked out in double precision: in single
// precision the subtraction of two images far from the origin (a window's pixel offsets) would swamp small
// vectors, and lengths far out of zoom would be noise. Zero when either image lies at infinity.
GR_Vector2d ImageOfVector(VS_Matrix const& m, double x, double y)
{
    double const w0 = m.m[15];
    double const w1 = x * m.m[3] + y * m.m[7] + m.m[15];
    if (w0 == 0.0 || w1 == 0.0)
        return GR_Vector2d();
    double const x0 = m.m[12] / w0;
    double const y0 = m.m[13] / w0;
    double const x1 = (x * m.m[0] + y * m.m[4] + m.m[12]) / w1;
    double const y1 = (x * m.m[1] + y * m.m[5] + m.m[13]) / w1;
    return GR_Vector2d(x1 - x0, y1 - y0);
}

// The device length of the diagonal unit vector through a matrix, as a float.
float UnitLength(VS_Matrix const& m)
{
    return static_cast<float>(ImageOfVector(m, kHalfSqrt2, kHalfSqrt2).GetLength());
}

// The plane z = 0 seen through a matrix is a 3 x 3 homography: (x, y, 1) H = (X, Y, W). Its inverse takes a
// device point back to the plane, exactly even under a perspective projection. False when the plane is seen
// edge-on (singular) or the point lies at infinity.
bool UnprojectToPlane(VS_Matrix const& m, double u, double v, GR_Point2d& out)
{
    double const h[3][3] = {{m.m[0], m.m[1], m.m[3]}, {m.m[4], m.m[5], m.m[7]}, {m.m[12], m.m[13], m.m[15]}};
    double const c00 = h[1][1] * h[2][2] - h[1][2] * h[2][1];
    double const c01 = h[0][2] * h[2][1] - h[0][1] * h[2][2];
    double const c02 = h[0][1] * h[1][2] - h[0][2] * h[1][1];
    double const c10 = h[1][2] * h[2][0] - h[1][0] * h[2][2];
    double const c11 = h[0][0] * h[2][2] - h[0][2] * h[2][0];
    double const c12 = h[0][2] * h[1][0] - h[0][0] * h[1][2];
    double const c20 = h[1][0] * h[2][1] - h[1][1] * h[2][0];
    double const c21 = h[0][1] * h[2][0] - h[0][0] * h[2][1];
    double const c22 = h[0][0] * h[1][1] - h[0][1] * h[1][0];
    double const det = h[0][0] * c00 + h[0][1] * c10 + h[0][2] * c20;
    out = GR_Point2d();
    if (det == 0.0 || !std::isfinite(det))
        return false;
    // (u, v, 1) times the adjugate; the determinant cancels in the divide.
    double const x = u * c00 + v * c10 + c20;
    double const y = u * c01 + v * c11 + c21;
    double const w = u * c02 + v * c12 + c22;
    if (w == 0.0 || !std::isfinite(x / w) || !std::isfinite(y / w))
        return false;
    out = GR_Point2d(x / w, y / w);
    return true;
}

int RoundToPixel(double value)
{
    if (std::isnan(value))
        return 0;
    double const rounded = std::floor(value + 0.5);
    return static_cast<int>(std::clamp(rounded, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}
} // namespace

CGraphicOps::CGraphicOps() : m_model(Identity()), m_view(Identity()), m_projection(Identity())
{
    if (GraphicOpsAbstrFactory* factory = GraphicOpsAbstrFactory::m_instance)
        m_rendPart = factory->CreateGraphicOpsRend(this);
}

CGraphicOps::CGraphicOps(CGraphicOps const& other)
    : m_pickMode(other.m_pickMode), m_objectKind(other.m_objectKind), m_drawingMode(other.m_drawingMode),
      m_flatten(other.m_flatten), m_effectFlatten(other.m_effectFlatten), m_shadow(other.m_shadow),
      m_outline(other.m_outline), m_reverseOrder(other.m_reverseOrder),
      m_texturedFills(other.m_texturedFills), m_deformation(other.m_deformation),
      m_deformationCache(other.m_deformationCache), m_drawingInterface(other.m_drawingInterface),
      m_windowCoord(other.m_windowCoord), m_model(other.m_model), m_view(other.m_view),
      m_projection(other.m_projection), m_derived(other.m_derived), m_palettes(other.m_palettes),
      m_sceneId(other.m_sceneId), m_defaultTransform(other.m_defaultTransform),
      m_colorTransform(other.IsDefaultColorTransform() ? &m_defaultTransform : other.m_colorTransform)
{
    if (GraphicOpsAbstrFactory* factory = GraphicOpsAbstrFactory::m_instance)
    {
        m_rendPart = other.m_rendPart ? factory->CopyGraphicOpsRend(this, other.m_rendPart)
                                      : factory->CreateGraphicOpsRend(this);
    }
}

CGraphicOps& CGraphicOps::operator=(CGraphicOps const& other)
{
    if (this == &other)
        return *this;
    m_pickMode = other.m_pickMode;
    m_objectKind = other.m_objectKind;
    m_drawingMode = other.m_drawingMode;
    m_flatten = other.m_flatten;
    m_effectFlatten = other.m_effectFlatten;
    m_shadow = other.m_shadow;
    m_outline = other.m_outline;
    m_reverseOrder = other.m_reverseOrder;
    m_texturedFills = other.m_texturedFills;
    m_deformation = other.m_deformation;
    m_deformationCache = other.m_deformationCache;
    m_drawingInterface = other.m_drawingInterface;
    m_windowCoord = other.m_windowCoord;
    m_model = other.m_model;
    m_view = other.m_view;
    m_projection = other.m_projection;
    m_derived = other.m_derived;
    m_palettes = other.m_palettes;
    m_sceneId = other.m_sceneId;
    m_defaultTransform = other.m_defaultTransform;
    m_colorTransform = other.IsDefaultColorTransform() ? &m_defaultTransform : other.m_colorTransform;
    GraphicOpsAbstrFactory* factory = GraphicOpsAbstrFactory::m_instance;
    if (factory && m_rendPart && other.m_rendPart)
    {
        factory->CopyGraphicOpsRendValues(m_rendPart, other.m_rendPart);
        m_rendPart->SetOwner(this);
    }
    return *this;
}

CGraphicOps::~CGraphicOps()
{
    // A part outliving its factory (contexts destroyed after the factory at exit) is left to the process end
    // rather than freed through a factory that is gone.
    if (GraphicOpsAbstrFactory* factory = GraphicOpsAbstrFactory::m_instance)
        factory->DeleteGraphicOpsRend(m_rendPart);
}

void CGraphicOps::SetWindowCoord(UT_Rect const& window)
{
    m_windowCoord = window;
    MatricesChanged();
}

void CGraphicOps::SetModelMatrix(VS_Matrix const& m)
{
    m_model = m;
    MatricesChanged();
    if (m_rendPart)
        m_rendPart->SetModelMatrix(m_model);
}

void CGraphicOps::TransformModel(GR_Matrix2x3 const& transform)
{
    SetModelMatrix(ToVSMatrix(transform) * m_model);
}

void CGraphicOps::SetViewMatrix(VS_Matrix const& m)
{
    m_view = m;
    MatricesChanged();
    SendProjection();
}

void CGraphicOps::SetProjectionMatrix(VS_Matrix const& m)
{
    m_projection = m;
    MatricesChanged();
    SendProjection();
}

void CGraphicOps::SendProjection()
{
    if (!m_rendPart)
        return;
    VS_Matrix product;
    product.MatrixMult(m_view, m_projection);
    m_rendPart->SetProjectionMatrix(product);
}

VS_Matrix CGraphicOps::GetViewportMatrix() const
{
    float const w = static_cast<float>(m_windowCoord.Width());
    float const h = static_cast<float>(m_windowCoord.Height());
    VS_Matrix viewport;
    viewport.ScaleMatrix(w / 2.0f, -h / 2.0f, 1.0f);
    viewport.Translate(static_cast<float>(m_windowCoord.left) + w / 2.0f,
                       static_cast<float>(m_windowCoord.top) + h / 2.0f, 0.0f);
    return viewport;
}

CGraphicOps::Derived const& CGraphicOps::GetDerived() const
{
    if (m_derived.valid)
        return m_derived;
    Derived& d = m_derived;
    d.worldToDevice = m_view * m_projection * GetViewportMatrix();
    if (!d.deviceToWorld.MatrixInverse(d.worldToDevice))
        d.deviceToWorld.IdentityMatrix();
    d.modelToDevice = m_model * d.worldToDevice;
    d.modelUnit = UnitLength(d.modelToDevice);
    d.worldUnit = UnitLength(d.worldToDevice);
    d.discretizationScale = std::min(kMaxDiscretizationScale, kDiscretizationFactor * d.modelUnit);
    d.valid = true;
    return d;
}

VS_Matrix const& CGraphicOps::GetMatrix() const
{
    return GetDerived().worldToDevice;
}

VS_Matrix const& CGraphicOps::GetInvMatrix() const
{
    return GetDerived().deviceToWorld;
}

VS_Matrix const& CGraphicOps::GetModelToDeviceMatrix() const
{
    return GetDerived().modelToDevice;
}

void CGraphicOps::WorldToDevice(VS_Vector const& world, VS_Vector& device) const
{
    VS_Matrix const& m = GetMatrix();
    // A point on the eye plane of a perspective has no image; it goes to the origin rather than to infinity.
    device = m.TransformVectorWouldFail(world) ? VS_Vector() : m.TransformVector(world);
}

void CGraphicOps::DeviceToWorld(VS_Vector const& device, VS_Vector& world) const
{
    VS_Matrix const& m = GetInvMatrix();
    world = m.TransformVectorWouldFail(device) ? VS_Vector() : m.TransformVector(device);
}

bool CGraphicOps::DeviceToWorld(GR_Point2d const& device, GR_Point2d& world) const
{
    return UnprojectToPlane(GetMatrix(), device.x, device.y, world);
}

bool CGraphicOps::DeviceToWorld(UT_Point const& device, GR_Point2d& world) const
{
    return DeviceToWorld(GR_Point2d(device.x, device.y), world);
}

double CGraphicOps::DeviceToWorld(double d) const
{
    float const unit = GetDerived().worldUnit;
    return unit > 0.0f ? d / unit : 0.0;
}

void CGraphicOps::DeviceToUnzoomedNormalizedDevice(GR_Point2d const& device, GR_Point2d& out) const
{
    double const w = m_windowCoord.Width();
    double const h = m_windowCoord.Height();
    GR_Point2d const normalized(w != 0.0 ? (device.x - m_windowCoord.left) * 2.0 / w - 1.0 : 0.0,
                                h != 0.0 ? 1.0 - (device.y - m_windowCoord.top) * 2.0 / h : 0.0);
    out = normalized;
    if (!m_rendPart)
        return;
    VS_Matrix inverse;
    // A view whose grabber cannot be undone (a zoom of 0) leaves the normalised point as it is.
    if (!inverse.MatrixInverse(m_rendPart->GetGrabberMatrix()))
        return;
    VS_Vector const p(static_cast<float>(normalized.x), static_cast<float>(normalized.y), 0.0f);
    if (inverse.TransformVectorWouldFail(p))
        return;
    VS_Vector const unzoomed = inverse.TransformVector(p);
    out = GR_Point2d(unzoomed.x, unzoomed.y);
}

void CGraphicOps::WorldToModel(VS_Matrix const& world, VS_Matrix& out) const
{
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(m_model))
        inverse.IdentityMatrix();
    out = m_model * world * inverse;
}

void CGraphicOps::ModelToDevice(GR_Point2d const& model, GR_Point2d& device) const
{
    double x = 0.0;
    double y = 0.0;
    VS_Matrix const& m = GetModelToDeviceMatrix();
    if (m.TransformVectorWouldFail(VS_Vector(static_cast<float>(model.x), static_cast<float>(model.y), 0.0f)))
    {
        device = GR_Point2d();
        return;
    }
    m.TransformVector2D(model.x, model.y, x, y);
    device = GR_Point2d(x, y);
}

void CGraphicOps::ModelToDevice(GR_Point2d const& model, UT_Point& device) const
{
    GR_Point2d p;
    ModelToDevice(model, p);
    device = UT_Point(RoundToPixel(p.x), RoundToPixel(p.y));
}

void CGraphicOps::ModelToDevice(GR_Vector2d const& model, GR_Vector2d& device) const
{
    device = ImageOfVector(GetModelToDeviceMatrix(), model.x, model.y);
}

void CGraphicOps::ModelToDevice(GR_Box2d const& model, GR_Box2d& device) const
{
    if (model.IsEmpty())
    {
        device = GR_Box2d();
        return;
    }
    device = VU_Utils::TransformBox(model, GetModelToDeviceMatrix());
}

void CGraphicOps::ModelToDevice(GR_Box2d const& model, UT_Rect& device) const
{
    GR_Box2d box;
    ModelToDevice(model, box);
    if (box.IsEmpty())
    {
        device = UT_Rect();
        return;
    }
    device = UT_Rect(RoundToPixel(std::floor(box.GetMin().x)), RoundToPixel(std::floor(box.GetMin().y)),
                     RoundToPixel(std::ceil(box.GetMax().x)), RoundToPixel(std::ceil(box.GetMax().y)));
}

void CGraphicOps::ModelToDevice(GR_Matrix2x3 const& model, GR_Matrix2x3& device) const
{
    GR_Matrix2x3 const toDevice = AffinePart(GetModelToDeviceMatrix());
    GR_Matrix2x3 toModel;
    if (!toModel.MatrixInverse(toDevice))
    {
        device = GR_Matrix2x3();
        return;
    }
    device = toModel * model * toDevice;
}

float CGraphicOps::ModelToDevice(double d) const
{
    return static_cast<float>(d * GetDerived().modelUnit);
}

bool CGraphicOps::DeviceToModel(GR_Point2d const& device, GR_Point2d& model) const
{
    return UnprojectToPlane(GetModelToDeviceMatrix(), device.x, device.y, model);
}

bool CGraphicOps::DeviceToModel(UT_Point const& device, GR_Point2d& model) const
{
    return DeviceToModel(GR_Point2d(device.x, device.y), model);
}

bool CGraphicOps::DeviceToModel(GR_Vector2d const& device, GR_Vector2d& model) const
{
    GR_Point2d origin;
    GR_Point2d end;
    bool const ok = DeviceToModel(GR_Point2d(0.0, 0.0), origin) && DeviceToModel(device.GetPoint(), end);
    model = ok ? end - origin : GR_Vector2d();
    return ok;
}

bool CGraphicOps::DeviceToModel(GR_Box2d const& device, GR_Box2d& model) const
{
    model = GR_Box2d();
    if (device.IsEmpty())
        return true;
    GR_Point2d const& lo = device.GetMin();
    GR_Point2d const& hi = device.GetMax();
    GR_Point2d const corners[4] = {lo, GR_Point2d(hi.x, lo.y), hi, GR_Point2d(lo.x, hi.y)};
    for (GR_Point2d const& corner : corners)
    {
        GR_Point2d p;
        if (!DeviceToModel(corner, p))
        {
            model = GR_Box2d();
            return false;
        }
        model.AddClosed(p);
    }
    return true;
}

bool CGraphicOps::DeviceToModel(GR_Matrix2x3 const& device, GR_Matrix2x3& model) const
{
    GR_Matrix2x3 const toDevice = AffinePart(GetModelToDeviceMatrix());
    GR_Matrix2x3 toModel;
    if (!toModel.MatrixInverse(toDevice))
    {
        model = GR_Matrix2x3();
        return false;
    }
    model = toDevice * device * toModel;
    return true;
}

double CGraphicOps::DeviceToModel(double d) const
{
    float const unit = GetDerived().modelUnit;
    return unit > 0.0f ? d / unit : 0.0;
}

double CGraphicOps::GetDiscretizationScale() const
{
    return GetDerived().discretizationScale;
}

CM_PaletteList const* CGraphicOps::AttachPalettes(CM_PaletteList const* palettes, AS_DopeSheetId const& scene)
{
    CM_PaletteList const* previous = m_palettes;
    m_palettes = palettes;
    m_sceneId = scene;
    return previous;
}

CM_StylizedColor CGraphicOps::GetColor(CM_ColorId_t const& id) const
{
    return m_palettes ? m_palettes->GetColor(m_sceneId, id) : CM_StylizedColor();
}

GR_GraphicOpsColorTransform* CGraphicOps::SetColorTransform(GR_GraphicOpsColorTransform* transform)
{
    GR_GraphicOpsColorTransform* previous = m_colorTransform;
    m_colorTransform = transform ? transform : &m_defaultTransform;
    return previous;
}

GR_PickingColorTransform* CGraphicOps::GetPickingTransform() const
{
    return dynamic_cast<GR_PickingColorTransform*>(m_colorTransform);
}

VS_RGBA CGraphicOps::PickColor() const
{
    // Picking without a picking transform draws the background code, which picks nothing, rather than a
    // palette colour that would read back as some unrelated object.
    GR_PickingColorTransform const* picking = GetPickingTransform();
    return picking ? picking->GetColor() : GR_PickingColorTransform::ColorOfNumber(0);
}

VS_RGBA CGraphicOps::ApplyColor(unsigned long colorRef) const
{
    if (IsPicking())
        return PickColor();
    return m_colorTransform->ApplyColorTransform(VS_RGBA(colorRef));
}

VS_RGBA CGraphicOps::ApplyColor(CM_ColorId_t const& id) const
{
    if (IsPicking())
        return PickColor();
    VS_RGBA colour(0, 0, 0, 255);
    CM_StylizedColor const stylized = GetColor(id);
    CM_BaseColorObj const* object = stylized.GetColor();
    if (auto const* plain = dynamic_cast<CM_Color const*>(object))
        colour = plain->GetColor(stylized.GetStyle());
    else if (auto const* corrected = dynamic_cast<CM_CorrectedColor const*>(object))
        colour = corrected->GetColor(stylized.GetStyle());
    return m_colorTransform->ApplyColorTransform(colour, id);
}
