#pragma once
// The bone tools' drag: one bone changed live, by keys of its functions at the current frame (animate mode)
// or by its resting values (setup mode). Release puts the values from before the drag back and records one
// step of bone update commands carrying the final values.

#include "DC_InteractiveCommand.h"
#include "DC_UpdateBoneCommand.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <map>

class AS_BoneLevelObj;
class CFunctionBase;

class DC_InteractiveBoneManipulationCommand : public DC_InteractiveCommand
{
public:
    // 0 position, 1 rotation, 2 length, 3 influence width at the end, 4 at the start, 5 influence height.
    enum Handle : int
    {
        kPosition = 0,
        kRotation = 1,
        kLength = 2,
        kWidthEnd = 3,
        kWidthStart = 4,
        kHeight = 5
    };

    explicit DC_InteractiveBoneManipulationCommand(SPO_SettingsMgr* settings);
    DC_InteractiveBoneManipulationCommand(DC_InteractiveBoneManipulationCommand const&) = delete;
    DC_InteractiveBoneManipulationCommand& operator=(DC_InteractiveBoneManipulationCommand const&) = delete;
    ~DC_InteractiveBoneManipulationCommand() override;

    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void SetAnimateMode(bool animate) { m_animate = animate; }
    bool IsAnimateMode() const { return m_animate; }

    // The world points where the button went down and that the handle turns or extends about, the parent
    // bone's direction (radians) and the matrix into whose space the points are taken.
    void InitialClickAndPivotWorld(VS_Vector const& click, VS_Vector const& pivot, double angle,
                                   VS_Matrix const& matrix);
    VS_Vector MoveHandle(CGraphicOps& graphicOps, VS_Vector point);

private:
    int RelativeFrame() const;
    void CreateUndoCommandIfNeeded();
    void SetInitialFunctionsFromSelectedHandle();
    void DeleteInitialFunctions();
    UT_ComplexCommand* CreateCommandForFunctions(UT_String& label);
    void AddCommand(DC_UpdateBoneCommand::enBoneDataType type, DC_UpdateBoneCommand::stBoneData_t data,
                    UT_ComplexCommand* group, UT_String& label);
    // Restores the saved function of the key and writes a key at the frame with its value changed by step.
    void KeyFunction(CFunctionBase* function, int key, double add, double multiply);

    VS_Vector m_initialClick;
    VS_Vector m_pivot;
    VS_Vector m_lastPoint;
    VS_Matrix m_skeletonInverse;
    double m_referenceAngle = 0.0;
    AS_BoneLevelObj* m_bone = nullptr;
    std::map<int, CFunctionBase*> m_initialFunctions;
    std::map<int, double> m_initialValues;
    int m_selectedHandle = -1;
    bool m_animate = true;
    double m_accumulatedRotation = 0.0;
    UT_ComplexCommand* m_undoCommand = nullptr;
};
