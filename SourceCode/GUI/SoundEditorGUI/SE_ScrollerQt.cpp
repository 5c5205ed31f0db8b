#include "SE_ScrollerQt.h"

#include "PL_DeviceContext.h"
#include "PL_Window.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

template <class F> void SE_ScrollerQt::Guarded(F&& call)
{
    try
    {
        call();
    }
    catch (...)
    {
        // A view's failure must not leave the event handler; the widget goes on.
    }
}

SE_ScrollerQt::SE_ScrollerQt(QWidget* parent, char const* name) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name ? name : ""));
    SetStates(eOff, eOff, eOff);
    SetId(-1);
    // Everything is painted from the cache pixmap.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFixedHeight(kFixedHeight);
    m_cache = QPixmap(size());
}

SE_ScrollerQt::~SE_ScrollerQt()
{
    DeleteAllSubViews();
    m_pulsing.clear();
}

void SE_ScrollerQt::Init(SE_SoundLevelEditorDlg* dialog, QScrollBar* bar)
{
    m_dialog = dialog;
    m_bar = bar;
}

void SE_ScrollerQt::InstallView(SE_View* view)
{
    ResizeViewTo(width(), height());
    if (view)
    {
        view->SetSuperView(this);
        m_installed = view;
        view->MoveViewTo(0, 0);
        view->ResizeViewTo(width(), height());
    }
    SetVisible(true);
    SetActive(true);
    SetEnable(true);
    NotifySubChange(nullptr);
}

void SE_ScrollerQt::EnableScroller(bool on)
{
    setEnabled(on);
}

void SE_ScrollerQt::SetVisible(bool on)
{
    if (on)
    {
        if (VisibleState() != eOff)
            return;
        VisibleStateRef() = eOn;
    }
    SE_View::SetVisible(on);
}

void SE_ScrollerQt::SetActive(bool on)
{
    if (on)
    {
        if (ActiveState() != eOff || VisibleState() != eOn)
            return;
        ActiveStateRef() = eOn;
    }
    SE_View::SetActive(on);
}

void SE_ScrollerQt::SetEnable(bool on)
{
    if (on)
    {
        if (EnabledState() != eOff)
            return;
        EnabledStateRef() = eOn;
    }
    SE_View::SetEnable(on);
}

void SE_ScrollerQt::ChangeCursor(RM_CursorManagerInterface::Cursor cursor)
{
    if (RM_CursorManagerInterface::m_instance)
        RM_CursorManagerInterface::m_instance->ChangeCursor(cursor, PL_Window(this));
}

void SE_ScrollerQt::Refresh(bool fullRedraw)
{
    if (fullRedraw)
        m_fullRedraw = true;
    update();
}

void SE_ScrollerQt::NotifySubChange(SE_View*)
{
    if (!m_bar || !m_installed)
        return;
    bool const blocked = m_bar->blockSignals(true);
    m_bar->setMinimum(0);
    // An image narrower than the host scrolls nowhere.
    m_bar->setMaximum(std::max(m_installed->GetImageSize().width - GetViewSize().width, 0));
    m_bar->setPageStep(GetViewSize().width);
    m_bar->setValue(m_installed->GetImagePosition().x);
    m_bar->blockSignals(blocked);
}

void SE_ScrollerQt::OnHScroll(int value)
{
    if (!m_installed || !m_bar || value == m_installed->GetImagePosition().x)
        return;
    Guarded([&] { m_installed->ScrollImageTo(value, m_installed->GetImagePosition().y); });
    update();
}

bool SE_ScrollerQt::GetGraphicContext(PL_DeviceContext& dc)
{
    // Qt paints a widget only from its paint event: views draw into the cached picture, which the next
    // paint shows.
    if (m_cache.isNull())
        return false;
    dc.SetPainter(nullptr);
    dc.SetPainter(new QPainter(&m_cache));
    return true;
}

void SE_ScrollerQt::ReleaseGraphicContext(PL_DeviceContext& dc)
{
    delete dc.GetPainter();
    dc.SetPainter(nullptr);
    update();
}

bool SE_ScrollerQt::GetCursorPosition(UT_Point& point)
{
    QPoint const p = m_cursorSource ? m_cursorSource() : mapFromGlobal(QCursor::pos());
    point = UT_Point(p.x(), p.y());
    return true;
}

void SE_ScrollerQt::StartPulse(SE_View* view)
{
    if (!view)
        return;
    if (std::find(m_pulsing.begin(), m_pulsing.end(), view) == m_pulsing.end())
        m_pulsing.push_back(view);
    if (!m_timer)
    {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &SE_ScrollerQt::Pulse);
        m_timer->start(kPulseMilliseconds);
    }
}

void SE_ScrollerQt::StopPulse(SE_View* view)
{
    auto const found = std::find(m_pulsing.begin(), m_pulsing.end(), view);
    if (found != m_pulsing.end())
        m_pulsing.erase(found);
    if (m_pulsing.empty() && m_timer)
    {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void SE_ScrollerQt::Pulse()
{
    // Each view of this tick once, also when one stops its own pulse or another's on the way.
    std::vector<SE_View*> const tick = m_pulsing;
    for (SE_View* view : tick)
        if (std::find(m_pulsing.begin(), m_pulsing.end(), view) != m_pulsing.end())
            Guarded([&] { view->OnPulse(); });
}

void SE_ScrollerQt::paintEvent(QPaintEvent*)
{
    int const w = width();
    UT_Point const p = m_installed ? m_installed->GetImagePosition() : UT_Point(0, 0);
    bool const fast = w == m_cachedWidth && p == m_cachedImagePosition && !m_fullRedraw && !m_cache.isNull();
    if (!fast && (w != m_cachedWidth || m_cache.size() != size()))
        m_cache = QPixmap(size());
    if (m_cache.isNull())
        return;
    {
        QPainter painter(&m_cache);
        if (!fast)
        {
            painter.setBackground(QColor(255, 255, 255, 255));
            painter.eraseRect(painter.viewport());
        }
        PL_DeviceContext dc(&painter);
        Guarded([&] { Draw(dc, fast); });
    }
    QPainter(this).drawPixmap(0, 0, m_cache);
    if (!fast)
    {
        m_cachedWidth = w;
        m_cachedImagePosition = p;
        m_fullRedraw = false;
    }
}

void SE_ScrollerQt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Guarded(
        [&]
        {
            ResizeViewTo(width(), height());
            if (m_installed)
                NotifySubChange(nullptr);
        });
}

void SE_ScrollerQt::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Guarded([&] { SetVisible(true); });
}

void SE_ScrollerQt::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Guarded([&] { SetVisible(false); });
}

void SE_ScrollerQt::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    Guarded([&] { SetActive(true); });
}

void SE_ScrollerQt::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    Guarded([&] { SetActive(false); });
}

void SE_ScrollerQt::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        Guarded([&] { SetEnable(isEnabled()); });
}

void SE_ScrollerQt::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QPoint const p = event->position().toPoint();
    Guarded(
        [&]
        {
            SE_View::sClickCount = 1;
            MouseDown(p.x(), p.y());
        });
}

void SE_ScrollerQt::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget::mouseDoubleClickEvent(event);
    QPoint const p = event->position().toPoint();
    Guarded(
        [&]
        {
            SE_View::sClickCount = 2;
            MouseDown(p.x(), p.y());
        });
}

void SE_ScrollerQt::EndClick(int x, int y)
{
    SE_View* clicked = SE_View::sLastViewClicked;
    SE_View::sLastViewClicked = nullptr;
    if (clicked)
        Guarded([&] { clicked->MouseUp(x, y); });
}

void SE_ScrollerQt::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    QPoint const p = event->position().toPoint();
    EndClick(p.x(), p.y());
}

void SE_ScrollerQt::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    QPoint const p = event->position().toPoint();
    // A move that reports a button of its own stands for a release the widget did not see.
    if (event->button() != Qt::NoButton)
    {
        EndClick(p.x(), p.y());
        return;
    }
    bool set = false;
    Guarded([&] { set = AdjustCursor(p.x(), p.y()); });
    if (!set)
        unsetCursor();
}
