#include "GUT_MainWindowTabBar.h"

#include "GUT_DropDownButtonHandler.h"
#include "GUT_MainWindowDockWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTimer>
#include <memory>
#include <set>

namespace
{
// Shared by all tab bars: the tab under the last left-button press.
QRect s_pressedTabRect(0, 0, -1, -1);
QPoint s_pressPosition;
bool s_pressed = false;

GUT_DropDownButtonHandler* s_windowMenuHandler = nullptr;

// The window menu's kind among the workspace layout manager's drop-downs.
constexpr int kWindowMenuKind = 0;
// Room between a tab's right edge and its buttons.
constexpr int kButtonRightMargin = 8;
// Room the size hint and the elided title leave beside the buttons.
constexpr int kSizeHintExtra = 32;
constexpr int kTitleExtra = 23;
} // namespace

GUT_MainWindowTabBarButton::GUT_MainWindowTabBarButton(QWidget* parent, unsigned id, eBtnType type)
    : QAbstractButton(parent), m_id(id), m_type(type)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    connect(this, &QAbstractButton::clicked, this, &GUT_MainWindowTabBarButton::OnClicked);
    lower();
}

void GUT_MainWindowTabBarButton::OnClicked()
{
    emit clicked(static_cast<quintptr>(m_id), m_type);
}

QSize GUT_MainWindowTabBarButton::sizeHint() const
{
    int side = 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this);
    if (!icon().isNull())
    {
        int const iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        QSize const pixmap = icon().actualSize(QSize(iconSize, iconSize));
        side += std::max(pixmap.width(), pixmap.height());
    }
    return QSize(side, side);
}

void GUT_MainWindowTabBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect area = rect().adjusted(2, 2, -2, -2);
    if (isDown())
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, nullptr, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, nullptr, this));
    QIcon::Mode const mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    int const iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    QPixmap const pixmap =
        icon().pixmap(QSize(iconSize, iconSize), devicePixelRatio(), mode, isDown() ? QIcon::On : QIcon::Off);
    style()->drawItemPixmap(&painter, area, Qt::AlignCenter, pixmap);
}

void GUT_MainWindowTabBarButton::enterEvent(QEnterEvent* event)
{
    if (isEnabled())
        update();
    QAbstractButton::enterEvent(event);
}

void GUT_MainWindowTabBarButton::leaveEvent(QEvent* event)
{
    if (isEnabled())
        update();
    QAbstractButton::leaveEvent(event);
}

GUT_MainWindowTabBar::GUT_MainWindowTabBar(QWidget* parent) : QTabBar(parent) {}

void GUT_MainWindowTabBar::SetWindowMenuHandler(GUT_DropDownButtonHandler* handler)
{
    s_windowMenuHandler = handler;
}

bool GUT_MainWindowTabBar::hasButton(GUT_MainWindowTabBarButton::eBtnType type) const
{
    for (s_ButtonDef const& definition : m_buttonDefs)
        if (definition.type == type)
            return true;
    return false;
}

void GUT_MainWindowTabBar::addButton(GUT_MainWindowTabBarButton::eBtnType type, QIcon const& icon,
                                     QRect const& rect)
{
    if (hasButton(type))
        return;
    m_buttonDefs.push_back(s_ButtonDef{type, icon, rect});
    m_buttonWidthTotal += rect.width();
}

std::map<int, GUT_MainWindowTabBarButton*> GUT_MainWindowTabBar::ButtonsOf(unsigned id) const
{
    auto const found = m_buttons.find(id);
    return found == m_buttons.end() ? std::map<int, GUT_MainWindowTabBarButton*>() : found->second;
}

unsigned GUT_MainWindowTabBar::TabId(int index) const
{
    QVariant const carried = tabData(index);
    return carried.isValid() ? carried.toUInt() : 0u;
}

unsigned GUT_MainWindowTabBar::IdAt(QPoint const& position) const
{
    int const index = tabAt(position);
    return index < 0 ? 0u : TabId(index);
}

void GUT_MainWindowTabBar::UpdateTabTitle(quintptr id, QString title)
{
    for (int i = 0; i < count(); ++i)
        if (TabId(i) == id)
        {
            setTabText(i, title);
            return;
        }
}

QSize GUT_MainWindowTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    int const spacing = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this);
    size.setWidth(size.width() - spacing + m_buttonWidthTotal + kSizeHintExtra);
    return size;
}

void GUT_MainWindowTabBar::tabInserted(int index)
{
    QTabBar::tabInserted(index);
    UpdateButton();
    QTimer::singleShot(0, this, &GUT_MainWindowTabBar::UpdateButton);
}

void GUT_MainWindowTabBar::tabRemoved(int index)
{
    QTabBar::tabRemoved(index);
    UpdateButton();
    QTimer::singleShot(0, this, &GUT_MainWindowTabBar::UpdateButton);
}

void GUT_MainWindowTabBar::tabLayoutChange()
{
    UpdateButton();
}

GUT_MainWindowTabBarButton* GUT_MainWindowTabBar::MakeButton(unsigned id, s_ButtonDef const& definition)
{
    auto* const button = new GUT_MainWindowTabBarButton(this, id, definition.type);
    connect(button, &GUT_MainWindowTabBarButton::clicked, this, &GUT_MainWindowTabBar::buttonActivated);
    button->setIcon(definition.icon);
    button->setGeometry(definition.rect);
    return button;
}

void GUT_MainWindowTabBar::UpdateButton()
{
    // Buttons of ids no tab carries any more go, also when a tab without an id keeps the tab count up.
    {
        std::set<unsigned> carried;
        for (int i = 0; i < count(); ++i)
            carried.insert(TabId(i));
        for (auto entry = m_buttons.begin(); entry != m_buttons.end();)
        {
            if (carried.count(entry->first) != 0)
            {
                ++entry;
                continue;
            }
            for (auto& [type, button] : entry->second)
                delete button;
            entry = m_buttons.erase(entry);
        }
    }
    for (int i = 0; i < count(); ++i)
    {
        unsigned const id = TabId(i);
        if (id == 0)
            continue;
        auto& buttons = m_buttons[id];
        for (s_ButtonDef const& definition : m_buttonDefs)
            if (buttons.count(definition.type) == 0)
                buttons[definition.type] = MakeButton(id, definition);
        QRect const tab = tabRect(i);
        int running = 0;
        for (auto& [type, button] : buttons) // ascending type order, placed right to left
        {
            running += button->width();
            button->move(tab.right() - kButtonRightMargin - running,
                         (tab.height() - button->height()) / 2 + 1);
            button->show();
            button->setEnabled(isTabEnabled(i));
        }
    }
}

void GUT_MainWindowTabBar::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    if (drawBase())
    {
        QStyleOptionTabBarBase base;
        base.initFrom(this);
        base.shape = shape();
        base.documentMode = documentMode();
        base.rect = rect();
        painter.drawPrimitive(QStyle::PE_FrameTabBarBase, base);
    }
    bool const vertical = shape() == RoundedWest || shape() == RoundedEast || shape() == TriangularWest ||
                          shape() == TriangularEast;
    auto paintTab = [&](int index)
    {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        int const room =
            (vertical ? option.rect.height() : option.rect.width()) - m_buttonWidthTotal - kTitleExtra;
        option.text =
            fontMetrics().elidedText(tabText(index), Qt::ElideRight, std::max(room, 0), Qt::TextShowMnemonic);
        painter.drawControl(QStyle::CE_TabBarTab, option);
    };
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            paintTab(i);
    if (currentIndex() >= 0)
        paintTab(currentIndex());
}

void GUT_MainWindowTabBar::contextMenuEvent(QContextMenuEvent* event)
{
    auto const menu = std::make_unique<QMenu>(this);
    if (s_windowMenuHandler)
        s_windowMenuHandler->ConnectToDropDownMenu(kWindowMenuKind, menu.get());
    menu->exec(event->globalPos());
    event->accept();
}

bool GUT_MainWindowTabBar::event(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::ToolTip:
    {
        bool const vertical = shape() == RoundedWest || shape() == RoundedEast;
        bool const squeezed = vertical ? height() < sizeHint().height() : width() < sizeHint().width();
        if (squeezed)
            return QTabBar::event(event);
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        {
            event->ignore();
            return false;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        if (GUT_MainWindowDockWidget::isDragging())
        {
            event->accept();
            return true;
        }
        break;
    default:
        break;
    }

    // The handling below may delete this bar's tabs (a panel leaving the group); keep the facts first.
    QEvent::Type const type = event->type();
    QPoint position;
    Qt::MouseButton button = Qt::NoButton;
    if (type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick)
    {
        auto* const mouse = static_cast<QMouseEvent*>(event);
        position = mouse->position().toPoint();
        button = mouse->button();
    }
    QPointer<GUT_MainWindowTabBar> const alive(this);
    bool const handled = QTabBar::event(event);
    if (!alive)
        return handled;

    switch (type)
    {
    case QEvent::MouseMove:
        if (s_pressed)
        {
            if (!s_pressedTabRect.contains(position))
            {
                s_pressed = false;
                quintptr const id = IdAt(s_pressPosition);
                QPoint const pressedAt = s_pressPosition;
                emit mousePressed(id, pressedAt);
                if (alive)
                    emit mouseMove(id, pressedAt);
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        s_pressed = false;
        break;
    case QEvent::MouseButtonDblClick:
        emit mouseDoubleClick(IdAt(position), position);
        break;
    case QEvent::Resize:
    case QEvent::Show:
        UpdateButton();
        break;
    case QEvent::MouseButtonPress:
        if (button == Qt::LeftButton)
        {
            s_pressedTabRect = tabRect(tabAt(position));
            s_pressPosition = position;
            s_pressed = true;
        }
        break;
    default:
        break;
    }
    return handled;
}
