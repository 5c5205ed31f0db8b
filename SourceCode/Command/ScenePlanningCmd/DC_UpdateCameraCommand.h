#pragma once
// The undoable changes of a camera level: position, name, resolution, field of view, first frame, duration,
// or all of its placement at once; and the change of a scene's current camera. The camera keeps its own
// field-of-view function and copies values into it, so these commands move no function objects: the record's
// function belongs to the command for its whole life.

#include "DC_ScenePlanningSupport.h"
#include "UT_Command.h"

class AS_CameraLevelObj;
class CFunctionBase;

class DC_UpdateCameraCommand : public UT_Command, public DC_RefusableCommand
{
public:
    enum enCameraDataType : int
    {
        CAMERA_POSITION = 0,
        CAMERA_NAME = 1,
        CAMERA_HEIGHT = 2,
        CAMERA_WIDTH = 3,
        CAMERA_FOV = 4,
        CAMERA_FIRST_FRAME = 5,
        CAMERA_DURATION = 6,
        CAMERA_DURATION_RESTORE = 7,
        CAMERA_START_DURATION = 8,
        CAMERA_START_DURATION_RESTORE = 9,
        CAMERA_RESET = 10
    };

    struct stCAMERA_DATA_t
    {
        double offsetEW = 0.0;
        double offsetNS = 0.0;
        double offsetFB = 0.0;
        double value = 0.0;
        int duration = 0;
        int start = 0;
        bool flag = false;
        bool flag2 = false;
        UT_String name;
        // Owned by the command the record is given to.
        CFunctionBase* function = nullptr;
    };

    DC_UpdateCameraCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enCameraDataType type,
                           stCAMERA_DATA_t data, AS_DopeSheetId const& scene);
    DC_UpdateCameraCommand(DC_UpdateCameraCommand const&) = delete;
    DC_UpdateCameraCommand& operator=(DC_UpdateCameraCommand const&) = delete;
    ~DC_UpdateCameraCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;

    DC_UpdateCameraCommand* GetReverseCommand();
    UT_String GetLabel() const;
    bool ValidName(UT_String const& name) const;

    // A rename to a name in use (or unusable) is refused.
    bool CanExecute() const override;
    UT_String RefusalMessage() const override;

    enCameraDataType GetDataType() const { return m_type; }
    stCAMERA_DATA_t const& GetData() const { return m_data; }
    bool IsExecuted() const { return m_executed; }

private:
    bool m_executed = false;
    stCAMERA_DATA_t m_data;
    enCameraDataType m_type;
    CAnimationSetObj* m_project;
    UT_String m_newName;
    DopeSheetLevelId m_levelId;
    GUT_CommandContext m_context;
};

class DC_SetCurrentCameraCommand : public UT_Command
{
public:
    DC_SetCurrentCameraCommand(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                               DopeSheetLevelId const& previousCamera, DopeSheetLevelId const& newCamera);

    UT_Command* Execute() override;
    int GetSize() override { return 32; }
    void RestoreContext() override;

    DC_SetCurrentCameraCommand* GetReverseCommand() const;
    UT_String GetLabel() const;

private:
    CAnimationSetObj* m_project;
    AS_DopeSheetId m_sceneId;
    DopeSheetLevelId m_previousCamera;
    DopeSheetLevelId m_newCamera;
};
