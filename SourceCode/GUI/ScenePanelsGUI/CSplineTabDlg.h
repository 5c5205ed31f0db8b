#pragma once
// The property page of one point of a peg's motion path: its frame and position, the peg's rotation, scale
// and pivot at that frame, the point's lock-in-time and constant flags, and its tension, continuity and
// bias (slider and field each). Each edit is one undoable command; buttons add a point, remove it and step
// to the previous or next point.

#ifndef Q_MOC_RUN
#include "DC_SplineCommands.h"
#endif
#include "GUT_Angle.h"
#include "GUT_Coordinate.h"
#include "GUT_Number.h"
#include "GUT_PropertyPanel.h"
#include "SP_TabSupport.h"

#include <array>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class CAnimationSetObj;
class CCatmullPoint;
class QCheckBox;
class QSlider;
class QToolButton;

class CSplineTabDlg : public GUT_PropertyPanel
{
    Q_OBJECT
public:
    // The three curve parameters of a point, in the order of their fields.
    enum Parameter
    {
        eTension,
        eContinuity,
        eBias,
        eParameterCount
    };

    CSplineTabDlg(QWidget* parent, char const* name);
    ~CSplineTabDlg() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void UpdateFieldUnits();
    void UpdateData(bool read);
    bool IsDataChanged(QString const& name);

    void SetFrame(double frame);
    QString GetFrameStr();
    double GetFrame();
    void SetName(QString const& name);
    void SetLockInTime(bool locked);
    void SetConstantKeyframe(bool constant);
    void SetTension(float value) { SetParameter(eTension, value); }
    void SetContinuity(float value) { SetParameter(eContinuity, value); }
    void SetBias(float value) { SetParameter(eBias, value); }
    float GetTension() { return GetParameter(eTension); }
    float GetContinuity() { return GetParameter(eContinuity); }
    float GetBias() { return GetParameter(eBias); }

    // Selects the point of the path nearest to the frame (counted from 0).
    void SetNewFrame(double frame);
    short AddControlPoint(C3DPoint const& position, double frame, bool keyFrame);
    void LockInTime(short pointIndex, double frame, bool lock);
    bool IsValidEntry(float value, float minimum, float maximum);

    // The slider position of a value and back.
    static int SliderPosition(float value);
    static float SliderValue(int position);

public slots:
    void OnAddControlPoint();
    void OnRemoveControlPoint();
    void OnNextControlPoint();
    void OnPreviousControlPoint();
    void OnLockInTime(bool checked);
    void OnConstantKeyFrame(bool checked);
    void OnTensionSliderChange(int position) { SliderChange(eTension, position); }
    void OnTensionSliderPressed() { m_sliderPressed = true; }
    void OnTensionSliderMoved(int position) { SliderMoved(eTension, position); }
    void OnTensionSliderReleased() { SliderReleased(eTension); }
    void OnContinuitySliderChange(int position) { SliderChange(eContinuity, position); }
    void OnContinuitySliderPressed() { m_sliderPressed = true; }
    void OnContinuitySliderMoved(int position) { SliderMoved(eContinuity, position); }
    void OnContinuitySliderReleased() { SliderReleased(eContinuity); }
    void OnBiasSliderChange(int position) { SliderChange(eBias, position); }
    void OnBiasSliderPressed() { m_sliderPressed = true; }
    void OnBiasSliderMoved(int position) { SliderMoved(eBias, position); }
    void OnBiasSliderReleased() { SliderReleased(eBias); }

private:
    struct ParameterState
    {
        float current = -2.0f;
        float start = -2.0f;
        GUT_Number number;
        QSlider* slider = nullptr;
    };

    AS_PegLevelBase* Peg() const;
    CCatmullPoint* SelectedPoint() const;
    void SetParameter(Parameter parameter, float value);
    float GetParameter(Parameter parameter);
    void SliderMoved(Parameter parameter, int position);
    void SliderChange(Parameter parameter, int position);
    void SliderReleased(Parameter parameter);
    void CheckForMultiPointSlider(DC_UpdateSplinePointCommand::enSplinePointDataType type);
    void OnReleaseSlider(DC_UpdateSplinePointCommand::enSplinePointDataType type,
                         DC_UpdateSplinePointCommand::splinePointData_t& record);
    void CommitTypedParameter(Parameter parameter);
    void RunPointCommand(DC_UpdateSplinePointCommand::enSplinePointDataType type, bool allPoints,
                         DC_UpdateSplinePointCommand::splinePointData_t const& record);
    void RunSplineCommand(DC_UpdateSplineCommand::enSplineDataType type,
                          DC_UpdateSplineCommand::unSplineData_t const& record);
    void SelectPoint(int index);
    void TriggerAction(char const* action);
    void EnableByPlace(CCatmullPoint const& point);

    CAnimationSetObj* m_project = nullptr;
    AS_DopeSheetLevelObj* m_level = nullptr;
    GUT_Coordinate m_offsetEW;
    GUT_Coordinate m_offsetNS;
    GUT_Coordinate m_offsetFB;
    GUT_Coordinate m_pivotNS;
    GUT_Coordinate m_pivotEW;
    GUT_Angle m_rotation;
    GUT_Number m_scaleEW;
    GUT_Number m_scaleNS;
    QString m_frameText;
    std::array<ParameterState, eParameterCount> m_parameters;
    bool m_sliderPressed = false;
    // Set while a slider change is being recorded: the live change's own notification refreshes the page,
    // which must not take the new value as the value from before the change.
    bool m_recordingSlider = false;
    bool m_multiPoint = false;
    std::vector<DC_UpdateSplinePointCommand::singleSplinePointData_t> m_saved;
    ScenePanels::FieldSet m_fields;
    QLineEdit* m_frameEdit = nullptr;
    QCheckBox* m_lockInTime = nullptr;
    QCheckBox* m_constantKeyFrame = nullptr;
};
