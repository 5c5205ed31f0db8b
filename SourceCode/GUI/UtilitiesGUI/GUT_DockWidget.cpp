#include "GUT_DockWidget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

GUT_DockWidget::GUT_DockWidget(UT_String const& id, UT_String const& title, QWidget* parent,
                               Qt::WindowFlags flags)
    : QDockWidget(title.ToQString(), parent, flags)
{
    setObjectName(id.ToQString());
    setMouseTracking(false);
    connect(this, &QDockWidget::topLevelChanged, this, &GUT_DockWidget::OnTopLevelChanged);
}

void GUT_DockWidget::setInterneWidget(QWidget* content)
{
    auto* const scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    // The area only holds the panel: a click on what in the panel takes no keys itself (a colour swatch, a
    // label, the space between fields) leaves the keyboard where the user works, so that the Edit commands
    // and the keys stay with the view's selection. The panel's own fields still take the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto* const frame = new DockFrame(this);
    auto* const layout = new QVBoxLayout(frame);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    layout->addWidget(scroll);
    setWidget(frame);
}

void GUT_DockWidget::setSizeHint(QSize const& size)
{
    m_sizeHint = size;
    m_lastFloatingSize = size;
    if (auto* const frame = qobject_cast<DockFrame*>(widget()))
    {
        frame->setSizeHint(size);
        frame->updateGeometry();
    }
}

void GUT_DockWidget::setMinimumSizeHint(QSize const& size)
{
    m_minimumSizeHint = size;
    if (auto* const frame = qobject_cast<DockFrame*>(widget()))
    {
        frame->setSizeHint(isWindow() ? m_sizeHint : m_minimumSizeHint);
        frame->updateGeometry();
    }
}

void GUT_DockWidget::TopLevelChanged(bool floating)
{
    if (floating && m_lastFloatingSize.isValid())
        resize(m_lastFloatingSize);
}

void GUT_DockWidget::OnTopLevelChanged(bool floating)
{
    TopLevelChanged(floating);
}

bool GUT_DockWidget::event(QEvent* event)
{
    return QDockWidget::event(event);
}

void GUT_DockWidget::paintEvent(QPaintEvent* event)
{
    if (!isWindow())
    {
        QPainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Frame, &option, &painter, this);
    }
    QDockWidget::paintEvent(event);
}

void GUT_DockWidget::resizeEvent(QResizeEvent* event)
{
    if (isWindow())
    {
        m_pendingFloatingSizes.push_back(event->size());
        QTimer::singleShot(kFloatingSizeSettleMs, this, &GUT_DockWidget::OnSaveLastIfCurrent);
    }
    QDockWidget::resizeEvent(event);
}

void GUT_DockWidget::OnSaveLastIfCurrent()
{
    if (m_pendingFloatingSizes.empty())
        return;
    QSize const oldest = m_pendingFloatingSizes.front();
    m_pendingFloatingSizes.pop_front();
    if (oldest == size())
        m_lastFloatingSize = oldest;
}
