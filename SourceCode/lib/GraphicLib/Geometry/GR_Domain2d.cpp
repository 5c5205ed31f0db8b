#include "GR_Domain2d.h"

GR_Domain2d::Component::Component(GR_Point2d const& p) : kind(PointKind), centre(p)
{
    box.AddClosed(p);
}

GR_Domain2d::Component::Component(GR_Box2d const& b) : kind(BoxKind), box(b), centre(b.GetCenter()) {}
