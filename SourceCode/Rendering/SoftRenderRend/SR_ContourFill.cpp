#include "SR_ContourFill.h"

#include "BM_UncompressedBitmap.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "GR_Contour.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Matrix2x3.h"
#include "GR_Vector2d.h"
#include "SR_Polygon.h"
#include "SR_Shader.h"
#include "SR_ShaderBackProjectors.h"
#include "SR_Texture.h"
#include "SR_Triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace
{
SR_Shader* ConstantOf(CM_Rgba const& c)
{
    return new SR_ConstantShader(SR_Colour(VS_RGBA(c.r, c.g, c.b, c.a)));
}

bool Differs(float value, float neutral)
{
    return std::isnan(value) || value != neutral;
}
} // namespace

void SetShaderColourTransform(CGraphicOps& ops, SR_Shader& shader)
{
    GR_GraphicOpsColorTransform const* transform = ops.GetColorTransform();
    if (!transform || transform->IsIdentityColorTransform())
        return;
    float const* m = transform->m_factors;
    float const* a = transform->m_offsets;
    if (Differs(m[0], 1) || Differs(m[1], 1) || Differs(m[2], 1) || Differs(m[3], 1))
        shader.SetMultiplicativeColourTransform(m[0], m[1], m[2], m[3]);
    if (Differs(a[0], 0) || Differs(a[1], 0) || Differs(a[2], 0) || Differs(a[3], 0))
        shader.SetAdditiveColourTransform(a[0], a[1], a[2], a[3] / 255.0f);
}

void SR_StrokeInfoMap::Grow(std::size_t count)
{
    std::size_t capacity = m_slots.empty() ? 16 : m_slots.size();
    while (capacity < 2 * count)
        capacity *= 2;
    if (capacity == m_slots.size())
        return;
    m_slots.assign(capacity, -1);
    m_shift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1)
        --m_shift;
    for (std::size_t n = 0; n < m_entries.size(); ++n)
        m_slots[SlotOf(m_entries[n].first)] = static_cast<int>(n);
}

void SR_StrokeInfoMap::reserve(std::size_t count)
{
    m_entries.reserve(count);
    Grow(count);
}

void SR_StrokeInfoMap::clear()
{
    m_entries.clear();
    std::fill(m_slots.begin(), m_slots.end(), -1);
}

void FeedContourPointsToPolygon(GR_Contour const* contour, SR_StrokeInfoMap const& strokeInfos,
                                std::vector<GR_Point2d> const& points, SR_Polygon& polygon,
                                SR_Matrix const& F)
{
    if (!contour)
        return;
    // Kept from region to region: a boundary and its strokes' ranges allocate nothing once grown.
    thread_local std::vector<GR_StrokeAccess> ring;
    thread_local std::vector<std::pair<int, int>> ranges;
    ring.clear();
    ranges.clear();
    contour->GetBoundary(ring);
    // The points of one access: a range of the point vector, checked against it.
    auto rangeOf = [&](GR_StrokeAccess const& access)
    {
        auto it = strokeInfos.find(access.GetStroke());
        if (it == strokeInfos.end())
            return std::pair<int, int>(0, 0);
        int const f = it->second.m_first;
        int const n = it->second.m_count;
        if (f < 0 || n <= 0 || std::size_t(f) + std::size_t(n) > points.size())
            return std::pair<int, int>(0, 0);
        return std::pair<int, int>(f, n);
    };
    // Each stroke of two points or more gives all but its far end: the outline's size, known before it grows.
    int sum = 0;
    for (GR_StrokeAccess const& access : ring)
    {
        ranges.push_back(rangeOf(access));
        if (ranges.back().second > 0)
            sum += ranges.back().second - 1;
    }
    if (sum <= 2)
        return;
    polygon.OpenOutline();
    polygon.ReservePoints(std::size_t(sum));
    for (std::size_t k = 0; k < ring.size(); ++k)
    {
        auto const [first, count] = ranges[k];
        if (count < 2)
            continue;
        // Each stroke leaves out its far end, which is where the next one starts.
        auto add = [&](int i)
        {
            GR_Point2d const& p = points[std::size_t(i)];
            GR_Vector2d const q = F.Transform2D(p.x, p.y);
            polygon.Add(float(q.x), float(q.y));
        };
        // One loop for both ways round, so that the point's addition is written once and inlines.
        bool const forward = ring[k].GetExtremity() == GR_StrokeEnd::End;
        int const step = forward ? 1 : -1;
        int i = forward ? first : first + count - 1;
        for (int n = 1; n < count; ++n, i += step)
            add(i);
    }
    polygon.CloseOutline();
}

namespace
{
// The shader of a region's inside colour: its texture, gradient or plain colour.
std::unique_ptr<SR_Shader> ShaderOf(CGraphicOps& ops, GR_Color const& colour, CM_ColorId_t const& id,
                                    SR_Matrix const& I, bool texturesInUse, SR_TextureManager* manager,
                                    bool texturedFills, GR_DiscretizeAndShadeDrawingInterface* deformation,
                                    SR_RegionColours* colours, bool& registered,
                                    CM_BaseColorObj const*& object)
{
    CM_StylizedColor const stylized = ops.GetColor(id);
    object = stylized.GetColor();
    CM_StyleId const& style = stylized.GetStyle();
    bool const texturesAllowed = texturedFills && ops.m_texturedFills;
    GR_Matrix2x3 inverse;
    bool const invertible = inverse.MatrixInverse(colour.GetMatrix());

    std::unique_ptr<SR_Shader> shader;
    if (object && object->GetKindOfColor() != 0)
    {
        auto const* texture = dynamic_cast<CM_Texture const*>(object);
        registered = texturesAllowed;
        if (!texturesAllowed)
        {
            shader.reset(new SR_ConstantShader(SR_Colour(VS_RGBA(0, 0, 0, 255))));
        }
        else
        {
            BM_Bitmap* bitmap = texture ? texture->GetBitmap(style) : nullptr;
            if (dynamic_cast<BM_UncompressedBitmap*>(bitmap) && invertible && manager)
                shader.reset(new SR_BitMapShader(inverse, I, SR_TextureKey(0, id), bitmap,
                                                 texture->IsTile(style), texturesInUse, manager,
                                                 object->IsDeformable(), deformation != nullptr));
            else
                // A texture object has no colour of its own: its fallback is opaque black.
                shader.reset(new SR_ConstantShader(SR_Colour(VS_RGBA(0, 0, 0, 255))));
        }
    }
    else if (auto const* gradient = dynamic_cast<CM_Color const*>(object);
             gradient && gradient->GetColorType() != 0)
    {
        registered = texturesAllowed;
        if (!texturesAllowed)
        {
            shader.reset(ConstantOf(gradient->GetColor(style)));
        }
        else if (invertible)
        {
            std::vector<SR_GradientShader::ColourPos> stops;
            for (auto it = gradient->Begin(style); it != gradient->End(style); ++it)
            {
                SR_GradientShader::ColourPos stop;
                stop.m_colour =
                    SR_ColourNonPreMul(VS_RGBA(it->m_rgba.r, it->m_rgba.g, it->m_rgba.b, it->m_rgba.a));
                stop.m_position = float(it->m_pos);
                stops.push_back(stop);
            }
            bool const radial = gradient->GetColorType() == eRadialGradient;
            if (stops.size() < 3)
                shader.reset(new SR_GradientShaderDual(inverse, I, stops, radial, object->IsDeformable()));
            else
                shader.reset(
                    new SR_GradientShaderMultiple(inverse, I, stops, radial, object->IsDeformable()));
        }
        else
        {
            shader.reset(ConstantOf(gradient->GetColor(style)));
        }
    }
    else
    {
        // Only the plain colour carries the context's colour transform, through ApplyColor.
        VS_RGBA const applied = ops.ApplyColor(id);
        if (colours)
            colours->Add(id, applied);
        shader.reset(new SR_ConstantShader(SR_Colour(applied)));
    }
    return shader;
}
} // namespace

SR_ShadedObject* CreatePolygon(CGraphicOps& ops, GR_Contour const* contour,
                               SR_StrokeInfoMap const& strokeInfos, std::vector<GR_Point2d> const& points,
                               SR_Matrix const& F, SR_Matrix const& I, bool texturesInUse,
                               SR_TextureManager* manager, bool orientation, bool /*option3*/,
                               bool texturedFills, GR_DiscretizeAndShadeDrawingInterface* deformation,
                               SR_ShaderBackProjectors* projectors, std::shared_ptr<SR_KeptPolygon>* kept,
                               SR_RegionColours* colours)
{
    if (!contour || contour->IsOutlineContour() || !contour->GetInsideColor())
        return nullptr;
    GR_Color const& colour = *contour->GetInsideColor();
    CM_ColorId_t const id = colour.GetColorID();
    if (id == UT_Id(-1))
        return nullptr;

    std::unique_ptr<SR_Shader> shader;
    // Textures and gradients (or their constant fallbacks) of a bent region are registered for a back
    // projector; plain colours need none.
    bool registered = false;
    CM_BaseColorObj const* object = nullptr;
    if (VS_RGBA const* const known = colours ? colours->Find(id) : nullptr)
        shader.reset(new SR_ConstantShader(SR_Colour(*known)));
    else
        shader = ShaderOf(ops, colour, id, I, texturesInUse, manager, texturedFills, deformation, colours,
                          registered, object);
    SetShaderColourTransform(ops, *shader);
    if (deformation && projectors && registered)
        projectors->registerShader(shader.get(), contour, object);

    if (deformation)
    {
        GR_ShaderBackProjector* const projector =
            projectors ? projectors->getBackprojectorForShader(shader.get()) : nullptr;
        // The triangulation owns the shader from here.
        if (SR_Triangulation* triangulation =
                SR_Triangulation::createForContour(ops, deformation, shader.get(), projector, contour, F))
        {
            shader.release();
            return triangulation;
        }
    }
    auto polygon = std::make_unique<SR_Polygon>(orientation, shader.release(), nullptr);
    if (kept && *kept)
    {
        polygon->TakeOutlines(*kept);
        return polygon.release();
    }
    FeedContourPointsToPolygon(contour, strokeInfos, points, *polygon, F);
    for (GR_Layer::ComponentConstIterator it = contour->GetChildrenComponentBegin(); it.GetContour();
         it.Increment())
        if (GR_Contour const* inside = it->GetInsideContourBegin())
            FeedContourPointsToPolygon(inside, strokeInfos, points, *polygon, F);
    if (kept)
        *kept = polygon->Keep();
    return polygon.release();
}
