#pragma once
// A region of a layer bounded by strokes, rebuilt from the strokes and never stored. The layer's contours
// form a tree: each connected group of strokes is a component, represented by its outline contour (the region
// outside the group's outer boundary); a component's children are its inside contours (the regions it
// encloses, which can be filled); an inside contour's children are the components nested directly in it (its
// holes and islands). Every contour holds the stroke end at which the walk round its boundary starts.

#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_Constants.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

#include <set>
#include <vector>

class GR_BezierPath2d;
class GR_VectorStroke;

class GR_Contour : public UT_ShareBase
{
public:
    GR_Contour(GR_StrokeAccess const& first, bool outline);
    GR_Contour(GR_Contour const&) = delete;
    GR_Contour& operator=(GR_Contour const&) = delete;
    ~GR_Contour() override;

    // The stroke end at which the boundary walk starts; no stroke once the layer dropped its contours.
    GR_StrokeAccess const& GetStrokeAccess() const { return m_first; }
    GR_Layer* GetLayer() const { return m_layer; }
    GR_Box2d const& GetBox() const { return m_box; }
    bool IsOutlineContour() const { return m_outline; }

    // Fill; null when unpainted.
    UT_SharedPtr<GR_Color> const& GetInsideColor() const { return m_insideColor; }
    // Tells the layer, whose change stamp covers its regions' fills.
    void SetInsideColor(UT_SharedPtr<GR_Color> const& colour);
    // The pen the region was painted with.
    GR_PenAttributes const& GetInsidePenStyle() const { return m_insidePen; }
    void SetInsidePenStyle(GR_PenAttributes const& pen) { m_insidePen = pen; }

    // Tree links. The parent of an inside contour is its component; the parent of a component the inside
    // contour it lies in (null at the top of the layer).
    GR_Contour* GetParent() const { return m_parent; }
    // The component of the contour: itself for an outline contour, its parent for an inside contour.
    GR_Contour* GetParentComponent() const;
    // Components nested directly in an inside contour.
    std::vector<UT_SharedPtr<GR_Contour>> const& GetChildrenComponents() const { return m_children; }
    // Walks the components nested directly in an inside contour; at the end at once for an outline contour.
    GR_Layer::ComponentConstIterator GetChildrenComponentBegin() const;
    // Inside contours of a component (the children of an outline contour).
    std::vector<UT_SharedPtr<GR_Contour>> const& GetInsideContours() const { return m_children; }
    // The first inside contour of a component; null when there is none or this is not a component.
    GR_Contour* GetInsideContourBegin() const;

    // The boundary walk from the first access round to it again (right turns, each taken at its other end).
    // A walk that does not come back within the layer's number of stroke ends stops there.
    void GetBoundary(std::vector<GR_StrokeAccess>& accesses) const;
    // The boundary as one path, each stroke taken in the direction of the walk.
    void GetBezierPath(GR_BezierPath2d& path) const;
    // The strokes bounding the contour.
    void GetContourStrokes(std::set<GR_VectorStroke*>& strokes) const;
    // Those of the contour and, recursively, of everything below it in the tree.
    void GetContourAndChildrenStrokes(std::set<GR_VectorStroke*>& strokes) const;
    // Every stroke of the contour's component.
    void GetComponentStrokes(std::set<GR_VectorStroke*>& strokes) const;

    // Appends the crossings of the segment with the strokes of the boundary.
    void GetIntersections(GR_Segment2d const& segment, std::vector<GR_Segment2d::Intersection>& out) const;
    // A segment across the middle of the box: vertical (from 1 below to 1 above, at the middle x) when the
    // box is wider than high, else horizontal (from 1 left to 1 right, at the middle y); end points rounded
    // to 1/1024 and moved 1/2048 across the segment (to the left of the vertical one, down for the horizontal
    // one). False for an empty box or one without width and height.
    bool GetLineThrough(GR_Segment2d& segment, bool& vertical) const;
    // Whether the point lies in the contour's area (for an outline contour: outside its boundary); distance,
    // when given, receives the distance from the point to the nearest boundary stroke.
    bool IsContaining(GR_Point2d const& point, GR_Constants::FillType fill, double* distance = nullptr) const;
    // False for an empty path; true when its box lies in the contour's box, its first point is inside and no
    // stroke of the contour crosses it.
    bool IsContaining(GR_BezierPath2d const& path, GR_Constants::FillType fill) const;
    // False for an empty path; true when its box misses the contour's box or every stroke of the contour lies
    // outside the path's area.
    bool IsOutside(GR_BezierPath2d const& path, GR_Constants::FillType fill) const;

private:
    friend class GR_Layer;

    // Forgets layer, links and strokes: what a contour still held elsewhere becomes once its layer rebuilds.
    void Detach();
    void ComputeBox();
    std::vector<UT_SharedPtr<GR_Contour>> const& GetSiblings() const;

    GR_StrokeAccess m_first;
    GR_Layer* m_layer = nullptr;
    GR_Box2d m_box;
    bool m_outline;
    UT_SharedPtr<GR_Color> m_insideColor;
    GR_PenAttributes m_insidePen;
    GR_Contour* m_parent = nullptr;
    // Position among the parent's children (or the layer's components).
    unsigned int m_index = 0;
    std::vector<UT_SharedPtr<GR_Contour>> m_children;
};
