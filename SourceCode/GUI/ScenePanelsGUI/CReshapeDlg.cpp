#include "CReshapeDlg.h"

#include "GUT_ConfigGUI.h"
#include "PL_Keyboard.h"
#include "RM_GuiResource.h"
#include "ScenePanelsTr.h"
#include "UT_Config.h"
#include "UT_LoadString.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace
{
int LargeIconSize(QWidget const* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_LargeIconSize);
}
} // namespace

namespace FunctionEditor
{
QString HelpText(char const* id)
{
    std::string const table = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpStringsTable).utf8();
    return UT_LoadString(UT_String(id), table.empty() ? nullptr : table.c_str()).ToQString();
}

unsigned int WindowColour(QWidget const* widget)
{
    QPalette const palette = widget ? widget->palette() : QApplication::palette();
    return palette.color(QPalette::Current, QPalette::Window).rgb() & 0xFFFFFFu;
}

unsigned int ButtonColour()
{
    return QApplication::palette().color(QPalette::Current, QPalette::Button).rgb() & 0xFFFFFFu;
}
} // namespace FunctionEditor

CReshapeDlg::CReshapeDlg(QWidget* parent) : QToolButton(parent), m_parent(parent)
{
    setAutoRaise(true);
    int const size = LargeIconSize(this);
    setIconSize(QSize(size, size));
    m_menu = new QMenu(this);
    struct Preset
    {
        int value;
        char const* text;
        char const* icon;
    };
    static Preset const kPresets[] = {
        {eConstant, QT_TRANSLATE_NOOP("CReshapeDlg", "Constant"), "icons/SceneUILib/ease_constant_on.png"},
        {eLinear, QT_TRANSLATE_NOOP("CReshapeDlg", "Linear"), "icons/SceneUILib/ease_linear_on.png"},
        {eEaseInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Ease In/Out"), "icons/SceneUILib/ease_on.png"},
        {eFastInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Fast In/Out"), "icons/SceneUILib/v_ease_on.png"},
        {eExtremeEaseInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Extreme Ease In/Out"),
         "icons/SceneUILib/x_ease_on.png"},
        {eExtremeFastInOut, QT_TRANSLATE_NOOP("CReshapeDlg", "Extreme Fast In/Out"),
         "icons/SceneUILib/vx_ease_on.png"},
        {eSlowAcceleration, QT_TRANSLATE_NOOP("CReshapeDlg", "Slow Acceleration"),
         "icons/SceneUILib/slow_growth_on.png"},
        {eSlowDeceleration, QT_TRANSLATE_NOOP("CReshapeDlg", "Slow Deceleration"),
         "icons/SceneUILib/fast_growth_on.png"}};
    unsigned int const colour = FunctionEditor::ButtonColour();
    for (Preset const& preset : kPresets)
    {
        QAction* action =
            m_menu->addAction(RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(preset.icon), colour),
                              ScenePanelsTr::CReshapeDlg::tr(preset.text));
        action->setData(preset.value);
        m_actions[preset.value] = action;
    }
    setMenu(m_menu);
    connect(m_menu, &QMenu::triggered, this, &CReshapeDlg::OnShapeActivated);
    connect(this, &QToolButton::clicked, this, &CReshapeDlg::OnShapeClicked);
    m_enabled.set();
    SetReshapeForm(eConstant);
}

QAction* CReshapeDlg::PresetAction(int preset) const
{
    auto const found = m_actions.find(preset);
    return found == m_actions.end() ? nullptr : found->second;
}

void CReshapeDlg::SetReshapeForm(int preset)
{
    QAction* action = PresetAction(preset);
    if (!action)
        return;
    m_current = preset;
    m_currentAction = action;
    setIcon(action->icon());
    setToolTip(action->text());
}

void CReshapeDlg::OnShapeActivated(QAction* action)
{
    if (!action)
        return;
    SetReshapeForm(action->data().toInt());
    OnShapeClicked();
}

void CReshapeDlg::OnShapeClicked()
{
    if (!m_currentAction)
        return;
    emit ReshapeClicked(m_currentAction->data().toInt(), PL_Keyboard::Flags(true).IsShiftPressed());
}

void CReshapeDlg::EnableReshape(enReshape_t preset, bool enabled, bool keepCurrent)
{
    if (preset < eConstant || preset > eSlowDeceleration)
        return;
    m_enabled.set(static_cast<std::size_t>(preset), enabled);
    if (QAction* action = PresetAction(preset))
        action->setEnabled(enabled);
    if (keepCurrent || enabled || preset != m_current)
        return;
    for (int value = eConstant; value <= eSlowDeceleration; ++value)
        if (m_enabled.test(static_cast<std::size_t>(value)))
        {
            SetReshapeForm(value);
            return;
        }
}

void CReshapeDlg::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
}

CProjectionDlg::CProjectionDlg(QWidget* parent) : QWidget(parent)
{
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    m_nsButton = addButton(eNorthSouth, "icons/SceneUILib/NS_on.png");
    m_nsButton->setWhatsThis(FunctionEditor::HelpText("IDS_WHATSTHIS_F1DE_NS"));
    m_nsButton->setToolTip(ScenePanelsTr::CProjectionDlg::tr("Projection North/South"));
    m_ewButton = addButton(eEastWest, "icons/SceneUILib/EW_on.png");
    m_ewButton->setWhatsThis(FunctionEditor::HelpText("IDS_WHATSTHIS_F1DE_EW"));
    m_ewButton->setToolTip(ScenePanelsTr::CProjectionDlg::tr("Projection East/West"));
    m_fbButton = addButton(eForwardBack, "icons/SceneUILib/FB_on.png");
    m_fbButton->setWhatsThis(FunctionEditor::HelpText("IDS_WHATSTHIS_F1DE_FB"));
    m_fbButton->setToolTip(ScenePanelsTr::CProjectionDlg::tr("Projection Front/Back"));
    connect(m_group, &QButtonGroup::idClicked, this, &CProjectionDlg::OnButtonClicked);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* button : {m_nsButton, m_ewButton, m_fbButton})
    {
        button->setAutoRaise(true);
        layout->addWidget(button);
    }
}

QToolButton* CProjectionDlg::addButton(int id, char const* iconPath)
{
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    button->setFixedSize(25, 25);
    button->setIcon(RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(iconPath),
                                                                  FunctionEditor::WindowColour(this)));
    int const size = LargeIconSize(this);
    button->setIconSize(QSize(size, size));
    m_group->addButton(button, id);
    button->show();
    return button;
}

QToolButton* CProjectionDlg::Button(int projection) const
{
    switch (projection)
    {
    case eNorthSouth:
        return m_nsButton;
    case eEastWest:
        return m_ewButton;
    case eForwardBack:
        return m_fbButton;
    default:
        return nullptr;
    }
}

void CProjectionDlg::OnButtonClicked(int id)
{
    if (id >= eNorthSouth && id <= eForwardBack)
        emit pressed(id);
}

void CProjectionDlg::EnableProjection(int projection, bool enabled)
{
    if (QToolButton* button = Button(projection))
        button->setEnabled(enabled);
}

void CProjectionDlg::SelectProjection(int projection)
{
    if (QToolButton* button = Button(projection))
        button->setChecked(true);
}

CToolsDlg::CToolsDlg(QWidget* parent) : QToolBar(parent), m_parent(parent)
{
    createToolsDlg();
}

QToolButton* CToolsDlg::addButton(QWidget* parent, bool checkable, char const* icon,
                                  SUI_FECommon::enFEDTools_t tool)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(25, 25);
    button->setCheckable(checkable);
    unsigned int const colour = FunctionEditor::WindowColour(this);
    button->setIcon(checkable ? RM_GuiResource::RM_LoadFadeToggleWhiteIconSet(UT_String(icon), colour)
                              : RM_GuiResource::RM_LoadFadeWhiteIconSet(UT_String(icon), colour));
    m_actions[tool] = addWidget(button);
    m_buttons[tool] = button;
    return button;
}

void CToolsDlg::createToolsDlg()
{
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    using Tools = SUI_FECommon;
    using Slot = void (CToolsDlg::*)();
    struct Row
    {
        Tools::enFEDTools_t tool;
        char const* icon;
        bool checkable;
        char const* tip;
        char const* help;
        Slot slot;
    };
    static Row const kRows[] = {
        {Tools::eSelect, "tools/scene/static_transform_tool_on.small.png", true,
         QT_TRANSLATE_NOOP("CToolsDlg", "Select"), "IDS_WHATSTHIS_F1DE_SELECT",
         &CToolsDlg::OnClickedBtnArrow},
        {Tools::eGrabber, "tools/grabber_on.png", true, QT_TRANSLATE_NOOP("CToolsDlg", "Grabber"),
         "IDS_WHATSTHIS_F1DE_GRABBER", &CToolsDlg::OnClickedBtnGrab},
        {Tools::eZoom, "tools/zoom_on.png", true, QT_TRANSLATE_NOOP("CToolsDlg", "Zoom"),
         "IDS_WHATSTHIS_F1DE_ZOOM", &CToolsDlg::OnClickedBtnZoom},
        {Tools::eGrid, "tools/onion/grid_toggle_on.png", true, QT_TRANSLATE_NOOP("CToolsDlg", "Toggle grid"),
         "IDS_WHATSTHIS_F1DE_GRID", &CToolsDlg::OnClickedBtnGrid},
        {Tools::eFit, "tools/view/snap_to_camera_on.png", false,
         QT_TRANSLATE_NOOP("CToolsDlg", "Fit to window"), "IDS_WHATSTHIS_F1DE_FITWINDOW",
         &CToolsDlg::OnClickedBtnFit},
        {Tools::eAdd, "tools/add_key_on.png", false, QT_TRANSLATE_NOOP("CToolsDlg", "Add"),
         "IDS_WHATSTHIS_F1DE_ADDPOINT", &CToolsDlg::OnClickedBtnAdd},
        {Tools::eDelete, "tools/remove_key_on.png", false, QT_TRANSLATE_NOOP("CToolsDlg", "Delete"),
         "IDS_WHATSTHIS_F1DE_DELETEPOINT", &CToolsDlg::OnClickedBtnDelete},
        {Tools::eLockInTime, "tools/lock_on.png", true, QT_TRANSLATE_NOOP("CToolsDlg", "Lock in time"),
         "IDS_WHATSTHIS_F1DE_LOCKINTIME", &CToolsDlg::OnClickedBtnLock}};
    int const size = LargeIconSize(this);
    for (Row const& row : kRows)
    {
        QToolButton* button = addButton(this, row.checkable, row.icon, row.tool);
        if (row.tool == Tools::eSelect || row.tool == Tools::eGrabber || row.tool == Tools::eZoom)
            group->addButton(button);
        button->setIconSize(QSize(size, size));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, row.slot);
        button->setWhatsThis(FunctionEditor::HelpText(row.help));
        button->setToolTip(ScenePanelsTr::CToolsDlg::tr(row.tip));
    }
}

QToolButton* CToolsDlg::Button(SUI_FECommon::enFEDTools_t tool) const
{
    auto const found = m_buttons.find(tool);
    return found == m_buttons.end() ? nullptr : found->second;
}

QAction* CToolsDlg::ButtonAction(SUI_FECommon::enFEDTools_t tool) const
{
    auto const found = m_actions.find(tool);
    return found == m_actions.end() ? nullptr : found->second;
}

void CToolsDlg::ToggleButton(SUI_FECommon::enFEDTools_t tool, bool on)
{
    if (QToolButton* button = Button(tool))
        button->setChecked(on);
}

void CToolsDlg::EnableButton(SUI_FECommon::enFEDTools_t tool, bool enabled)
{
    if (QToolButton* button = Button(tool))
        button->setEnabled(enabled);
}

void CToolsDlg::ShowButton(SUI_FECommon::enFEDTools_t tool, bool shown)
{
    if (QAction* action = ButtonAction(tool))
        action->setVisible(shown);
}
