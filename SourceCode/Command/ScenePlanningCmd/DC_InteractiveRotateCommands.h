#pragma once
// The rotate tool's drags. The base does nothing (the command of a level that cannot turn); the peg command
// draws the rotation cue (the arm, the zero-angle arm, the arc and arrow of the turn, the circle, the pivot
// and the rotation handle), turns the level's rotation function or moves its pivot live, and at release
// leaves one step of peg or element update commands.

#include "DC_InteractiveCommand.h"
#include "VS_Vector.h"

#include <vector>

class AS_PegLevelBase;
class C3DFunction;
class C3DPoint;
class CFunctionBase;
class VS_CanvasObjBuilder;

class DC_InteractiveRotateCommand : public DC_InteractiveCommand
{
public:
    // The cue of a turn as polylines: the arc at half the arm (or a full circle) and the arrowhead triangle.
    struct CueGeometry
    {
        std::vector<VS_Vector> arc;
        bool fullCircle = false;
        std::vector<VS_Vector> arrow;
    };

    explicit DC_InteractiveRotateCommand(SPO_SettingsMgr* settings);
    ~DC_InteractiveRotateCommand() override;

    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    int GetSelectedHandle() const { return m_selectedHandle; }

    virtual void Draw(CGraphicOps& graphicOps, bool);
    virtual void DrawOnlyPivot(CGraphicOps& graphicOps);
    virtual bool SetLevelObj(AS_DopeSheetLevelObj* level);
    virtual VS_Vector GetPivotWorldCoordinates(CGraphicOps& graphicOps);
    virtual VS_Vector MoveHandle(CGraphicOps& graphicOps, VS_Vector& point, bool snap);
    virtual bool SetDraggedElement(AS_PegLevelBase* element);
    virtual bool IsDraggingLevel();

    // The level the command turns; null for the command that does nothing.
    AS_DopeSheetLevelObj* GetLevelObj() const { return m_level; }
    void SetStartPoint(VS_Vector const& point) { m_startPoint = point; }
    void SetCameraDepth(double depth) { m_cameraDepth = depth; }
    // Where the cue last put its handle and pivot (world).
    VS_Vector const& GetHandlePosition() const { return m_handlePosition; }
    VS_Vector const& GetPivotPosition() const { return m_pivotPosition; }
    void SetHandlePosition(VS_Vector const& position) { m_handlePosition = position; }
    void SetPivotPosition(VS_Vector const& position) { m_pivotPosition = position; }

    static bool IsVisibleAt(AS_DopeSheetLevelObj* level, int frame);
    // Negates the angle when the level's parents mirror it.
    static void AdjustForScaling(int frame, AS_DopeSheetLevelObj* level, double& angle);
    // A Shift-held step: positive steps to the nearest multiple of 15 (7.5 goes down), negative ones toward
    // zero.
    static double SnapStep(double step);
    // The arc (one vertex every 2 degrees, or a full circle from 360 degrees on) and the arrowhead (from 13
    // degrees on; s is the world length of 7 pixels) of a turn by angle from `from` to `to` about the centre.
    static CueGeometry RotationCue(VS_Vector const& centre, VS_Vector const& from, VS_Vector const& to,
                                   double angle, double arrowSize);
    static void DrawRotationCue(CGraphicOps& graphicOps, VS_CanvasObjBuilder* builder,
                                VS_Vector const& centre, VS_Vector const& from, VS_Vector const& to,
                                double angle, bool);
    static void DrawRotationCircle(CGraphicOps& graphicOps, VS_CanvasObjBuilder* builder,
                                   VS_Vector const& centre, double radius, bool lengthened);
    // Draws the arms, the cue and the circle; the position where the rotation handle goes.
    static VS_Vector DrawRotationArmsAndCircle(CGraphicOps& graphicOps, VS_CanvasObjBuilder* builder,
                                               VS_Vector const& pivot, VS_Vector const& handle, double angle);

protected:
    AS_DopeSheetLevelObj* m_level = nullptr;
    VS_Vector m_startPoint;
    int m_selectedHandle = -1;
    VS_Matrix m_savedModelMatrix;
    VS_Vector m_handlePosition;
    VS_Vector m_pivotPosition;
    double m_cameraDepth = 0.0;
};

class DC_InteractiveRotatePegCommand : public DC_InteractiveRotateCommand
{
public:
    explicit DC_InteractiveRotatePegCommand(SPO_SettingsMgr* settings);
    DC_InteractiveRotatePegCommand(DC_InteractiveRotatePegCommand const&) = delete;
    DC_InteractiveRotatePegCommand& operator=(DC_InteractiveRotatePegCommand const&) = delete;
    ~DC_InteractiveRotatePegCommand() override;

    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void Draw(CGraphicOps& graphicOps, bool) override;
    void DrawOnlyPivot(CGraphicOps& graphicOps) override;
    bool SetLevelObj(AS_DopeSheetLevelObj* level) override;
    VS_Vector GetPivotWorldCoordinates(CGraphicOps& graphicOps) override;
    VS_Vector MoveHandle(CGraphicOps& graphicOps, VS_Vector& point, bool snap) override;
    bool SetDraggedElement(AS_PegLevelBase* element) override;
    bool IsDraggingLevel() override { return m_draggingChild; }
    // Where the last drawing put the children's rotation handles (the origin for a hidden child).
    std::vector<VS_Vector> const& GetChildHandlePositions() const { return m_childHandlePositions; }

private:
    int FrameOffset() const;
    // The cue of Draw, or with pivotsOnly only the pivot markers of the level and its children.
    void DrawCue(CGraphicOps& graphicOps, bool pivotsOnly);
    // A move of a rotation handle (the level's or a child's): one more step of the turn.
    VS_Vector TurnHandle(VS_Vector const& point, bool snap);
    // A move of a pivot marker (the level's or one at a child's depth).
    VS_Vector MovePivot(CGraphicOps& graphicOps, VS_Vector const& point);
    // Moves a rotated level with all its children by recomputing its pivot, so that the dragged child
    // follows the pointer while the level's offset or path, rotation and scale stay.
    void MovePivotThroughElement(CGraphicOps& graphicOps, VS_Vector const& point);
    // Writes the pivot as a key at the frame (moving the key there when moveExisting and there is one).
    void WritePivotKey(C3DFunction& pivotFunction, C3DPoint const& pivot, bool moveExisting);
    // The peg carries the camera the view looks through: moving its pivot would move the view itself.
    bool CarriesViewingCamera(CGraphicOps const& graphicOps) const;
    // The first change through the peg's functions: the undo group, the range fix and the saved functions.
    void BeginChange(bool extend);
    void Notify(int kind);
    // The level's pivot (the element's, or the peg's at the frame) and the world matrix of the cue.
    VS_Vector LocalPivot(int frame);

    bool m_draggingChild = false;
    AS_PegLevelBase* m_peg = nullptr;
    bool m_pivotHandle = false;
    std::vector<VS_Vector> m_childHandlePositions;
    CFunctionBase* m_savedRotation = nullptr;
    C3DFunction* m_savedPivot = nullptr;
    float m_oldElementPivot[3] = {};
    double m_accumulatedAngle = 0.0;
    bool m_lastKey = false;
    UT_ComplexCommand* m_group = nullptr;
};
