#pragma once
// The scale tool's drags: the east-west and north-south scale functions of one peg or element keyed at the
// current frame, or its pivot moved (the peg's pivot function, or the element's stored scaling pivot). The
// base does nothing, for levels that cannot be scaled.

#include "DC_InteractiveCommand.h"
#include "VS_Vector.h"

class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;

class DC_InteractiveScaleCommand : public DC_InteractiveCommand
{
public:
    explicit DC_InteractiveScaleCommand(SPO_SettingsMgr* settings);
    void SetSelectedHandle(int handle) override { m_handle = handle; }
    virtual void Scale(double northSouth, double eastWest, int frame);
    virtual void MovePivot(VS_Vector& point, int frame);
    virtual AS_DopeSheetLevelObj* GetLevelObj();

protected:
    // 0 to 2 scale handles, 3 the pivot.
    int m_handle = -1;
};

class DC_InteractiveScalePegCommand : public DC_InteractiveScaleCommand
{
public:
    DC_InteractiveScalePegCommand(SPO_SettingsMgr* settings, AS_DopeSheetLevelObj* level);
    DC_InteractiveScalePegCommand(DC_InteractiveScalePegCommand const&) = delete;
    DC_InteractiveScalePegCommand& operator=(DC_InteractiveScalePegCommand const&) = delete;
    ~DC_InteractiveScalePegCommand() override;

    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void Scale(double northSouth, double eastWest, int frame) override;
    void MovePivot(VS_Vector& point, int frame) override;
    AS_DopeSheetLevelObj* GetLevelObj() override { return m_level; }

private:
    // The first change of a drag: the undo group, the extension of the peg to the frame and the backups.
    void Begin(AS_PegLevelBase& peg, bool extend);
    void DropBackups();

    AS_DopeSheetLevelObj* m_level;
    CFunctionBase* m_backupEW = nullptr;
    CFunctionBase* m_backupNS = nullptr;
    C3DFunction* m_backupPivot = nullptr;
    bool m_lastFrame = false;
    VS_Vector m_savedElementPivot;
    UT_ComplexCommand* m_group = nullptr;
};
