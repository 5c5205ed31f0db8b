#include "LayerTopologyFixture.h"

#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_VectorStroke.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace drawing_test
{

namespace
{

int g_runs = 0;

struct Face
{
    GR_StrokeAccess first;
    std::vector<GR_StrokeAccess> walk;
    GR_BezierPath2d path;
    double area = 0.0;
    int group = -1;
    UT_SharedPtr<GR_Contour> contour;
};

GR_Point2d EndPoint(GR_StrokeAccess const& a)
{
    return a.extremity == GR_StrokeEnd::Start ? a.stroke->Head() : a.stroke->Tail();
}

void RunBuilder(GR_Layer& layer)
{
    ++g_runs;
    BuildSimpleTopology(layer);
}

} // namespace

void BuildSimpleTopology(GR_Layer& layer)
{
    // Joints: ends at one point, clockwise by leaving direction (decreasing angle).
    std::map<GR_Point2d, std::vector<std::pair<double, GR_StrokeAccess>>, GR_Point2d::PointLessXY> ends;
    for (GR_VectorStroke* stroke : layer.GetStrokes())
        for (GR_StrokeEnd::StrokeExtremity e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
        {
            GR_StrokeAccess const access(stroke, e);
            GR_Vector2d const leaving =
                e == GR_StrokeEnd::Start ? stroke->GetTangent(e) : -stroke->GetTangent(e);
            ends[EndPoint(access)].push_back({std::atan2(leaving.y, leaving.x), access});
        }
    for (auto& [point, list] : ends)
    {
        std::stable_sort(list.begin(), list.end(),
                         [](auto const& a, auto const& b) { return a.first > b.first; });
        std::vector<GR_StrokeAccess> ring;
        for (auto const& entry : list)
            ring.push_back(entry.second);
        layer.CreateJoint(point)->SetRing(ring);
    }

    // Groups of strokes connected through joints.
    std::map<GR_VectorStroke*, int> group;
    int groups = 0;
    for (GR_VectorStroke* stroke : layer.GetStrokes())
    {
        if (group.count(stroke))
            continue;
        std::vector<GR_VectorStroke*> todo{stroke};
        group[stroke] = groups;
        while (!todo.empty())
        {
            GR_VectorStroke* s = todo.back();
            todo.pop_back();
            for (GR_StrokeEnd::StrokeExtremity e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
                for (GR_StrokeAccess const& other : s->GetJoint(e)->GetRing())
                    if (group.emplace(other.stroke, groups).second)
                        todo.push_back(other.stroke);
        }
        ++groups;
    }

    // Faces: the walks of right turns, each taken at its other end.
    std::vector<Face> faces;
    std::set<GR_StrokeAccess> seen;
    for (GR_VectorStroke* stroke : layer.GetStrokes())
        for (GR_StrokeEnd::StrokeExtremity e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
        {
            GR_StrokeAccess const first(stroke, e);
            if (seen.count(first))
                continue;
            Face face;
            face.first = first;
            face.group = group[stroke];
            GR_StrokeAccess current = first;
            do
            {
                seen.insert(current);
                face.walk.push_back(current);
                GR_BezierPath2d piece = current.stroke->GetBezierPath();
                if (current.extremity == GR_StrokeEnd::Start)
                    piece.Reverse();
                if (face.path.IsEmpty())
                    face.path = piece;
                else
                    face.path.Append(piece);
                current = current.GetRightTurn().GetOtherExtremity();
            } while (current != first);
            face.area = face.path.GetPolygonArea();
            faces.push_back(face);
        }

    // Each group's outline is its face of negative area; larger groups first so that parents exist.
    std::vector<int> order(static_cast<std::size_t>(groups));
    std::vector<double> outlineArea(static_cast<std::size_t>(groups), 0.0);
    for (Face const& f : faces)
        if (f.area <= 0.0)
            outlineArea[static_cast<std::size_t>(f.group)] =
                std::min(outlineArea[static_cast<std::size_t>(f.group)], f.area);
    for (int g = 0; g < groups; ++g)
        order[static_cast<std::size_t>(g)] = g;
    std::sort(order.begin(), order.end(), [&](int a, int b) { return outlineArea[a] < outlineArea[b]; });

    for (int g : order)
    {
        Face* outline = nullptr;
        for (Face& f : faces)
            if (f.group == g && f.area <= 0.0 && (!outline || f.area < outline->area))
                outline = &f;
        if (!outline)
            continue;
        // The smallest inside face of another group around this group's first point.
        GR_Contour* parent = nullptr;
        double parentArea = 0.0;
        GR_Point2d const probe = EndPoint(outline->first);
        for (Face const& f : faces)
            if (f.group != g && f.area > 0.0 && f.contour &&
                f.path.IsContaining(probe, GR_Constants::EvenOdd) && (!parent || f.area < parentArea))
            {
                parent = f.contour.get();
                parentArea = f.area;
            }
        outline->contour = new GR_Contour(outline->first, true);
        layer.AddComponent(outline->contour, parent);
        for (Face& f : faces)
            if (f.group == g && &f != outline)
            {
                f.contour = new GR_Contour(f.first, false);
                f.contour->SetInsideColor(f.first.GetInsideColor());
                layer.AddInsideContour(outline->contour.get(), f.contour);
            }
    }
}

ScopedSimpleTopology::ScopedSimpleTopology() : m_previous(GR_Layer::GetTopologyBuilder())
{
    g_runs = 0;
    GR_Layer::SetTopologyBuilder(&RunBuilder);
}

ScopedSimpleTopology::~ScopedSimpleTopology()
{
    GR_Layer::SetTopologyBuilder(m_previous);
}

int ScopedSimpleTopology::Runs()
{
    return g_runs;
}

} // namespace drawing_test
