#pragma once
// The property page of a bone: name, timing and its resting values (position, length, rotation, influence
// type and size). Each edit is one bone update command.

#ifndef Q_MOC_RUN
#include "DC_UpdateBoneCommand.h"
#endif
#include "GUT_Angle.h"
#include "GUT_Coordinate.h"
#include "GUT_PropertyPanel.h"
#include "SP_TabSupport.h"

class AS_BoneLevelObj;
class CAnimationSetObj;
class QComboBox;

class CBoneTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    CBoneTabDlg(QWidget* parent, char const* name);
    ~CBoneTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void UpdateFieldUnits();
    void UpdateData(bool fromWidgets);
    bool IsDataChanged(QString const& name);

public slots:
    void OnInfluenceChanged(int index);

private:
    void RunBone(DC_UpdateBoneCommand::enBoneDataType type, DC_UpdateBoneCommand::stBoneData_t const& record);

    CAnimationSetObj* m_project = nullptr;
    AS_BoneLevelObj* m_bone = nullptr;
    GUT_Coordinate m_positionX;
    GUT_Coordinate m_positionY;
    GUT_Coordinate m_length;
    GUT_Angle m_rotation;
    GUT_Coordinate m_influenceWidth;
    GUT_Coordinate m_influenceHeight;
    ScenePanels::FieldSet m_fields;
    QComboBox* m_influence = nullptr;
};
