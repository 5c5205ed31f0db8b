#include "GUT_MainWindowDockWidget.h"

#include "GUT_DockLayout.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QStyleOptionDockWidget>

namespace
{
bool s_dragging = false;
bool s_savedAreasSet = false;
Qt::DockWidgetAreas s_savedAllowedAreas;
} // namespace

GUT_MainWindowDockWidget::GUT_MainWindowDockWidget(UT_String const& id, UT_String const& title,
                                                   QWidget* parent, Qt::WindowFlags flags)
    : GUT_DockWidget(id, title, parent, flags)
{
    m_dragDeltaTimer.setInterval(kDragDeltaMs);
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(kRestMs);

    m_emptyTitle = new QWidget(this);
    m_emptyTitle->hide();
    m_titleTabBar = new GUT_MainWindowTabBar(this);
    m_titleTabBar->setShape(QTabBar::RoundedNorth);
    m_titleTabBar->setDrawBase(true);
    m_titleTabBar->setElideMode(Qt::ElideRight);
    int const tab = m_titleTabBar->addTab(title.ToQString());
    m_titleTabBar->setTabData(tab, kInitialTabId);
    AddCloseButton(m_titleTabBar);
    setTitleBarWidget(m_titleTabBar);
    EnsureTitleVisible(true);
    ConnectTabBarSignals(m_titleTabBar);
    connect(&m_dragDeltaTimer, &QTimer::timeout, this, &GUT_MainWindowDockWidget::OnCheckDragDelta);
    connect(&m_restTimer, &QTimer::timeout, this, &GUT_MainWindowDockWidget::OnCheckLastDragPosition);
}

void GUT_MainWindowDockWidget::AddCloseButton(GUT_MainWindowTabBar* bar)
{
    QStyleOptionDockWidget option;
    initStyleOption(&option);
    QRect const rect = style()->subElementRect(QStyle::SE_DockWidgetCloseButton, &option, this);
    bar->addButton(GUT_MainWindowTabBarButton::eClose, style()->standardIcon(QStyle::SP_TitleBarCloseButton),
                   rect);
}

void GUT_MainWindowDockWidget::ConnectTabBarSignals(GUT_MainWindowTabBar* bar)
{
    connect(bar, &GUT_MainWindowTabBar::mousePressed, this, &GUT_MainWindowDockWidget::OnTabBarMousePressed);
    connect(bar, &GUT_MainWindowTabBar::mouseMove, this, &GUT_MainWindowDockWidget::OnTabBarMouseMove);
    connect(bar, &GUT_MainWindowTabBar::mouseDoubleClick, this,
            &GUT_MainWindowDockWidget::OnTabBarMouseDoubleClick);
    connect(bar, &GUT_MainWindowTabBar::buttonActivated, this,
            &GUT_MainWindowDockWidget::OnTabBarButtonActivated);
}

void GUT_MainWindowDockWidget::setMinimumSizeHint(QSize const& size)
{
    GUT_DockWidget::setMinimumSizeHint(size);
    m_emptyTitle->setMinimumWidth(size.width());
}

void GUT_MainWindowDockWidget::TopLevelChanged(bool floating)
{
    if (floating)
    {
        m_titleTabBar->hide();
        setTitleBarWidget(nullptr);
    }
    GUT_DockWidget::TopLevelChanged(floating);
}

bool GUT_MainWindowDockWidget::event(QEvent* event)
{
    bool const handled = GUT_DockWidget::event(event);
    if (event->type() == QEvent::WindowTitleChange)
        m_titleTabBar->UpdateTabTitle(m_tabId, windowTitle());
    return handled;
}

void GUT_MainWindowDockWidget::SetTabId(unsigned int id)
{
    m_tabId = id;
    m_titleTabBar->setTabData(0, id);
    m_titleTabBar->UpdateButton();
}

void GUT_MainWindowDockWidget::Disconnect()
{
    if (m_connectedTabBar)
        disconnect(m_connectedTabBar, nullptr, this, nullptr);
    m_connectedTabBar = nullptr;
}

void GUT_MainWindowDockWidget::ConnectTo(QTabBar* tabBar)
{
    auto* const bar = qobject_cast<GUT_MainWindowTabBar*>(tabBar);
    if (!bar)
        return;
    Disconnect();
    m_connectedTabBar = bar;
    if (features().testFlag(QDockWidget::DockWidgetClosable) &&
        !bar->hasButton(GUT_MainWindowTabBarButton::eClose))
        AddCloseButton(bar);
    ConnectTabBarSignals(bar);
}

void GUT_MainWindowDockWidget::EnsureTitleVisible(bool visible)
{
    if (visible)
    {
        if (titleBarWidget() != m_titleTabBar)
            setTitleBarWidget(m_titleTabBar);
        m_titleTabBar->show();
        return;
    }
    m_titleTabBar->hide();
    if (titleBarWidget() != m_emptyTitle)
        setTitleBarWidget(m_emptyTitle);
    m_emptyTitle->hide();
}

bool GUT_MainWindowDockWidget::isDragging()
{
    return s_dragging;
}

void GUT_MainWindowDockWidget::StartDragHoverMonitoring()
{
    PreventDockWidgetDrop(true);
    m_lastDragPosition = QCursor::pos();
    m_draggedOver = false;
    m_dragDeltaTimer.start(kDragDeltaMs);
    s_dragging = true;
}

void GUT_MainWindowDockWidget::StopDragHoverMonitoring()
{
    m_draggedOver = false;
    m_dragDeltaTimer.stop();
    m_restTimer.stop();
    s_dragging = false;
}

void GUT_MainWindowDockWidget::OnDragOver()
{
    m_draggedOver = true;
}

void GUT_MainWindowDockWidget::PreventDockWidgetDrop(bool prevent)
{
    if (!s_savedAreasSet)
    {
        s_savedAllowedAreas = allowedAreas();
        s_savedAreasSet = true;
    }
    if (prevent)
    {
        if (allowedAreas() == Qt::NoDockWidgetArea)
            return;
        s_savedAllowedAreas = allowedAreas();
        setAllowedAreas(Qt::NoDockWidgetArea);
        return;
    }
    setAllowedAreas(s_savedAllowedAreas);
}

void GUT_MainWindowDockWidget::OnCheckDragDelta()
{
    if (allowedAreas() != Qt::NoDockWidgetArea || !m_draggedOver)
        return;
    QPoint const now = QCursor::pos();
    PreventDockWidgetDrop((now - m_lastDragPosition).manhattanLength() > kSlowDragPixels);
    m_lastDragPosition = now;
    m_restTimer.start(kRestMs);
}

void GUT_MainWindowDockWidget::OnCheckLastDragPosition()
{
    if (QCursor::pos() != m_lastDragPosition)
        return;
    PreventDockWidgetDrop(false);
    GUT_DockLayout::DragHoverLayout(this, nullptr, QPoint(0, 0), true);
}

void GUT_MainWindowDockWidget::OnTabBarMousePressed(quintptr id, QPoint pos)
{
    auto* const bar = qobject_cast<QTabBar*>(sender());
    if (id != m_tabId || !bar)
        return;
    int index = -1;
    for (int i = 0; i < bar->count() && index < 0; ++i)
        if (bar->tabData(i).toUInt() == m_tabId)
            index = i;
    if (index < 0)
        return;
    QRect const tab = bar->tabRect(index);
    if (!tab.isValid())
        return;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos.x() - tab.left(), 0), QPointF(pos),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    event(&press);
}

void GUT_MainWindowDockWidget::OnTabBarMouseMove(quintptr id, QPoint)
{
    if (id != m_tabId)
        return;
    QMouseEvent move(QEvent::MouseMove, QPointF(0, 0), QPointF(QCursor::pos()), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    event(&move);
}

void GUT_MainWindowDockWidget::OnTabBarMouseDoubleClick(quintptr id, QPoint)
{
    if (id == m_tabId)
        setFloating(!isFloating());
}

void GUT_MainWindowDockWidget::OnTabBarButtonActivated(quintptr id, GUT_MainWindowTabBarButton::eBtnType type)
{
    if (id != m_tabId)
        return;
    if (type == GUT_MainWindowTabBarButton::eClose)
        toggleViewAction()->trigger();
    else if (type == GUT_MainWindowTabBarButton::eFloat)
        setFloating(!isFloating());
}
