#include "GR_StrokeAccess.h"

#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_VectorStroke.h"

#include <functional>

namespace
{
GR_StrokeData::StrokeSide Side(int side)
{
    return static_cast<GR_StrokeData::StrokeSide>(side & 1);
}
} // namespace

GR_Joint* GR_StrokeAccess::GetJoint() const
{
    return stroke ? stroke->GetJoint(extremity) : nullptr;
}

GR_StrokeAccess GR_StrokeAccess::GetRightTurn() const
{
    GR_Joint const* joint = GetJoint();
    return joint ? joint->GetRightTurn(*this) : *this;
}

GR_StrokeAccess GR_StrokeAccess::GetLeftTurn() const
{
    GR_Joint const* joint = GetJoint();
    return joint ? joint->GetLeftTurn(*this) : *this;
}

int GR_StrokeAccess::GetJointDegree() const
{
    if (!stroke)
        return 0;
    GR_Joint const* joint = GetJoint();
    return joint ? joint->GetJointDegree() : 1;
}

GR_Point2d GR_StrokeAccess::GetJointPosition() const
{
    if (!stroke)
        return GR_Point2d();
    return extremity == Start ? stroke->Head() : stroke->Tail();
}

GR_Vector2d GR_StrokeAccess::GetTangent() const
{
    return stroke ? stroke->GetTangent(extremity) : GR_Vector2d();
}

UT_SharedPtr<GR_Color> GR_StrokeAccess::GetInsideColor() const
{
    return stroke ? stroke->GetColor(Side(extremity)) : UT_SharedPtr<GR_Color>();
}

UT_SharedPtr<GR_Color> GR_StrokeAccess::GetOutsideColor() const
{
    return stroke ? stroke->GetColor(Side(1 - extremity)) : UT_SharedPtr<GR_Color>();
}

UT_SharedPtr<GR_Contour> GR_StrokeAccess::GetInsideContour() const
{
    return UT_SharedPtr<GR_Contour>(stroke ? stroke->GetContour(Side(extremity)) : nullptr);
}

UT_SharedPtr<GR_Contour> GR_StrokeAccess::GetOutsideContour() const
{
    return UT_SharedPtr<GR_Contour>(stroke ? stroke->GetContour(Side(1 - extremity)) : nullptr);
}

bool GR_StrokeAccess::operator<(GR_StrokeAccess const& other) const
{
    if (stroke != other.stroke)
        return std::less<GR_VectorStroke*>()(stroke, other.stroke);
    return extremity < other.extremity;
}
