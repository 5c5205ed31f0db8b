#include "GR_Rect2d.h"

#include "GR_Box2d.h"

GR_Box2d GR_Rect2d::GetBox() const
{
    GR_Box2d box;
    box.AddClosed(first);
    box.AddClosed(second);
    return box;
}
