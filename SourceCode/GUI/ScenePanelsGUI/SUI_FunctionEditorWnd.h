#pragma once
// The window of the function-curve editor: the editor in the middle, five fixed tool bars along the top
// (view tools, curve picker, curve type, reshape presets, projection), a dock panel with the value panels
// and the "Constant Segment" check box that moves between the bottom and the right side as the window's
// shape changes, and a status bar with the selected frame and value, the "Sync Current Frame" check box and
// the switches of the panel and the tool bars.
#include "CFunctionEditor2.h"
#include "UI_MultipleDirectionWidgetInterface.h"

#include <QList>
#include <QMainWindow>
#include <QStatusBar>
#include <map>

class CAnimationSetObj;
class GUT_DockWidget;
class QBoxLayout;
class QCheckBox;
class QLabel;
class QToolBar;
class QToolButton;
class SPO_SettingsMgr;

class SU_FctEditorStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    SU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox);

    void SetFrame(int frame);
    void SetValue(double value);
    QLabel* FrameLabel() const { return m_frameLabel; }
    QLabel* ValueLabel() const { return m_valueLabel; }
    QToolButton* PanelButton() const { return m_panelButton; }
    QToolButton* ToolBarButton() const { return m_toolBarButton; }

signals:
    void showEditingPanel(bool show);
    void showToolBar(bool show);

public slots:
    void OnShowHideEditingPanel(bool show) { emit showEditingPanel(show); }
    void OnShowHideToolBar(bool show) { emit showToolBar(show); }

private:
    QLabel* m_frameLabel = nullptr;
    QLabel* m_valueLabel = nullptr;
    QCheckBox* m_syncCheckBox = nullptr;
    QToolButton* m_panelButton = nullptr;
    QToolButton* m_toolBarButton = nullptr;
};

class SUI_FctEditorPanel : public UI_MultipleDirectionWidgetInterface
{
    Q_OBJECT
public:
    explicit SUI_FctEditorPanel(QWidget* parent);

    void AddWidget(QWidget* widget);
    void UpdateLayout() override;

private:
    QBoxLayout* m_layout = nullptr;
    QList<QWidget*> m_widgets;
};

class SUI_FunctionEditorWnd : public QMainWindow
{
    Q_OBJECT
public:
    SUI_FunctionEditorWnd(CAnimationSetObj* project, SPO_SettingsMgr* settings, QWidget* parent);

    CFunctionEditor2* editor() const { return m_editor; }
    void ShowTool(CFunctionEditor2::enToolsGroup group, bool show);
    void UpdateFrameValue(double frame, double value);
    void SetEditionPanelArea(Qt::DockWidgetArea area);
    void UpdatePanelPosition(QSize const& size);
    QMenu* createPopupMenu() override { return nullptr; }

    SU_FctEditorStatusBar* StatusBar() const { return m_statusBar; }
    SUI_FctEditorPanel* Panel() const { return m_panel; }
    GUT_DockWidget* Dock() const { return m_dock; }
    QToolBar* ToolBar(CFunctionEditor2::enToolsGroup group) const;
    Qt::DockWidgetArea PanelArea() const;

public slots:
    void OnShowHideEditingPanel(bool show);
    void OnShowHideToolBar(bool visible);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CFunctionEditor2* m_editor = nullptr;
    bool m_toolBarsVisible = true;
    std::map<int, QToolBar*> m_toolBars;
    std::map<int, bool> m_toolWanted;
    SU_FctEditorStatusBar* m_statusBar = nullptr;
    SUI_FctEditorPanel* m_panel = nullptr;
    GUT_DockWidget* m_dock = nullptr;
};
