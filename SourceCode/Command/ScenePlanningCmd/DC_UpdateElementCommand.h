#pragma once
// The undoable changes of a drawing element's own transform and display properties: offsets, rotation,
// skew, scales, flips, the two pivots, the peg ghost, the element type, proportional scaling, the name and
// the deformable switch. Every data type is its own inverse; no function objects are involved.

#include "AS_BaseLevelElement.h"
#include "DC_ScenePlanningSupport.h"
#include "UT_Command.h"

class DC_UpdateElementCommand : public UT_Command, public DC_RefusableCommand
{
public:
    enum enElementDataType : int
    {
        ELEMENT_OFFSET = 0,
        ELEMENT_ROTATION = 1,
        ELEMENT_ROTATION_PIVOT_Y = 2,
        ELEMENT_ROTATION_PIVOT_X = 3,
        ELEMENT_ROTATION_PIVOT_Z = 4,
        ELEMENT_ROTATION_PIVOT = 5,
        ELEMENT_SCALING_PIVOT_Y = 6,
        ELEMENT_SCALING_PIVOT_X = 7,
        ELEMENT_SCALING_PIVOT_Z = 8,
        ELEMENT_SCALING_PIVOT = 9,
        ELEMENT_PEG_GHOST = 10,
        ELEMENT_FLIP_VERTICAL = 11,
        ELEMENT_FLIP_HORIZONTAL = 12,
        ELEMENT_SCALE_NS = 13,
        ELEMENT_SCALE_EW = 14,
        ELEMENT_TYPE = 15,
        ELEMENT_PROPORTIONAL = 16,
        ELEMENT_NAME = 17,
        ELEMENT_SKEW = 18,
        ELEMENT_DEFORMABLE = 19
    };

    struct stElementData_t
    {
        double offsetEW = 0.0;
        double offsetNS = 0.0;
        double offsetFB = 0.0;
        double value = 0.0;
        bool flag = false;
        AS_BaseLevelElement::enElementType_t elementType = AS_BaseLevelElement::eDefaultElement;
        UT_String name;
    };

    DC_UpdateElementCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enElementDataType type,
                            stElementData_t data, AS_DopeSheetId const& scene);
    DC_UpdateElementCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enElementDataType type,
                            stElementData_t data, GUT_CommandContext const& context);

    UT_Command* Execute() override;
    void RestoreContext() override;

    DC_UpdateElementCommand* GetReverseCommand();
    UT_String GetLabel() const;
    bool ValidName(UT_String const& name) const;
    bool CanExecute() const override;
    UT_String RefusalMessage() const override;

    enElementDataType GetDataType() const { return m_type; }
    stElementData_t const& GetData() const { return m_data; }

private:
    enElementDataType m_type;
    stElementData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    UT_String m_newName;
    GUT_CommandContext m_context;
};

// Sets an element's east-west and north-south scales together.
class DC_UpdateElementProportionalScaling : public UT_Command
{
public:
    DC_UpdateElementProportionalScaling(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                        double scaleEW, double scaleNS, AS_DopeSheetId const& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_UpdateElementProportionalScaling* GetReverseCommand();
    UT_String GetLabel() const;

private:
    double m_scaleEW;
    double m_scaleNS;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};
