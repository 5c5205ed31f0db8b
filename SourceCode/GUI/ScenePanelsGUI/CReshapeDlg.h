#pragma once
// Tool-bar controls of the function-curve editor: the reshape button with its menu of eight ease presets,
// the three exclusive projection buttons of the one-dimensional editor, and the tool bar of the view's tools.
// They only report what was chosen; the editor acts on it.
#include "SUI_FECommon.h"

#include <QToolBar>
#include <QToolButton>
#include <bitset>
#include <map>

class QAction;
class QButtonGroup;
class QMenu;

class CReshapeDlg : public QToolButton
{
    Q_OBJECT
public:
    enum enReshape_t : int
    {
        eConstant = 0,
        eEaseInOut = 1,
        eExtremeEaseInOut = 2,
        eLinear = 3,
        eFastInOut = 4,
        eExtremeFastInOut = 5,
        eSlowAcceleration = 6,
        eSlowDeceleration = 7
    };

    explicit CReshapeDlg(QWidget* parent);

    void SetReshapeForm(int preset);
    void EnableReshape(enReshape_t preset, bool enabled, bool keepCurrent);
    int CurrentPreset() const { return m_current; }
    bool IsPresetEnabled(int preset) const { return m_enabled.test(static_cast<std::size_t>(preset)); }
    QAction* PresetAction(int preset) const;
    QMenu* PresetMenu() const { return m_menu; }

signals:
    void ReshapeClicked(int preset, bool allSegments);

public slots:
    void OnShapeActivated(QAction* action);
    void OnShapeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_parent;
    std::bitset<8> m_enabled;
    int m_current = eConstant;
    QAction* m_currentAction = nullptr;
    std::map<int, QAction*> m_actions;
    QMenu* m_menu = nullptr;
};

class CProjectionDlg : public QWidget
{
    Q_OBJECT
public:
    enum enProjection_t : int
    {
        eNorthSouth = 0,
        eEastWest = 1,
        eForwardBack = 2
    };

    explicit CProjectionDlg(QWidget* parent);

    void EnableProjection(int projection, bool enabled);
    void SelectProjection(int projection);
    QToolButton* Button(int projection) const;

signals:
    void pressed(int projection);

public slots:
    void OnButtonClicked(int id);

private:
    QToolButton* addButton(int id, char const* iconPath);

    QToolButton* m_ewButton = nullptr;
    QToolButton* m_nsButton = nullptr;
    QToolButton* m_fbButton = nullptr;
    QButtonGroup* m_group = nullptr;
};

class CToolsDlg : public QToolBar
{
    Q_OBJECT
public:
    explicit CToolsDlg(QWidget* parent);

    void ToggleButton(SUI_FECommon::enFEDTools_t tool, bool on);
    void EnableButton(SUI_FECommon::enFEDTools_t tool, bool enabled);
    void ShowButton(SUI_FECommon::enFEDTools_t tool, bool shown);
    void SetIs1DEditor(bool is1D) { m_is1DEditor = is1D; }
    bool Is1DEditor() const { return m_is1DEditor; }
    QToolButton* Button(SUI_FECommon::enFEDTools_t tool) const;
    QAction* ButtonAction(SUI_FECommon::enFEDTools_t tool) const;

signals:
    void ToolBtnClicked(SUI_FECommon::enFEDTools_t tool);

public slots:
    void OnClickedBtnArrow() { emit ToolBtnClicked(SUI_FECommon::eSelect); }
    void OnClickedBtnGrab() { emit ToolBtnClicked(SUI_FECommon::eGrabber); }
    void OnClickedBtnZoom() { emit ToolBtnClicked(SUI_FECommon::eZoom); }
    void OnClickedBtnGrid() { emit ToolBtnClicked(SUI_FECommon::eGrid); }
    void OnClickedBtnFit() { emit ToolBtnClicked(SUI_FECommon::eFit); }
    void OnClickedBtnAdd() { emit ToolBtnClicked(SUI_FECommon::eAdd); }
    void OnClickedBtnDelete() { emit ToolBtnClicked(SUI_FECommon::eDelete); }
    void OnClickedBtnLock() { emit ToolBtnClicked(SUI_FECommon::eLockInTime); }

private:
    void createToolsDlg();
    QToolButton* addButton(QWidget* parent, bool checkable, char const* icon,
                           SUI_FECommon::enFEDTools_t tool);

    QWidget* m_parent;
    std::map<int, QToolButton*> m_buttons;
    std::map<int, QAction*> m_actions;
    bool m_is1DEditor = false;
};
