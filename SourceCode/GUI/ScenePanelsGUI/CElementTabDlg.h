#pragma once
// The property page of an element (drawing, bitmap, page or media link placed in the scene): name, timing,
// element type, deformable flag, and its offsets, pivots, rotation, skew and scales. Each edit is one
// element update command.

#ifndef Q_MOC_RUN
#include "DC_UpdateElementCommand.h"
#endif
#include "GUT_Angle.h"
#include "GUT_Coordinate.h"
#include "GUT_Number.h"
#include "GUT_PropertyPanel.h"
#include "SP_TabSupport.h"

class AS_BaseLevelElement;
class CAnimationSetObj;
class QCheckBox;
class QComboBox;

class CElementTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    CElementTabDlg(QWidget* parent, char const* name);
    ~CElementTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void UpdateFieldUnits();
    void UpdateData(bool fromWidgets);
    bool IsDataChanged(QString const& name);

public slots:
    void OnSelchangeElemType(int index);
    void OnPropScaling(bool checked);
    void OnDeformableToggled(bool checked);

private:
    void RunElement(DC_UpdateElementCommand::enElementDataType type,
                    DC_UpdateElementCommand::stElementData_t const& record);

    CAnimationSetObj* m_project = nullptr;
    AS_BaseLevelElement* m_element = nullptr;
    GUT_Coordinate m_offsetNS;
    GUT_Coordinate m_offsetFB;
    GUT_Coordinate m_offsetEW;
    GUT_Coordinate m_rotPivotEW;
    GUT_Coordinate m_rotPivotNS;
    GUT_Coordinate m_scalePivotEW;
    GUT_Coordinate m_scalePivotNS;
    GUT_Angle m_rotation;
    GUT_Angle m_skew;
    GUT_Number m_scaleEW;
    GUT_Number m_scaleNS;
    ScenePanels::FieldSet m_fields;
    QCheckBox* m_propScale = nullptr;
    QComboBox* m_elementType = nullptr;
    QCheckBox* m_deformable = nullptr;
};
