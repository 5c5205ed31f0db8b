#pragma once
// The property page of a peg: its name, timing and static transformation (rotation, skew, both scales) and
// its switches (keep proportions, pivot applies to scaling, constant Z, rotation oriented to the path). Each
// edit is one peg update command; the page never changes the peg itself and is refreshed by the command's
// notification.

// moc cannot read <compare>, which the model's id types use.
#ifndef Q_MOC_RUN
#include "DC_UpdatePegCommand.h"
#endif
#include "GUT_Angle.h"
#include "GUT_Number.h"
#include "GUT_PropertyPanel.h"
#include "SP_TabSupport.h"

class AS_PegLevelBase;
class CAnimationSetObj;
class QButtonGroup;
class QCheckBox;

class CPegTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    CPegTabDlg(QWidget* parent, char const* name);
    ~CPegTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void UpdateData(bool fromWidgets);
    bool IsDataChanged(QString const& name);
    void UpdateFieldUnits();

    AS_PegLevelBase* CurrentPeg() const { return m_peg; }

public slots:
    void OnPropScaling(bool checked);
    void OnTogglePivotAppliesToScaling(int id);
    void OnConstantZ();
    void OnRotationOrientedToPath();
    void OnChangeScaleNS(QString const& text);
    void OnGroupOnExport(bool on);
    void OnAddCompositeForGroup(bool on);

protected:
    // The peg the page shows, from the current cell; null when the current level is none.
    virtual AS_PegLevelBase* PegFromCurrentCell() const;
    void RunPeg(DC_UpdatePegCommand::enPegDataType type, DC_UpdatePegCommand::stPegData_t const& record);

    CAnimationSetObj* m_project = nullptr;
    AS_PegLevelBase* m_peg = nullptr;

private:
    GUT_Angle m_rotation;
    GUT_Angle m_skew;
    GUT_Number m_scaleEW;
    GUT_Number m_scaleNS;
    int m_firstFrame = 0;
    int m_duration = 0;
    ScenePanels::FieldSet m_fields;
    QCheckBox* m_propScale = nullptr;
    QCheckBox* m_constantZ = nullptr;
    QButtonGroup* m_pivotGroup = nullptr;
    QCheckBox* m_orientRotation = nullptr;
};
