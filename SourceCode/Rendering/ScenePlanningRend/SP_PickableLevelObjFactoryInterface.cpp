#include "SP_PickableLevelObjFactoryInterface.h"

SP_PickableLevelObjFactoryInterface* SP_PickableLevelObjFactoryInterface::_instance = nullptr;

SP_PickableLevelObjFactoryInterface::~SP_PickableLevelObjFactoryInterface()
{
    if (_instance == this)
        _instance = nullptr;
}

GR_PickableObj* SP_PickableLevelObjFactoryInterface::DSLevel(AS_DopeSheetLevelObj* level, bool pivotPath)
{
    return _instance ? _instance->GetPickableDSLevelObj(level, pivotPath) : nullptr;
}

GR_PickableObj* SP_PickableLevelObjFactoryInterface::GhostSpline(AS_DopeSheetLevelObj* level,
                                                                 AS_BaseLevelElement* element)
{
    return _instance ? _instance->GetPickableGhostSpline(level, element) : nullptr;
}

GR_PickableObj* SP_PickableLevelObjFactoryInterface::SplinePoint(AS_DopeSheetLevelObj* level, int pointNumber)
{
    return _instance ? _instance->GetPickableSplinePointObj(level, pointNumber) : nullptr;
}

GR_PickableObj* SP_PickableLevelObjFactoryInterface::FramePoint(AS_DopeSheetLevelObj* level, int frameIndex)
{
    return _instance ? _instance->GetPickableFramePointObj(level, frameIndex) : nullptr;
}

GR_PickableObj* SP_PickableLevelObjFactoryInterface::Handle(int handle, double value)
{
    return _instance ? _instance->GetPickableHandle(handle, value) : nullptr;
}
