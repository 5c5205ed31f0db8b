#include "UI_DrawingToolButton.h"

#include "GUT_Action.h"
#include "GUT_IdleTimeValidator.h"

#include <QMenu>
#include <QStyle>

UI_DrawingToolButton::UI_DrawingToolButton(QWidget* parent, bool exclusive)
    : QToolButton(parent), m_exclusive(exclusive)
{
    int const size = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
    setIconSize(QSize(size, size));
    setCheckable(exclusive);
    setChecked(false);
    setPopupMode(QToolButton::InstantPopup);
    GUT_IdleTimeValidator::GetInstance()->ConnectItem(this, "1validateToolAction()");
}

void UI_DrawingToolButton::ShowTool(GUT_Action* action)
{
    m_current = action;
    setIcon(action->iconSet());
    setToolTip(action->toolTip());
    setWhatsThis(action->whatsThis());
}

void UI_DrawingToolButton::addTool(GUT_Action* action)
{
    if (!action)
        return;
    if (!menu())
    {
        setMenu(new QMenu(this));
        ShowTool(action);
        connect(this, &QToolButton::clicked, this, &UI_DrawingToolButton::buttonActivated,
                Qt::UniqueConnection);
    }
    action->addTo(menu(), true);
    m_tools.push_back(action);
    connect(action, &QObject::destroyed, this, &UI_DrawingToolButton::actionDeleted);
}

void UI_DrawingToolButton::buttonActivated()
{
    if (m_current)
        m_current->activateAction();
}

void UI_DrawingToolButton::actionDeleted(QObject* object)
{
    // The action is being destroyed and is only a QObject by now: compare addresses, never cast down.
    m_tools.remove_if([object](GUT_Action* tool) { return static_cast<QObject*>(tool) == object; });
    if (m_current == object)
        m_current = nullptr;
}

void UI_DrawingToolButton::validateToolAction()
{
    if (m_tools.empty())
        return;
    for (GUT_Action* tool : m_tools)
        tool->validateAction();
    GUT_Action* on = nullptr;
    for (GUT_Action* tool : m_tools)
        if (tool->isOn())
        {
            on = tool;
            break;
        }
    if (on && on != m_current)
        ShowTool(on);
    if (m_current && m_current->isEnabled() != m_lastEnabled)
    {
        m_lastEnabled = m_current->isEnabled();
        if (m_lastEnabled)
            setIcon(m_current->iconSet());
        else
            setIcon(QIcon(m_current->iconSet().pixmap(iconSize(), QIcon::Disabled)));
    }
    if (m_exclusive)
        setChecked(on != nullptr);
}
