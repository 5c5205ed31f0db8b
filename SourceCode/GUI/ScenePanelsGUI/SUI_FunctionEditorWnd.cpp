#include "SUI_FunctionEditorWnd.h"

#include "CCurvePickerDlg.h"
#include "CReshapeDlg.h"
#include "CValuesDlg.h"
#include "GUT_DockWidget.h"
#include "RM_GuiResource.h"
#include "ScenePanelsTr.h"
#include "UT_FormatMessage.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

namespace
{
QToolButton* ToggleButton(QStatusBar* bar, char const* icon, QString const& tip)
{
    auto* button = new QToolButton(bar);
    button->setFixedSize(24, 24);
    button->setCheckable(true);
    button->setIcon(
        RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), FunctionEditor::WindowColour(bar)));
    button->setAutoRaise(true);
    button->setChecked(true);
    button->setToolTip(tip);
    return button;
}
} // namespace

SU_FctEditorStatusBar::SU_FctEditorStatusBar(QWidget* parent, QCheckBox* syncBox)
    : QStatusBar(parent), m_syncCheckBox(syncBox)
{
    m_frameLabel = new QLabel(this);
    m_valueLabel = new QLabel(this);
    SetFrame(0);
    SetValue(0.0);
    m_panelButton = ToggleButton(this, "icons/SceneUILib/toggle_ToolPanel.png",
                                 ScenePanelsTr::SU_FctEditorStatusBar::tr("Show/Hide Editing Panel"));
    connect(m_panelButton, &QToolButton::clicked, this, &SU_FctEditorStatusBar::OnShowHideEditingPanel);
    m_toolBarButton = ToggleButton(this, "icons/SceneUILib/toggle_toolbars.png",
                                   ScenePanelsTr::SU_FctEditorStatusBar::tr("Show/Hide Toolbars"));
    connect(m_toolBarButton, &QToolButton::clicked, this, &SU_FctEditorStatusBar::OnShowHideToolBar);
    if (m_syncCheckBox)
        m_syncCheckBox->setMinimumHeight(24);
    m_frameLabel->setMinimumWidth(50);
    m_valueLabel->setMinimumWidth(50);
    addPermanentWidget(m_frameLabel, 0);
    addPermanentWidget(m_valueLabel, 1);
    if (m_syncCheckBox)
        addPermanentWidget(m_syncCheckBox, 0);
    addPermanentWidget(m_toolBarButton, 0);
    addPermanentWidget(m_panelButton, 0);
}

void SU_FctEditorStatusBar::SetFrame(int frame)
{
    QString const format = ScenePanelsTr::SU_FctEditorStatusBar::tr("Frames") + QStringLiteral(" : %d");
    m_frameLabel->setText(UT_FormatMessage(format.toUtf8().constData(), frame).ToQString());
}

void SU_FctEditorStatusBar::SetValue(double value)
{
    QString const format = ScenePanelsTr::SU_FctEditorStatusBar::tr("Value") + QStringLiteral(" : %.4f");
    m_valueLabel->setText(UT_FormatMessage(format.toUtf8().constData(), value).ToQString());
}

SUI_FctEditorPanel::SUI_FctEditorPanel(QWidget* parent) : UI_MultipleDirectionWidgetInterface(parent)
{
    UpdateLayout();
}

void SUI_FctEditorPanel::AddWidget(QWidget* widget)
{
    widget->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_widgets.append(widget);
    // Before the closing stretch of the current layout.
    m_layout->insertWidget(m_layout->count() - 1, widget);
}

void SUI_FctEditorPanel::UpdateLayout()
{
    delete m_layout;
    bool const horizontal = layoutDirection() == eHorizontal;
    m_layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                          : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    m_layout->setContentsMargins(1, 1, 1, 1);
    for (QWidget* widget : m_widgets)
    {
        if (auto* directed = qobject_cast<UI_MultipleDirectionWidgetInterface*>(widget))
            directed->setLayoutDirection(layoutDirection());
        m_layout->addWidget(widget);
    }
    m_layout->addStretch();
}

SUI_FunctionEditorWnd::SUI_FunctionEditorWnd(CAnimationSetObj* project, SPO_SettingsMgr* settings,
                                             QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FonctionEditorWindow"));
    setWindowTitle(ScenePanelsTr::SUI_FunctionEditorWnd::tr("Function Editor"));
    auto* tools = new CToolsDlg(this);
    auto* curvePicker = new CCurvePickerDlg(this, "curvePicker");
    auto* curveType = new CCurveTypeDlg(CFunctionBase::SPCurveInterpolation, this, "curveType");
    auto* reshape = new CReshapeDlg(this);
    reshape->setPopupMode(QToolButton::MenuButtonPopup);
    auto* projection = new CProjectionDlg(this);

    auto* syncBox = new QCheckBox(ScenePanelsTr::SUI_FunctionEditorWnd::tr("Sync Current Frame"), this);
    syncBox->setObjectName(QStringLiteral("syncFrame"));
    auto* constantBox = new QCheckBox(ScenePanelsTr::SUI_FunctionEditorWnd::tr("Constant Segment"), this);
    constantBox->setObjectName(QStringLiteral("constantSegment"));
    auto* values = new CValuesDlg(this);
    auto* values1D = new C1DValuesDlg(this);

    m_statusBar = new SU_FctEditorStatusBar(this, syncBox);
    m_statusBar->setSizeGripEnabled(false);
    setStatusBar(m_statusBar);
    connect(m_statusBar, &SU_FctEditorStatusBar::showEditingPanel, this,
            &SUI_FunctionEditorWnd::OnShowHideEditingPanel);
    connect(m_statusBar, &SU_FctEditorStatusBar::showToolBar, this,
            &SUI_FunctionEditorWnd::OnShowHideToolBar);

    m_dock = new GUT_DockWidget(UT_String("name"), UT_String("title"), this);
    m_dock->setTitleBarWidget(new QWidget(m_dock));
    m_panel = new SUI_FctEditorPanel(m_dock);
    m_panel->AddWidget(values1D);
    m_panel->AddWidget(values);
    m_panel->AddWidget(constantBox);
    m_panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
    m_dock->setInterneWidget(m_panel);
    m_dock->setFeatures(QDockWidget::NoDockWidgetFeatures);

    tools->setMovable(false);
    addToolBar(Qt::TopToolBarArea, tools);
    m_toolBars[CFunctionEditor2::eToolsGroup] = tools;
    QWidget* const controls[] = {curvePicker, curveType, reshape, projection};
    for (int group = 1; group <= 4; ++group)
    {
        auto* bar = new QToolBar(this);
        bar->setMovable(false);
        bar->addWidget(controls[group - 1]);
        addToolBar(Qt::TopToolBarArea, bar);
        m_toolBars[group] = bar;
    }
    for (int group = 0; group <= 4; ++group)
        m_toolWanted[group] = false;
    SetEditionPanelArea(Qt::BottomDockWidgetArea);

    m_editor = new CFunctionEditor2(project, settings, this, tools, curvePicker, curveType, reshape,
                                    projection, syncBox, constantBox, values, values1D);
    setCentralWidget(m_editor);
}

QToolBar* SUI_FunctionEditorWnd::ToolBar(CFunctionEditor2::enToolsGroup group) const
{
    auto const found = m_toolBars.find(group);
    return found == m_toolBars.end() ? nullptr : found->second;
}

void SUI_FunctionEditorWnd::ShowTool(CFunctionEditor2::enToolsGroup group, bool show)
{
    if (QToolBar* bar = ToolBar(group))
        bar->setVisible(show && m_toolBarsVisible);
    m_toolWanted[group] = show;
}

void SUI_FunctionEditorWnd::OnShowHideToolBar(bool visible)
{
    m_toolBarsVisible = visible;
    for (auto const& [group, bar] : m_toolBars)
        bar->setVisible(visible && m_toolWanted[group]);
}

void SUI_FunctionEditorWnd::OnShowHideEditingPanel(bool show)
{
    m_dock->setVisible(show);
}

void SUI_FunctionEditorWnd::UpdateFrameValue(double frame, double value)
{
    m_statusBar->SetFrame(static_cast<int>(frame));
    m_statusBar->SetValue(value);
}

Qt::DockWidgetArea SUI_FunctionEditorWnd::PanelArea() const
{
    return dockWidgetArea(m_dock);
}

void SUI_FunctionEditorWnd::SetEditionPanelArea(Qt::DockWidgetArea area)
{
    switch (area)
    {
    case Qt::BottomDockWidgetArea:
    case Qt::TopDockWidgetArea:
        addDockWidget(area, m_dock);
        m_panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eHorizontal);
        m_dock->setSizeHint(QSize(450, 85));
        m_dock->setMinimumSizeHint(QSize(0, 0));
        m_panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_panel->setMinimumSize(450, 85);
        m_dock->setMinimumWidth(0);
        m_dock->setMaximumWidth(5000);
        m_dock->setMinimumHeight(85);
        m_dock->setMaximumHeight(85);
        break;
    case Qt::LeftDockWidgetArea:
    case Qt::RightDockWidgetArea:
        addDockWidget(area, m_dock);
        m_panel->setLayoutDirection(UI_MultipleDirectionWidgetInterface::eVertical);
        m_dock->setSizeHint(QSize(143, 255));
        m_dock->setMinimumSizeHint(QSize(0, 0));
        m_panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_panel->setMinimumSize(143, 255);
        m_dock->setMinimumWidth(143);
        m_dock->setMaximumWidth(143);
        m_dock->setMinimumHeight(0);
        m_dock->setMaximumHeight(5000);
        break;
    default:
        break;
    }
}

void SUI_FunctionEditorWnd::UpdatePanelPosition(QSize const& size)
{
    double const height = size.height() == 0 ? 0.000001 : size.height();
    double const ratio = size.width() / height;
    Qt::DockWidgetArea const area = PanelArea();
    if (ratio > 1.2 && size.height() <= 499 && size.width() > 499 && area == Qt::BottomDockWidgetArea)
        SetEditionPanelArea(Qt::RightDockWidgetArea);
    else if (ratio < 0.8 && size.width() <= 499 && size.height() > 499 && area == Qt::RightDockWidgetArea)
        SetEditionPanelArea(Qt::BottomDockWidgetArea);
}

void SUI_FunctionEditorWnd::resizeEvent(QResizeEvent* event)
{
    UpdatePanelPosition(event->size());
    QMainWindow::resizeEvent(event);
}

void SUI_FunctionEditorWnd::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    SetEditionPanelArea(width() < height() ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea);
    QSize const current = size();
    resize(current.width() + 1, current.height() + 1);
    resize(current);
}
