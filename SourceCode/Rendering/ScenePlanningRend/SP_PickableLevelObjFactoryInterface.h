#pragma once
// Makes the objects a pick in the staging views returns: a level, a ghost path of an element, a point of a
// motion path, a frame tick and a handle. The staging tools install their factory once they exist; until
// then the gizmos still draw each object in a colour of its own, and a pick of it finds nothing.

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class GR_PickableObj;

class SP_PickableLevelObjFactoryInterface
{
public:
    // The factory in use; null when none is installed. Not owned.
    static SP_PickableLevelObjFactoryInterface* _instance;

    virtual ~SP_PickableLevelObjFactoryInterface();
    // pivotPath: the object stands for the level's pivot path rather than the level.
    virtual GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool pivotPath) = 0;
    virtual GR_PickableObj* GetPickableGhostSpline(AS_DopeSheetLevelObj* level,
                                                   AS_BaseLevelElement* element) = 0;
    virtual GR_PickableObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj* level, int pointNumber) = 0;
    // frameIndex -2 (the current-frame position) stands for the current-frame ring.
    virtual GR_PickableObj* GetPickableFramePointObj(AS_DopeSheetLevelObj* level, int frameIndex) = 0;
    virtual GR_PickableObj* GetPickableHandle(int handle, double value) = 0;

    // Through the installed factory; null without one.
    static GR_PickableObj* DSLevel(AS_DopeSheetLevelObj* level, bool pivotPath);
    static GR_PickableObj* GhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element);
    static GR_PickableObj* SplinePoint(AS_DopeSheetLevelObj* level, int pointNumber);
    static GR_PickableObj* FramePoint(AS_DopeSheetLevelObj* level, int frameIndex);
    static GR_PickableObj* Handle(int handle, double value);
};
