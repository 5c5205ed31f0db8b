#pragma once
// The property page of a camera: its name and resolution, its east-west, north-south and forward-back
// offsets and its field of view, static or animated. Each edit is one camera update command.

#ifndef Q_MOC_RUN
#include "DC_UpdateCameraCommand.h"
#endif
#include "GUT_Angle.h"
#include "GUT_Coordinate.h"
#include "GUT_PropertyPanel.h"
#include "SP_TabSupport.h"

class AS_CameraLevelObj;
class CAnimationSetObj;
class QButtonGroup;

class CCameraTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    CCameraTabDlg(QWidget* parent, char const* name);
    ~CCameraTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void SetName(QString const& name);
    void SetResolution(int width, int height);
    void UpdateFieldUnits();
    void UpdateData(bool fromWidgets);
    bool IsDataChanged(QString const& name);

public slots:
    void OnChangeFOVType(int id);

private:
    void RunFov(bool staticFov, UT_String const& label);

    CAnimationSetObj* m_project = nullptr;
    AS_CameraLevelObj* m_camera = nullptr;
    GUT_Coordinate m_offsetEW;
    GUT_Coordinate m_offsetFB;
    GUT_Coordinate m_offsetNS;
    GUT_Angle m_fov;
    ScenePanels::FieldSet m_fields;
    QButtonGroup* m_fovGroup = nullptr;
};
