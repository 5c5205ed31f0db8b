#include "UI_CarbonFloatingToolBar.h"

#include "GUT_Action.h"
#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "GUT_IdleTimeValidator.h"
#include "UI_CarbonToolBar.h"
#include "UT_FormatMessage.h"
#include "UT_LoadString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMoveEvent>
#include <QPainter>
#include <QToolButton>
#include <QWhatsThis>

namespace
{
// One cell of the palette's column.
constexpr int kCell = 40;
constexpr int kIconSize = 32;
// Height of a palette without buttons.
constexpr int kEmptyHeight = 20;

// The palette window: closing it only hides it, and starting to move it closes
// any open popup.
class PaletteWindow : public QWidget
{
public:
    PaletteWindow() : QWidget(nullptr, Qt::Tool | Qt::WindowCloseButtonHint)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        hide();
        event->accept();
    }
    void moveEvent(QMoveEvent* event) override
    {
        UI_CarbonToolBar::HidePopupWidgets();
        QWidget::moveEvent(event);
    }
};

// A square icon button; a group button marks its drop-down list with a small
// triangle in the icon's bottom-right corner, grey while disabled.
class BevelControl : public QToolButton
{
public:
    BevelControl(QWidget* parent, bool group) : QToolButton(parent), m_group(group)
    {
        setIconSize(QSize(kIconSize, kIconSize));
        setAutoRaise(true);
        // A click on a palette picks a tool and leaves the keyboard focus where the user works: the keys and
        // the Edit commands still reach the view and its selection.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!m_group)
            return;
        QPainter painter(this);
        QRectF const square((width() - kIconSize) / 2.0, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
        double const right = square.right();
        double const bottom = square.bottom();
        QPolygonF const triangle{QPointF(right - 1.5, bottom - 1.5), QPointF(right - 7.5, bottom - 1.5),
                                 QPointF(right - 1.5, bottom - 7.5)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(isEnabled() ? QColor::fromRgbF(0, 0, 0) : QColor::fromRgbF(0.4, 0.4, 0.4));
        painter.drawPolygon(triangle);
    }

private:
    bool m_group;
};

bool ModalOrPopupActive()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

char const kIsOnProperty[] = "isOn";
} // namespace

UI_BevelToolButton::UI_BevelToolButton(GUT_Action* action, QWidget* window, QRect const& bounds)
    : m_current(action)
{
    auto* const control = new BevelControl(window, false);
    m_control = control;
    control->setGeometry(bounds);
    control->setIcon(UI_CarbonToolBar::LoadIconRef(action ? action->GetIconName() : UT_String(), false));
    SetHelpTag(action);
    QObject::connect(control, &QToolButton::clicked, control, [this] { HandleCommand(-1); });
    control->show();
}

UI_BevelToolButton::UI_BevelToolButton(std::list<GUT_Action*> const& actions, QWidget* window,
                                       QRect const& bounds)
{
    auto* const control = new BevelControl(window, true);
    m_control = control;
    control->setGeometry(bounds);
    m_current = actions.empty() ? nullptr : actions.front();
    control->setIcon(
        UI_CarbonToolBar::LoadIconRef(m_current ? m_current->GetIconName() : UT_String(), false));
    SetHelpTag(m_current);
    auto* const menu = new QMenu(control);
    int command = 1;
    for (GUT_Action* action : actions)
    {
        QAction* const entry =
            menu->addAction(UI_CarbonToolBar::LoadIconRef(action->GetIconName(), false), action->text());
        entry->setData(command);
        QObject::connect(entry, &QAction::triggered, control, [this, command] { HandleCommand(command); });
        ++command;
        m_group.push_back(action);
    }
    control->setMenu(menu);
    // Held down the menu opens; a quick click runs the shown tool.
    control->setPopupMode(QToolButton::DelayedPopup);
    control->setCheckable(false);
    QObject::connect(control, &QToolButton::clicked, control, [this] { HandleCommand(-1); });
    control->show();
}

UI_BevelToolButton::~UI_BevelToolButton()
{
    delete m_control.data();
}

void UI_BevelToolButton::SetHelpTag(GUT_Action* action)
{
    if (m_control && action)
        m_control->setToolTip(action->toolTip());
}

void UI_BevelToolButton::Run(GUT_Action* action)
{
    if (!action)
        return;
    if (QWhatsThis::inWhatsThisMode())
    {
        QWhatsThis::showText(QCursor::pos(), action->whatsThis());
        return;
    }
    UI_CarbonToolBar::HidePopupWidgets();
    action->activateAction();
    validate();
}

void UI_BevelToolButton::HandleCommand(int command)
{
    if (command == -1)
    {
        Run(m_current);
        return;
    }
    if (m_group.empty() || command <= 0 || command > static_cast<int>(m_group.size()))
        return;
    Run(*std::next(m_group.begin(), command - 1));
}

void UI_BevelToolButton::validate()
{
    QToolButton* const control = m_control.data();
    if (!control)
        return;
    if (ModalOrPopupActive())
    {
        control->setEnabled(false);
        return;
    }
    if (m_group.empty())
    {
        if (!m_current)
            return;
        m_current->validateAction();
        if (!m_current->isEnabled())
        {
            if (control->isEnabled())
                control->setEnabled(false);
            control->update();
            return;
        }
        if (!control->isEnabled())
            control->setEnabled(true);
        bool const on = m_current->isOn();
        if (control->property(kIsOnProperty).toBool() != on)
        {
            control->setProperty(kIsOnProperty, on);
            control->setIcon(UI_CarbonToolBar::LoadIconRef(m_current->GetIconName(), on));
        }
        control->update();
        return;
    }
    for (GUT_Action* action : m_group)
        action->validateAction();
    bool anyEnabled = false;
    bool groupOn = false;
    bool currentChanged = false;
    for (GUT_Action* action : m_group)
    {
        anyEnabled = anyEnabled || action->isEnabled();
        if (!action->isOn())
            continue;
        groupOn = true;
        if (action != m_current)
        {
            m_current = action;
            currentChanged = true;
            SetHelpTag(action);
        }
    }
    // A click runs the tool the button shows, so it never shows one that cannot run while another of the
    // group can; the list offers only the ones that can.
    if (!groupOn && m_current && !m_current->isEnabled())
        for (GUT_Action* action : m_group)
            if (action->isEnabled())
            {
                m_current = action;
                currentChanged = true;
                SetHelpTag(action);
                break;
            }
    if (QMenu* const menu = control->menu())
    {
        auto member = m_group.begin();
        for (QAction* const entry : menu->actions())
            if (member != m_group.end())
                entry->setEnabled((*member++)->isEnabled());
    }
    if (control->property(kIsOnProperty).toBool() != groupOn || currentChanged)
    {
        control->setProperty(kIsOnProperty, groupOn);
        control->setIcon(UI_CarbonToolBar::LoadIconRef(m_current->GetIconName(), groupOn));
    }
    control->setEnabled(anyEnabled);
    control->update();
}

UI_CarbonFloatingToolBar::UI_CarbonFloatingToolBar(char const* name)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    m_window = new PaletteWindow;
    m_window->setObjectName(objectName());
    m_window->setFixedSize(kCell, kEmptyHeight);
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, "1validate()");
    GUT_ActionTargetList::RegisterTarget(this);
}

UI_CarbonFloatingToolBar::~UI_CarbonFloatingToolBar()
{
    for (UI_BevelToolButton* button : m_buttons)
        delete button;
    delete m_window.data();
}

QRect UI_CarbonFloatingToolBar::UpdateForNextControlBounds()
{
    if (!m_window)
        return QRect();
    int const height = m_window->height();
    if (height < kCell)
    {
        m_window->setFixedSize(kCell, kCell);
        return QRect(0, 0, kCell, kCell);
    }
    m_window->setFixedSize(kCell, height + kCell);
    return QRect(0, height, kCell, kCell);
}

void UI_CarbonFloatingToolBar::AddAction(GUT_Action* action)
{
    if (!action || !m_window)
        return;
    QRect const bounds = UpdateForNextControlBounds();
    m_buttons.push_back(new UI_BevelToolButton(action, m_window, bounds));
}

void UI_CarbonFloatingToolBar::AddActions(std::list<GUT_Action*> const& actions)
{
    if (actions.empty() || !m_window)
        return;
    if (actions.size() == 1)
    {
        AddAction(actions.front());
        return;
    }
    QRect const bounds = UpdateForNextControlBounds();
    m_buttons.push_back(new UI_BevelToolButton(actions, m_window, bounds));
}

bool UI_CarbonFloatingToolBar::IsVisible() const
{
    return m_window && m_window->isVisible();
}

void UI_CarbonFloatingToolBar::GetState(int& x, int& y, bool& visible) const
{
    if (m_window)
    {
        // The palette's own area, not its frame: a frame the window manager has not drawn yet when the
        // palette is placed again would be taken for part of it, and the palette would move by its title
        // bar at every restart.
        QPoint const origin = m_window->geometry().topLeft();
        x = origin.x();
        y = origin.y();
    }
    visible = IsVisible();
}

void UI_CarbonFloatingToolBar::RestoreState(int x, int y, bool visible)
{
    if (!m_window)
        return;
    // Placed by its own area, as it was kept; before it is shown, so that it appears there.
    m_window->setGeometry(QRect(QPoint(x, y), m_window->size()));
    if (visible)
        m_window->show();
    else
        m_window->hide();
}

void UI_CarbonFloatingToolBar::SetOwner(QWidget* owner)
{
    if (!m_window || m_window->parentWidget() == owner)
        return;
    bool const shown = m_window->isVisible();
    QPoint const origin = m_window->pos();
    // Reparenting drops the window flags' effect until they are given again, and hides the window.
    m_window->setParent(owner, m_window->windowFlags() | Qt::Tool);
    m_window->move(origin);
    if (shown)
        m_window->show();
}

void UI_CarbonFloatingToolBar::OnShowToolBar()
{
    if (!m_window)
        return;
    if (m_window->isVisible())
        m_window->hide();
    else
        m_window->show();
}

void UI_CarbonFloatingToolBar::OnUpdateShowToolBar(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    ui->SetEnabled(m_window != nullptr);
    bool const shown = IsVisible();
    if (m_window)
        ui->SetCheck(shown, true);
    QString const format = shown ? QCoreApplication::translate("UI_CarbonFloatingToolBar", "Hide %S")
                                 : QCoreApplication::translate("UI_CarbonFloatingToolBar", "Show %S");
    ui->SetText(UT_FormatMessage(format, UT_LoadString(UT_String(objectName()))));
}

void UI_CarbonFloatingToolBar::validate()
{
    for (UI_BevelToolButton* button : m_buttons)
        button->validate();
}
