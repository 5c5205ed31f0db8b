#pragma once
// What a pick in a scene view stands for: a camera, a peg or skeleton path, an element, an effect, a bone, a
// tool handle, a motion-path point, a frame point or a ghost motion path. The picked object selects itself on
// the current tool and names the hover cursor the tool shows over it. The scene views pick these through the
// factory the program installs at start-up.

#include "RM_CursorManagerInterface.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_PickableObject.h"

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_EffectLevel;
class AS_PegLevelBase;
class SP_CanvasTool;
struct SP_ToolContext;

// A pickable that acts on the scene-planning tools.
class SP_PickableToolObject : public SP_PickableObject
{
public:
    // Nothing without a tool.
    virtual void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) = 0;
    // The arrow without a tool.
    virtual RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) = 0;
};

class SP_PickableLevelObj : public SP_PickableToolObject
{
public:
    virtual AS_DopeSheetLevelObj* GetLevelObj() const = 0;
};

class SP_PickableCameraLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableCameraLevelObj(AS_CameraLevelObj* camera) : m_camera(camera) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() const override;

private:
    AS_CameraLevelObj* m_camera;
};

class SP_PickablePegLevelObj : public SP_PickableLevelObj
{
public:
    SP_PickablePegLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath)
        : m_level(level), m_onPivotPath(onPivotPath)
    {
    }
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 2; }
    AS_DopeSheetLevelObj* GetLevelObj() const override { return m_level; }
    bool IsOnPivotPath() const { return m_onPivotPath; }

private:
    AS_DopeSheetLevelObj* m_level;
    bool m_onPivotPath;
};

class SP_PickableBaseLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableBaseLevelObj(AS_BaseLevelElement* element) : m_element(element) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() const override;

private:
    AS_BaseLevelElement* m_element;
};

class SP_PickableEffectLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableEffectLevelObj(AS_EffectLevel* effect) : m_effect(effect) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() const override;

private:
    AS_EffectLevel* m_effect;
};

class SP_PickableBoneLevelObj : public SP_PickableLevelObj
{
public:
    explicit SP_PickableBoneLevelObj(AS_DopeSheetLevelObj* bone) : m_bone(bone) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    AS_DopeSheetLevelObj* GetLevelObj() const override { return m_bone; }

private:
    AS_DopeSheetLevelObj* m_bone;
};

class SP_PickableHandle : public SP_PickableToolObject
{
public:
    SP_PickableHandle(int handle, double value) : m_handle(handle), m_value(value) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetHandle() const { return m_handle; }
    // The screen angle of the handle's direction, for the resize cursor.
    double GetValue() const { return m_value; }

private:
    int m_handle;
    double m_value;
};

class SP_PickableSplinePointObj : public SP_PickableToolObject
{
public:
    SP_PickableSplinePointObj(AS_DopeSheetLevelObj* level, int point) : m_level(level), m_point(point) {}
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 3; }
    AS_DopeSheetLevelObj* GetLevel() const { return m_level; }
    int GetPoint() const { return m_point; }

private:
    AS_DopeSheetLevelObj* m_level;
    int m_point;
};

class SP_PickableFramePointObj : public SP_PickableToolObject
{
public:
    // element: the element through whose ghost path the point was drawn, or null.
    SP_PickableFramePointObj(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element, int framePoint);
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;
    int GetPickingPriority() const override { return 3; }
    AS_PegLevelBase* GetPeg() const { return m_peg; }

private:
    AS_DopeSheetLevelObj* m_level;
    AS_PegLevelBase* m_peg;
    AS_BaseLevelElement* m_element;
    int m_framePoint;
};

class SP_PickableGhostSpline : public SP_PickableToolObject
{
public:
    SP_PickableGhostSpline(AS_DopeSheetLevelObj* level, AS_BaseLevelElement* element)
        : m_level(level), m_element(element)
    {
    }
    void PerformSelection(SP_ToolContext& context, SP_CanvasTool* tool) override;
    RM_CursorManagerInterface::Cursor GetHoverCursor(SP_CanvasTool* tool) override;

private:
    AS_DopeSheetLevelObj* m_level;
    AS_BaseLevelElement* m_element;
};

// The factory the scene drawing objects and the tools make their pickables with.
class SP_PickableLevelObjFactoryImpl : public SP_PickableLevelObjFactoryInterface
{
public:
    // Makes the process-wide factory the installed one; called once at start-up.
    static void Install();

    GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj* level, bool onPivotPath) override;
    GR_PickableObj* GetPickableGhostSpline(AS_DopeSheetLevelObj* level,
                                           AS_BaseLevelElement* element) override;
    GR_PickableObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj* level, int pointNumber) override;
    GR_PickableObj* GetPickableFramePointObj(AS_DopeSheetLevelObj* level, int frameIndex) override;
    GR_PickableObj* GetPickableHandle(int handle, double value) override;
};
