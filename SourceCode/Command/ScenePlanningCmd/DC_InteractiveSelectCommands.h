#pragma once
// The drags of the select and motion tools: an element moved by its offsets, a peg moved (or the peg ghost of
// an element, or the element by its ghost), a camera moved or its field of view changed, a motion-path point
// moved (or added at the current frame), and the motion tool's drag of a child that moves its parent peg's
// path point instead. Each live change notifies the scene; Finalize puts the start back and records one step.

#include "DC_InteractiveCommand.h"
#include "SP_Points.h"

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class C3DFunctionPoint;
class CFunctionBase;

class DC_InteractiveSelectCommand : public DC_InteractiveCommand
{
public:
    explicit DC_InteractiveSelectCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveSelectCommand() override;

    virtual void ChangePosition(C3DPoint const& position);
    virtual bool CanMoveFB();

    C3DPoint const& GetStartPosition() const { return m_startPosition; }
    bool IsFrontBackDrag() const { return m_frontBackDrag; }
    void SetFrontBackDrag(bool drag) { m_frontBackDrag = drag; }
    bool IsChanged() const { return m_changed; }

protected:
    C3DPoint m_startPosition;
    // The moved object's offsets or position as it held them, put back exactly at release: the start
    // position above is their single-precision form, which the tools compute with.
    double m_exactStart[3] = {};
    C3DPoint m_startGhost;
    bool m_frontBackDrag = false;
    bool m_changed = false;
    bool m_pointAdded = false;
};

class DC_InteractiveSelectElementCommand : public DC_InteractiveSelectCommand
{
public:
    explicit DC_InteractiveSelectElementCommand(SPO_SettingsMgr* settings);
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_BaseLevelElement* m_element = nullptr;
};

class DC_InteractiveSelectPegCommand : public DC_InteractiveSelectCommand
{
public:
    DC_InteractiveSelectPegCommand(SPO_SettingsMgr* settings, bool moveElement,
                                   AS_BaseLevelElement* ghostElement);
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_DopeSheetLevelObj* m_level = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    AS_BaseLevelElement* m_ghostElement;
    bool m_moveElement;
    C3DPoint m_ghostOffset;
    C3DPoint m_savedGhost;
};

class DC_InteractiveSelectCameraCommand : public DC_InteractiveSelectCommand
{
public:
    explicit DC_InteractiveSelectCameraCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveSelectCameraCommand() override;
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void SetSelectedHandle(int handle) override;
    void ChangePosition(C3DPoint const& position) override;
    bool CanMoveFB() override;
    void ChangeFOV(double degrees);

private:
    AS_CameraLevelObj* m_camera = nullptr;
    bool m_fovHandle = false;
    CFunctionBase* m_savedFOVFunction = nullptr;
    double m_savedFOV = 30.0;
};

class DC_InteractiveSelectSplinePointCommand : public DC_InteractiveSelectCommand
{
public:
    DC_InteractiveSelectSplinePointCommand(SPO_SettingsMgr* settings, C3DFunctionPoint* point);
    ~DC_InteractiveSelectSplinePointCommand() override;
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;
    // The number of the motion-path key at the current frame, added there when there is none.
    int GetKeyFrame();

private:
    AS_PegLevelBase* m_peg = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    C3DPoint m_currentPosition;
    int m_pointNumber;
    C3DFunction* m_savedPath = nullptr;
    UT_ComplexCommand* m_group = nullptr;
};

class DC_InteractiveSelectSplinePointByChildCommand : public DC_InteractiveSelectCommand
{
public:
    explicit DC_InteractiveSelectSplinePointByChildCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveSelectSplinePointByChildCommand() override;
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void ChangePosition(C3DPoint const& position) override;

private:
    AS_DopeSheetLevelObj* m_child = nullptr;
    AS_PegLevelBase* m_peg = nullptr;
    C3DPoint m_pathPosition;
    C3DPoint m_currentPoint;
    short m_pointNumber = -1;
    int m_frame;
    bool m_needsPoint = false;
    C3DFunction* m_savedPath = nullptr;
    UT_ComplexCommand* m_group = nullptr;
};
