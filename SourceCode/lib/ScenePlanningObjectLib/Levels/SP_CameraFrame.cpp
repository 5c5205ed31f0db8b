#include "SP_CameraFrame.h"

#include "AS_CameraLevelObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double kDefaultAspect = 4.0 / 3.0;
} // namespace

double SP_CameraFrame::PixelsPerUnit(double outputWidth, double outputHeight) const
{
    if (!(halfWidth > 0.0))
        return 0.0;
    return std::min(outputWidth / (2.0 * halfWidth), outputHeight / (2.0 * HalfHeight()));
}

void SP_CameraFrame::ToPixel(double x, double y, double outputWidth, double outputHeight, double& px,
                             double& py) const
{
    double const s = PixelsPerUnit(outputWidth, outputHeight);
    px = outputWidth / 2.0 + (x - centreX) * s;
    py = outputHeight / 2.0 - (y - centreY) * s;
}

SP_CameraFrame SP_CameraFrame::Of(AS_DopeSheetLevelObj const* level, double frame)
{
    SP_CameraFrame result;
    auto const* const camera = dynamic_cast<AS_CameraLevelObj const*>(level);
    if (!camera)
        return result;
    if (camera->GetWidth() > 0.0 && camera->GetHeight() > 0.0)
    {
        result.pixelWidth = camera->GetWidth();
        result.pixelHeight = camera->GetHeight();
    }
    result.centreX = camera->GetPositionEW();
    result.centreY = camera->GetPositionNS();
    double const fov = const_cast<AS_CameraLevelObj*>(camera)->GetFOVValueAt(frame);
    result.halfWidth = camera->GetPositionFB() * std::tan(fov * std::numbers::pi / 360.0);
    return result;
}

double SP_CameraFrame::AspectOf(AS_DopeSheetLevelObj const* level)
{
    auto const* const camera = dynamic_cast<AS_CameraLevelObj const*>(level);
    if (!camera || !(camera->GetWidth() > 0.0) || !(camera->GetHeight() > 0.0))
        return kDefaultAspect;
    return camera->GetWidth() / camera->GetHeight();
}
