#pragma once
// The commands that edit single key points of a peg-like level: a key of the rotation, pivot or scale
// functions at a frame; a point added to or removed from the motion path; a motion-path point moved, its
// bias, tension or continuity changed (of one point or all), locked in time or space, or given a constant
// interval.

#include "DC_ScenePlanningSupport.h"
#include "SP_Points.h"
#include "UT_Command.h"

#include <vector>

class C3DFunction;
class C3DFunctionPoint;
class CFunctionBase;

class DC_UpdateSplineCommand : public UT_Command
{
public:
    enum enSplineDataType : int
    {
        SPLINE_ROTATION = 0,
        SPLINE_PIVOT = 1,
        SPLINE_SCALE = 2,
        SPLINE_SCALE_EW = 3,
        SPLINE_SCALE_NS = 4
    };

    // Only the fields of the data type are meaningful.
    struct unSplineData_t
    {
        short pointId = -1;
        int frame = 0;
        bool remove = false;
        double value = 0.0;
        C3DPoint position;
        short nsPointId = -1;
        short ewPointId = -1;
        bool nsRemove = false;
        bool ewRemove = false;
        double nsValue = 0.0;
        double ewValue = 0.0;
    };

    DC_UpdateSplineCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enSplineDataType type,
                           unSplineData_t const& data, AS_DopeSheetId const& scene);
    DC_UpdateSplineCommand(DC_UpdateSplineCommand const&) = delete;
    DC_UpdateSplineCommand& operator=(DC_UpdateSplineCommand const&) = delete;
    ~DC_UpdateSplineCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    // The functions of the data type as they are now, put back whole when run: a key made at a frame
    // reshapes its neighbours' handles and renumbers them, which removing the key would not undo.
    DC_UpdateSplineCommand* GetReverseCommand();
    UT_String GetLabel() const;
    unSplineData_t const& GetData() const { return m_data; }
    bool IsRestore() const { return m_restore; }

private:
    bool m_restore = false;
    // Owned until a restore runs: the functions of the data type in the order the type names them.
    std::vector<CFunctionBase*> m_savedFunctions;
    C3DFunction* m_savedPivot = nullptr;
    enSplineDataType m_type;
    unSplineData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class DC_AddSplinePointCommand : public UT_Command
{
public:
    // With restore set the command puts back the motion path and velocity as they are now.
    DC_AddSplinePointCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                             C3DPoint const& position, double frame, bool lockInTime,
                             AS_DopeSheetId const& scene, bool constantKey, bool third, bool restore);
    DC_AddSplinePointCommand(DC_AddSplinePointCommand const&) = delete;
    DC_AddSplinePointCommand& operator=(DC_AddSplinePointCommand const&) = delete;
    ~DC_AddSplinePointCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_AddSplinePointCommand* GetReverseCommand();
    UT_String GetLabel() const;
    // The number of the point added, -1 until the command has run.
    short GetPointNumber() const { return m_pointNumber; }

private:
    bool m_executed = false;
    bool m_restore;
    C3DFunction* m_savedPath = nullptr;
    CFunctionBase* m_savedVelocity = nullptr;
    short m_pointNumber = -1;
    C3DPoint m_position;
    double m_frame;
    bool m_lockInTime;
    bool m_constantKey;
    bool m_third;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class DC_DeleteSplinePointCommand : public UT_Command
{
public:
    DC_DeleteSplinePointCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, short point,
                                AS_DopeSheetId const& scene, bool restore);
    DC_DeleteSplinePointCommand(DC_DeleteSplinePointCommand const&) = delete;
    DC_DeleteSplinePointCommand& operator=(DC_DeleteSplinePointCommand const&) = delete;
    ~DC_DeleteSplinePointCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_DeleteSplinePointCommand* GetReverseCommand();
    UT_String GetLabel() const;

private:
    bool m_executed = false;
    bool m_restore;
    C3DFunction* m_savedPath = nullptr;
    short m_pointNumber;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class DC_UpdateSplinePointCommand : public UT_Command
{
public:
    enum enSplinePointDataType : int
    {
        SPLINE_POINT_MOVE = 0,
        SPLINE_POINT_BIAS = 1,
        SPLINE_POINT_TENSION = 2,
        SPLINE_POINT_CONTINUITY = 3,
        SPLINE_POINT_LOCK_TIME = 4,
        SPLINE_POINT_LOCK_SPACE = 5,
        SPLINE_POINT_CONSTANT_INTERVAL = 6
    };

    struct singleSplinePointData_t
    {
        short pointIndex = 0;
        C3DPoint position;
        float value = 0.0f;
    };

    struct splinePointData_t
    {
        short pointIndex = 0;
        C3DPoint position;
        float value = 0.0f;
        double frame = 0.0;
        bool locked = false;
        bool constant = false;
        std::vector<singleSplinePointData_t> points;
    };

    using PointList = std::vector<C3DFunctionPoint*>;

    DC_UpdateSplinePointCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                enSplinePointDataType type, bool allPoints, splinePointData_t const& data,
                                AS_DopeSheetId const& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_UpdateSplinePointCommand* GetReverseCommand();
    UT_String GetLabel() const;

    // Gives point i of the path the tension, continuity or bias of entry i of the list (by position).
    static void ApplyAllPointParams(PointList& points, std::vector<singleSplinePointData_t> const& list,
                                    enSplinePointDataType type);
    static void CopyAllPointParams(PointList const& points, std::vector<singleSplinePointData_t>& list,
                                   enSplinePointDataType type);
    static void RestoreAndSetAllPointParams(PointList& points, std::vector<singleSplinePointData_t>& list,
                                            enSplinePointDataType type, float value);

private:
    enSplinePointDataType m_type;
    bool m_allPoints;
    splinePointData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};
