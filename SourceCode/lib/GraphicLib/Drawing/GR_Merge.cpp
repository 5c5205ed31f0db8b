#include "GR_Merge.h"

#include "BM_Bitmap.h"
#include "BM_Pixel.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_Texture.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <algorithm>
#include <map>
#include <vector>

GR_Merge::StrokeMap::~StrokeMap() = default;

namespace
{

// Whether an image lets what lies under it show anywhere.
bool HasTransparentPixels(BM_Bitmap const& bitmap)
{
    int alphaByte = -1;
    switch (bitmap.GetPixelFormat())
    {
    case eBM_FormatRgba32:
    case eBM_FormatBgra32:
        alphaByte = 3;
        break;
    case eBM_FormatArgb32:
        alphaByte = 0;
        break;
    case eBM_FormatGbar32:
        alphaByte = 2;
        break;
    case eBM_FormatBgra16:
    case eBM_FormatArgb16:
    case eBM_FormatReduced32:
    case eBM_FormatRgba64:
        // Alpha the scan below does not read: taken as transparent somewhere.
        return true;
    default:
        return false;
    }
    unsigned char const* const data = bitmap.GetData();
    if (!data)
        return false;
    for (unsigned y = 0; y < bitmap.GetHeight(); ++y)
    {
        unsigned char const* const row = data + static_cast<std::size_t>(y) * bitmap.GetStride();
        for (unsigned x = 0; x < bitmap.GetWidth(); ++x)
            if (row[4u * x + static_cast<unsigned>(alphaByte)] != 255)
                return true;
    }
    return false;
}

// Which fills let what lies under them show: a colour or gradient with a step below full alpha, an image
// with transparent pixels. Without palettes nothing can be told and every fill counts as opaque.
class Opacity
{
public:
    explicit Opacity(CGraphicOps const* ops) : m_ops(ops && ops->GetPaletteList() ? ops : nullptr) {}

    bool IsTranslucent(GR_Color const* colour)
    {
        if (!colour || !m_ops)
            return false;
        CM_ColorId_t const& id = colour->GetColorID();
        auto const known = m_known.find(id);
        if (known != m_known.end())
            return known->second;
        bool translucent = false;
        CM_StylizedColor const found = m_ops->GetColor(id);
        if (auto const* solid = dynamic_cast<CM_Color const*>(found.GetColor()))
            translucent = !solid->IsOpaque(found.GetStyle());
        else if (auto const* texture = dynamic_cast<CM_Texture const*>(found.GetColor()))
        {
            BM_Bitmap const* const bitmap = texture->GetBitmap(found.GetStyle());
            translucent = bitmap && HasTransparentPixels(*bitmap);
        }
        m_known.emplace(id, translucent);
        return translucent;
    }

private:
    CGraphicOps const* m_ops;
    std::map<CM_ColorId_t, bool> m_known;
};

// Where a layer draws lines, where it fills regions and where those fills let what is under them show. A
// layer's regions are drawn before its lines, and one region of a layer holds one colour, so these decide
// whether two layers can become one.
struct Extent
{
    GR_Box2d lines;
    GR_Box2d painted;
    GR_Box2d translucent;
};

Extent ExtentOf(GR_Layer const& layer, Opacity& opacity)
{
    Extent extent;
    for (GR_VectorStroke const* stroke : layer.GetStrokes())
    {
        GR_Box2d const box = stroke->GetBox();
        if (stroke->GetLineStyle().IsLine())
            extent.lines.Add(box);
        GR_Color const* const first = stroke->GetColor(GR_StrokeData::FirstSide);
        GR_Color const* const second = stroke->GetColor(GR_StrokeData::SecondSide);
        if (first || second)
            extent.painted.Add(box);
        if (opacity.IsTranslucent(first) || opacity.IsTranslucent(second))
            extent.translucent.Add(box);
    }
    return extent;
}

struct Group
{
    GR_Layer::LayerType type;
    std::vector<GR_Layer*> layers; // lowest first
    std::vector<Extent> extents;   // one per layer
};

bool Overlaps(GR_Box2d const& a, GR_Box2d const& b)
{
    return !a.IsEmpty() && !b.IsEmpty() && a.IsIntersecting(b);
}

} // namespace

int GR_Merge::Merge(StrokeMap* map)
{
    GR_VectorDrawingObj* drawing = m_access.GetCurrentDrawing();
    if (!drawing)
        return 0;

    // Greedy pass from the bottom: a layer joins the highest group of its type whose new layer will
    // sit under nothing it overlaps, none of whose lines it fills over and none of whose fills it covers
    // with a fill that lets them show (in one layer the upper region would replace the lower one). Every
    // group made after that one ends up above it, so the layer must meet none of their members, all of
    // which lay under it before.
    Opacity opacity(m_access.GetGrOps());
    std::vector<Group> groups;
    for (GR_Layer* layer : drawing->GetLayers())
    {
        GR_Box2d const box = layer->GetBox();
        Extent const extent = ExtentOf(*layer, opacity);
        Group* chosen = nullptr;
        for (std::size_t i = groups.size(); i-- > 0;)
        {
            if (groups[i].type == layer->GetLayerType())
            {
                // In one layer every region is drawn under every line: a region of this layer that covered
                // a line of a layer below would end up under it.
                bool const covers = std::any_of(groups[i].extents.begin(), groups[i].extents.end(),
                                                [&](Extent const& e) {
                                                    return Overlaps(e.lines, extent.painted) ||
                                                           Overlaps(e.painted, extent.translucent);
                                                });
                if (!covers)
                    chosen = &groups[i];
                break;
            }
            if (std::any_of(groups[i].layers.begin(), groups[i].layers.end(),
                            [&](GR_Layer const* member) { return Overlaps(member->GetBox(), box); }))
                break;
        }
        if (!chosen)
        {
            groups.push_back(Group{layer->GetLayerType(), {}, {}});
            chosen = &groups.back();
        }
        chosen->layers.push_back(layer);
        chosen->extents.push_back(extent);
    }
    if (groups.empty())
        return 0;

    if (m_access.IsInOperations())
        m_access.EndOperations(true);
    m_access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (Group const& group : groups)
    {
        GR_Layer* into = m_access.CreateLayerAbove(group.type, nullptr);
        if (!into)
            continue;
        for (GR_Layer* layer : group.layers)
        {
            std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(),
                                                        layer->GetStrokes().end());
            for (GR_VectorStroke* stroke : strokes)
            {
                if (map)
                {
                    m_access.Insert(map->Convert(stroke), into);
                    m_access.Erase(stroke);
                }
                else
                    m_access.Move(stroke, into);
            }
            m_access.Follow(layer, into);
        }
    }
    m_access.EndOperations(true);
    return static_cast<int>(groups.size());
}
