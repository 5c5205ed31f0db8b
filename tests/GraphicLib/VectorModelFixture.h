#pragma once
// A small in-memory vector drawing model behind GR_VectorModelInterface, for the triangulation and
// centre-line tests (the real drawing model lives above the geometry library).
//
// Regions are closed loop strokes: the stroke runs clockwise, so its end walks the region inside it (an
// ordinary contour, walked clockwise) and its start walks the region outside it (the component's outline
// contour, or an enclosing region). Closing a batch links the stroke ends that meet at one position, sorted
// by the direction in which they leave, and removes layers left empty. Strokes are never split.

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "GR_BezierPath2d.h"
#include "GR_VectorModelInterface.h"
#include "TriangulationChecks.h"

namespace VectorModelFixture
{

struct Layer;
struct Contour;

struct Stroke
{
    GR_BezierPath2d path;
    GR_LineStyle style;
    Layer* layer = nullptr;
    bool erased = false;
};

struct Contour
{
    bool outline = false;
    bool painted = false;
    CM_ColorId_t colour = CM_ColorId_t(-1);
    GR_StrokeEnd start;
    std::vector<Contour*> children;
    // The boundary, for containment queries.
    std::vector<GR_Point2d> polygon;
};

struct Layer
{
    int type = 0;
    bool removed = false;
    std::vector<Stroke*> strokes;
    std::vector<Contour*> contours;
};

inline GR_VectorStroke* S(Stroke* s)
{
    return reinterpret_cast<GR_VectorStroke*>(s);
}
inline Stroke* F(GR_VectorStroke const* s)
{
    return reinterpret_cast<Stroke*>(const_cast<GR_VectorStroke*>(s));
}
inline GR_Layer* L(Layer* l)
{
    return reinterpret_cast<GR_Layer*>(l);
}
inline Layer* F(GR_Layer const* l)
{
    return reinterpret_cast<Layer*>(const_cast<GR_Layer*>(l));
}
inline GR_Contour* C(Contour* c)
{
    return reinterpret_cast<GR_Contour*>(c);
}
inline Contour* F(GR_Contour const* c)
{
    return reinterpret_cast<Contour*>(const_cast<GR_Contour*>(c));
}

struct EndLess
{
    bool operator()(GR_StrokeEnd const& a, GR_StrokeEnd const& b) const
    {
        return a.stroke != b.stroke ? std::less<GR_VectorStroke*>()(a.stroke, b.stroke)
                                    : a.extremity < b.extremity;
    }
};

inline bool Contains(std::vector<GR_Point2d> const& poly, GR_Point2d const& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    return inside;
}

class Model : public GR_VectorModelInterface
{
public:
    class Listener : public LayerListener
    {
    public:
        Listener(Model& model, Layer* layer) : m_model(model), m_layer(layer) { ++m_model.listeners; }
        ~Listener() override { --m_model.listeners; }
        GR_Layer* GetLayer() const override
        {
            return m_layer == nullptr || m_layer->removed ? nullptr : L(m_layer);
        }

    private:
        Model& m_model;
        Layer* m_layer;
    };

    // The drawing model's own instance is put back afterwards, for the tests of the model in this executable.
    Model() : m_previous(GetInstance()) { SetInstance(this); }
    ~Model() override { SetInstance(m_previous); }

    Layer* NewLayer(int type)
    {
        layers.emplace_back(std::make_unique<Layer>());
        layers.back()->type = type;
        return layers.back().get();
    }

    Stroke* NewStroke(Layer* layer, std::vector<GR_Point2d> const& points, GR_LineStyle const& style = {})
    {
        GR_BezierPath2d path;
        for (GR_Point2d const& p : points)
            path.Append(p, true);
        return NewStroke(layer, path, style);
    }

    Stroke* NewStroke(Layer* layer, GR_BezierPath2d const& path, GR_LineStyle const& style)
    {
        strokes.emplace_back(std::make_unique<Stroke>());
        Stroke* s = strokes.back().get();
        s->path = path;
        s->style = style;
        s->layer = layer;
        layer->strokes.push_back(s);
        return s;
    }

    Contour* NewContour(Layer* layer, bool outline)
    {
        contours.emplace_back(std::make_unique<Contour>());
        Contour* c = contours.back().get();
        c->outline = outline;
        layer->contours.push_back(c);
        return c;
    }

    // A closed loop stroke around the polygon with the region inside it; returns the inside contour. The
    // outside is `outside` when given (a region enclosing this one), else a new outline contour.
    Contour* AddLoopRegion(Layer* layer, std::vector<GR_Point2d> polygon, bool painted, int colour,
                           Contour* outside = nullptr, Contour** outlineOut = nullptr)
    {
        if (TriangulationChecks::PolygonArea(polygon) > 0)
            std::reverse(polygon.begin(), polygon.end()); // clockwise
        std::vector<GR_Point2d> loop = polygon;
        loop.push_back(polygon.front());
        Stroke* s = NewStroke(layer, loop);
        Contour* inside = NewContour(layer, false);
        inside->painted = painted;
        inside->colour = CM_ColorId_t(colour);
        inside->start = GR_StrokeEnd(S(s), GR_StrokeEnd::End);
        inside->polygon = polygon;
        Contour* outer = outside;
        if (outer == nullptr)
        {
            outer = NewContour(layer, true);
            outer->start = GR_StrokeEnd(S(s), GR_StrokeEnd::Start);
            outer->polygon = polygon;
        }
        contourOf[GR_StrokeEnd(S(s), GR_StrokeEnd::End)] = inside;
        contourOf[GR_StrokeEnd(S(s), GR_StrokeEnd::Start)] = outer;
        if (outlineOut != nullptr)
            *outlineOut = outer;
        Link(layer);
        return inside;
    }

    // A painted region with an unpainted hole: the hole is a child component of the region.
    Contour* AddRing(Layer* layer, std::vector<GR_Point2d> const& outer, std::vector<GR_Point2d> const& inner,
                     int colour, Contour** holeOut = nullptr)
    {
        Contour* region = AddLoopRegion(layer, outer, true, colour);
        Contour* innerOutline = nullptr;
        Contour* hole = AddLoopRegion(layer, inner, false, -1, nullptr, &innerOutline);
        region->children.push_back(innerOutline);
        if (holeOut != nullptr)
            *holeOut = hole;
        return region;
    }

    // Joints: stroke ends at one position, ordered by the angle of the direction they leave in.
    void Link(Layer* layer)
    {
        std::map<GR_Point2d, std::vector<GR_StrokeEnd>, GR_Point2d::PointLessXY> joints;
        for (Stroke* s : layer->strokes)
        {
            if (s->erased || s->path.GetNumPoints() == 0)
                continue;
            joints[s->path.GetFromPoint()].emplace_back(S(s), GR_StrokeEnd::Start);
            joints[s->path.GetToPoint()].emplace_back(S(s), GR_StrokeEnd::End);
        }
        for (auto& [position, ends] : joints)
        {
            auto leaving = [](GR_StrokeEnd const& e)
            {
                GR_BezierPath2d const& p = F(e.stroke)->path;
                unsigned const n = p.GetNumPoints();
                GR_Point2d const from =
                    e.extremity == GR_StrokeEnd::Start ? p.GetPoint(0) : p.GetPoint(n - 1);
                GR_Point2d const to =
                    n < 2 ? from : (e.extremity == GR_StrokeEnd::Start ? p.GetPoint(1) : p.GetPoint(n - 2));
                return std::atan2(to.y - from.y, to.x - from.x);
            };
            // Turning right from an arriving end leads to the end leaving next counter-clockwise, so that a
            // walk keeps the region on its right, as the contours' boundary walks here do.
            std::stable_sort(ends.begin(), ends.end(),
                             [&](GR_StrokeEnd const& a, GR_StrokeEnd const& b)
                             { return leaving(a) < leaving(b); });
            for (std::size_t i = 0; i < ends.size(); ++i)
            {
                rightTurn[ends[i]] = ends[(i + 1) % ends.size()];
                leftTurn[ends[i]] = ends[(i + ends.size() - 1) % ends.size()];
                degree[ends[i]] = int(ends.size());
            }
        }
    }

    std::vector<Stroke*> Live(Layer const* layer) const
    {
        std::vector<Stroke*> out;
        for (Stroke* s : layer->strokes)
            if (!s->erased)
                out.push_back(s);
        return out;
    }

    // GR_VectorModelInterface ------------------------------------------------------------------------------

    GR_Contour* GetContourBegin(GR_Layer const* layer) const override
    {
        return F(layer)->contours.empty() ? nullptr : C(F(layer)->contours.front());
    }
    GR_Contour* GetNextContour(GR_Layer const* layer, GR_Contour* contour, bool) const override
    {
        auto const& list = F(layer)->contours;
        auto it = std::find(list.begin(), list.end(), F(contour));
        return it == list.end() || it + 1 == list.end() ? nullptr : C(*(it + 1));
    }
    GR_Contour* FindContainingContour(GR_Layer const* layer, GR_Point2d const& point) const override
    {
        Contour* best = nullptr;
        for (Contour* c : F(layer)->contours)
            if (!c->outline && Contains(c->polygon, point) &&
                (best == nullptr || std::abs(TriangulationChecks::PolygonArea(c->polygon)) <
                                        std::abs(TriangulationChecks::PolygonArea(best->polygon))))
                best = c;
        return best == nullptr ? nullptr : C(best);
    }
    void GetStrokes(GR_Layer const* layer, std::vector<GR_VectorStroke*>& out) const override
    {
        out.clear();
        for (Stroke* s : Live(F(layer)))
            out.push_back(S(s));
    }
    bool IsOutlineContour(GR_Contour const* contour) const override { return F(contour)->outline; }
    bool GetInsideColor(GR_Contour const* contour, CM_ColorId_t& colour) const override
    {
        if (!F(contour)->painted)
            return false;
        colour = F(contour)->colour;
        return true;
    }
    GR_StrokeEnd GetStrokeAccess(GR_Contour const* contour) const override { return F(contour)->start; }
    void GetChildrenComponents(GR_Contour const* contour, std::vector<GR_Contour*>& out) const override
    {
        out.clear();
        for (Contour* c : F(contour)->children)
            out.push_back(C(c));
    }
    GR_StrokeEnd GetRightTurn(GR_StrokeEnd const& end) const override { return Find(rightTurn, end, end); }
    GR_StrokeEnd GetLeftTurn(GR_StrokeEnd const& end) const override { return Find(leftTurn, end, end); }
    int GetJointDegree(GR_StrokeEnd const& end) const override { return Find(degree, end, 1); }
    GR_Contour* GetOutsideContour(GR_StrokeEnd const& end) const override
    {
        GR_StrokeEnd other = end;
        other.extremity = end.extremity == GR_StrokeEnd::End ? GR_StrokeEnd::Start : GR_StrokeEnd::End;
        return FindContour(other);
    }
    GR_Contour* FindContour(GR_StrokeEnd const& end) const override
    {
        Contour* c = Find(contourOf, end, static_cast<Contour*>(nullptr));
        return c == nullptr ? nullptr : C(c);
    }
    GR_BezierPath2d const& GetBezierPath(GR_VectorStroke const* stroke) const override
    {
        return F(stroke)->path;
    }
    GR_LineStyle GetLineStyle(GR_VectorStroke const* stroke) const override { return F(stroke)->style; }

    void BeginOperations(GR_DrawingAccess&, int) override { ++batches; }
    void EndOperations(GR_DrawingAccess&, bool) override
    {
        if (batches == 0)
            ++editsOutsideBatch;
        --batches;
        for (auto& layer : layers)
        {
            if (layer->removed)
                continue;
            if (Live(layer.get()).empty() && layer->type == 9)
                layer->removed = true;
            else
                Link(layer.get());
        }
    }
    GR_VectorStroke* Insert(GR_DrawingAccess&, GR_BezierPath2d const& path, GR_LineStyle const& style,
                            GR_Layer* layer) override
    {
        Check();
        return S(NewStroke(F(layer), path, style));
    }
    GR_VectorStroke* InsertWithAttributes(GR_DrawingAccess&, GR_BezierPath2d const& path,
                                          GR_VectorStroke const* attributes, GR_Layer* layer) override
    {
        Check();
        return S(NewStroke(F(layer), path, F(attributes)->style));
    }
    GR_VectorStroke* Copy(GR_DrawingAccess&, GR_VectorStroke const* stroke, GR_Layer* layer) override
    {
        Check();
        return S(NewStroke(F(layer), F(stroke)->path, F(stroke)->style));
    }
    void Erase(GR_DrawingAccess&, GR_VectorStroke* stroke) override
    {
        Check();
        F(stroke)->erased = true;
    }
    void SetLineStyle(GR_DrawingAccess&, GR_VectorStroke* stroke, GR_LineStyle const& style) override
    {
        Check();
        F(stroke)->style = style;
    }
    GR_Layer* CreateLayerAbove(GR_DrawingAccess&, int type, UT_Node const*) override
    {
        Check();
        return L(NewLayer(type));
    }
    std::unique_ptr<LayerListener> AddLayerListener(GR_DrawingAccess&, GR_Layer* layer) override
    {
        return std::make_unique<Listener>(*this, F(layer));
    }

    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<Stroke>> strokes;
    std::vector<std::unique_ptr<Contour>> contours;
    std::map<GR_StrokeEnd, GR_StrokeEnd, EndLess> rightTurn;
    std::map<GR_StrokeEnd, GR_StrokeEnd, EndLess> leftTurn;
    std::map<GR_StrokeEnd, int, EndLess> degree;
    std::map<GR_StrokeEnd, Contour*, EndLess> contourOf;
    int batches = 0;
    int editsOutsideBatch = 0;
    int listeners = 0;

private:
    void Check()
    {
        if (batches <= 0)
            ++editsOutsideBatch;
    }
    template <class Map, class Value>
    static Value Find(Map const& map, GR_StrokeEnd const& key, Value fallback)
    {
        auto it = map.find(key);
        return it == map.end() ? fallback : it->second;
    }

    GR_VectorModelInterface* m_previous;
};

// The facade handle the extraction passes back to the model; the fixture needs nothing behind it.
inline GR_DrawingAccess& Access()
{
    static int facade = 0;
    return *reinterpret_cast<GR_DrawingAccess*>(&facade);
}

} // namespace VectorModelFixture
