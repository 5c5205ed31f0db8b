#pragma once
// The graph editor of one keyframed function of the current scene object: a scale, rotation, skew,
// velocity or path of a peg or drawing element, a camera's field of view, or a bone's rotation, length or
// position. It follows the current level, shows the chosen function in its plot, and turns every finished
// edit into one undoable update command: the level's function is edited in place, and at the end of the edit
// the level gets its backup back while the update command of the level's class puts the edited copy on it.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CFunctionBase.h"
#include "CValuesDlg.h"
#include "SPO_SettingsMgr.h"
#include "SP_Points.h"
#include "SUI_FECommon.h"
#include "UT_String.h"

#include <QWidget>

class AS_BoneLevelObj;
class AS_PegLevelBase;
class C3DFunctionBox;
class AS_DopeSheetLevelObj;
class C3DFunction;
class CAnimationSetObj;
class CCurvePickerDlg;
class CCurveTypeDlg;
class CProjectionDlg;
class CReshapeDlg;
class CRuler;
class CToolsDlg;
class CViewArea;
class PR_Preferences;
class QCheckBox;
class QScrollBar;
class QSlider;
class QVBoxLayout;
class SUI_FunctionEditorWnd;

struct CFunctionSpec
{
    AS_DopeSheetLevelObj* level = nullptr;
    enSPFunctionType type = SPFunctionNone;
    CFunctionBase* adapter = nullptr;
    AS_DopeSheetUpdateData notification;
    UT_String title;
    UT_String hLabel;
    UT_String vLabel;
    C3DPoint pegOffsets;
};

// A duplicate of the bone's function of that kind (rotation, position X or Y, length), owned by the caller;
// null for any other kind.
CFunctionBase* GetDuplicateFunctionFromLevel(AS_BoneLevelObj* bone, enSPFunctionType kind);

class CFunctionEditor2 : public QWidget,
                         public AS_CellIteratorObserverInterface,
                         public AS_DopeSheetObserverInterface,
                         public SPO_SettingsObserverInterface
{
    Q_OBJECT
public:
    enum enToolsGroup : int
    {
        eToolsGroup = 0,
        eCurvePickerGroup = 1,
        eCurveTypeGroup = 2,
        eReshapeGroup = 3,
        eProjectionGroup = 4
    };

    CFunctionEditor2(CAnimationSetObj* project, SPO_SettingsMgr* settings, QWidget* parent, CToolsDlg* tools,
                     CCurvePickerDlg* curvePicker, CCurveTypeDlg* curveType, CReshapeDlg* reshape,
                     CProjectionDlg* projection, QCheckBox* syncBox, QCheckBox* constantBox,
                     CValuesDlg* values, C1DValuesDlg* values1D);
    ~CFunctionEditor2() override;

    void AddObservers();
    void RemoveObservers();

    void InitForLevel(AS_DopeSheetLevelObj* level);
    void InitForEmpty();
    void InitForMotion();
    void InitForPivotPath();
    void InitForPegPath(enSPFunctionType kind, C3DFunctionBox* (AS_PegLevelBase::*box)(),
                        bool hideLockInTime);
    void InitForVelocity();
    void InitForScaling(bool horizontal);
    void InitForRotation();
    void InitFor2DPos(bool x);
    void InitForSkewing();
    void InitForFOV();
    void ResetForCurrent(bool resetHorizontal, bool resetVertical);
    void RefreshWindowName();
    void GetPrefCoordinateString(UT_String& name) const;
    void UpdateFunctionObservers();
    void SyncFrame();

    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateSPSettings(SPO_SettingsUpdateData const&) override {}

    // Commands.
    void BackupFunction(bool discardOld);
    void ApplyChanges(bool keyPointEdit);
    void ViewAreaSelectionWillMove(bool flag);
    void ViewAreaSelectionHasMoved(bool flag);
    void ViewAreaSelectionEndMove(bool flag);

    // Key-point operations.
    void AddKeyPoint();
    void DeleteKeyPoint();
    void AddKeyFrame(bool left, bool right);
    void UniformKeyFrame(bool left, bool right);
    void LockInTime(bool& locked);
    bool GetSegRightMostKeyPointId(short& segment);
    bool GetReshapeConstantValue(double& value);
    void RefreshReshapeButtons();

    // Values and units.
    double FtoD(double value) const;
    double DtoF(double value) const;
    static void ClipValue(double& value);
    double Distance(C2DPoint const* key, C2DPoint const* handle) const;
    double Angle(C2DPoint const* key, C2DPoint const* handle) const;
    void MoveControlPoint(int handleId, C2DPoint const* key, double& length, double& angle, bool leftHandle);
    void OnInitDialogFunctionEditor();
    void OnInitDialog1DEditor();
    void ReflectProjection(int projection);
    void DisplayFunctionEditorValues(int index, CFunctionPoint* point);
    void RefreshControls();

    // Navigation.
    void InitLayout();
    void InitScrollbars();
    void InitSliders();

    // What the tests and the window look at.
    enSPFunctionType Kind() const { return m_spec.type; }
    CFunctionSpec const& Spec() const { return m_spec; }
    CFunctionBase* Adapter() const { return m_adapter; }
    CViewArea* ViewArea() const { return m_viewArea; }
    CRuler* Ruler() const { return m_ruler; }
    QScrollBar* HScrollBar() const { return m_hScrollBar; }
    QScrollBar* VScrollBar() const { return m_vScrollBar; }
    QSlider* HSlider() const { return m_hSlider; }
    QSlider* VSlider() const { return m_vSlider; }
    int CurrentTool() const { return m_currentTool; }
    int StartFrame() const { return m_startFrame; }
    bool Is1DEditor() const { return m_is1DEditor; }
    bool SyncFrameOn() const { return m_syncFrame; }
    int Projection() const { return m_projection; }

public slots:
    void OnCurveChanged(enSPFunctionType kind);
    void OnCheckBoxSyncFrame();
    void OnCheckBoxConstantKeyframe();
    void OnCurveTypeChanged(int index);
    void OnReshapeClicked(int preset, bool allSegments);
    void OnProjectionChanged(int projection);
    void OnViewAreaSelChanged(unsigned int selectionType);
    void OnValuesChanged(CValuesDlg::enFields_t field, double value);
    void On1DValuesChanged(C1DValuesDlg::enFields_t field, double value);
    void OnUndo();
    void OnRedo();
    void OnClear() { DeleteKeyPoint(); }
    void OnAddBothKeyframe();
    void OnAddLeftKeyframe();
    void OnAddRightKeyframe();
    void OnUniformLeftKeyframe();
    void OnUniformRightKeyframe();
    void OnHScrollBarValueChanged(int value);
    void OnVScrollBarValueChanged(int value);
    void OnHSliderValueChanged(int value);
    void OnVSliderValueChanged(int value);
    void OnViewAreaExpand();
    void OnViewAreaTab();
    void OnResetCanvasCenter();
    void OnResetCanvasZoom();
    void OnCenterOnMouse();
    void OnCanvasZoomIn();
    void OnCanvasZoomOut();
    void OnResetCanvasTransform();
    void OnShowHideGrid();
    void OnToolBtnClicked(SUI_FECommon::enFEDTools_t tool);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void OnSelChangedFunctionEditor(unsigned int type);
    void OnSelChanged1DEditor(unsigned int type);
    void SelectOnCurve();
    void StartInit(enSPFunctionType kind, int notificationKind);
    void SetCurveTypeFlags(bool enabled, bool interpolation, bool spline, bool velocity);
    void TakeBackup();
    void DeleteBackups();
    void ShowTool(enToolsGroup group, bool show);
    void ShowFrameValue(double frame, double value);
    void SetConversion();
    bool IsPegLike() const;
    bool IsCamera() const;
    bool IsBone() const;
    int AngleUnit() const;
    int CoordinateUnit() const;
    UT_String AngleTitle() const;
    int LayerOf(AS_DopeSheetLevelObj* level) const;
    bool IsLastPointSelected() const;

    CAnimationSetObj* m_animationSet;
    SPO_SettingsMgr* m_settingsMgr;
    SUI_FunctionEditorWnd* m_window;
    bool m_firstReset = true;
    bool m_busy = false;
    bool m_swallowRepeatedKeys = true;
    CFunctionSpec m_spec;
    bool m_curveTypeFlags[4] = {false, false, true, false};
    int m_defaultDuration = 10;
    CFunctionBase* m_backupFunction = nullptr;
    C3DFunction* m_backup3DFunction = nullptr;
    int m_startFrame = 0;
    int m_selectionFrame = 0;
    bool m_is1DEditor = false;
    bool m_angleConversion = false;
    bool m_conversionOn = false;
    bool m_hideLockInTime = false;
    bool m_syncFrame = true;
    short m_unitsFrom = 0;
    short m_unitsTo = 0;
    float m_pegOffset = 0.0f;
    bool m_snapPending = false;
    CFunctionBase* m_adapter = nullptr;
    CToolsDlg* m_toolsDlg;
    CCurvePickerDlg* m_curvePicker;
    CRuler* m_ruler = nullptr;
    QScrollBar* m_hScrollBar = nullptr;
    QScrollBar* m_vScrollBar = nullptr;
    QSlider* m_hSlider = nullptr;
    QSlider* m_vSlider = nullptr;
    CViewArea* m_viewArea = nullptr;
    QCheckBox* m_constantCheckBox;
    QCheckBox* m_syncCheckBox;
    CReshapeDlg* m_reshapeDlg;
    CValuesDlg* m_valuesDlg;
    CCurveTypeDlg* m_curveTypeDlg;
    CProjectionDlg* m_projectionDlg;
    C1DValuesDlg* m_values1DDlg;
    bool m_spaceHeld = false;
    int m_currentTool = 0;
    int m_toolBeforeSpace = 0;
    int m_projection = 0;
    PR_Preferences* m_prefs;
    enSPFunctionType m_lastType = SPFunctionNone;
    QVBoxLayout* m_mainLayout = nullptr;
};
