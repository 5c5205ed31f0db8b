#include "TL_BasicWindowQT.h"

#include "CAnimationSetObj.h"
#include "DD_QtDragSource.h"
#include "GUT_Action.h"
#include "GUT_ModalDialogs.h"
#include "RM_CursorManager.h"
#include "TL_Buttons.h"
#include "TL_GraphicToolbox.h"
#include "TL_Menu.h"
#include "UI_Accelerators.h"
#include "UI_DialogController.h"
#include "UT_UndoRedoManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QIntValidator>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace
{

void ShowCursor(RM_CursorManagerInterface::Cursor kind, QWidget* widget)
{
    if (RM_CursorManagerInterface::m_instance != nullptr)
        RM_CursorManagerInterface::m_instance->ChangeCursor(kind, widget);
}

PL_Keyboard::Flags FlagsOf(QMouseEvent const* event)
{
    return PL_Keyboard::Flags(static_cast<int>(event->modifiers()) | static_cast<int>(event->buttons()));
}

} // namespace

// --- the widget ---

TL_QTWindowWidget::TL_QTWindowWidget(QWidget* parent, TL_BasicWindowQT* implementation)
    : QWidget(parent), m_implementation(implementation)
{
    setObjectName(QStringLiteral("Window"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    QColor const base(229, 229, 229);
    QPalette palette = this->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    {
        palette.setColor(group, QPalette::Light, base.lighter(200));
        palette.setColor(group, QPalette::Midlight, base.lighter(150));
        palette.setColor(group, QPalette::Button, base.lighter(100));
        palette.setColor(group, QPalette::Mid, base.darker(150));
        palette.setColor(group, QPalette::Dark, base.darker(200));
        palette.setColor(group, QPalette::Shadow, base.darker(300));
    }
    setPalette(palette);
}

TL_QTWindowWidget::~TL_QTWindowWidget()
{
    delete m_dragObject;
    if (m_implementation != nullptr)
        m_implementation->ForgetWidget();
}

TL_BasicWindow* TL_QTWindowWidget::Window() const
{
    return m_implementation != nullptr ? m_implementation->GetBasicWindow() : nullptr;
}

void TL_QTWindowWidget::SetDragObjectTypes(TL_DDDragObjectTypes* types)
{
    for (int i = 0; i < types->GetNumberOfObjectTypes(); ++i)
        AddSupportedObject(*types->GetDragObjectType(i));
}

void TL_QTWindowWidget::menuCommand(int id)
{
    if (m_implementation != nullptr)
        m_implementation->OnMenuCommand(id);
}

void TL_QTWindowWidget::RemoveToolTip()
{
    setToolTip(QString());
}

void TL_QTWindowWidget::Invalidate(UT_Rect const& rect)
{
    m_pending = m_pending.IsEmpty() ? rect : m_pending.Union(rect);
    update(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)));
}

void TL_QTWindowWidget::paintEvent(QPaintEvent* event)
{
    UT_Rect area;
    QRect const bounds = event->region().boundingRect();
    if (bounds.isValid())
        area = UT_Rect(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    else if (m_pending.Width() == 0 && m_pending.Height() == 0)
        return;
    else
        area = m_pending;
    QPainter painter(this);
    TL_GraphicToolbox toolbox(&painter, this);
    if (TL_BasicWindow* window = Window())
        window->OnPaint(&toolbox, area);
    m_pending = UT_Rect();
}

void TL_QTWindowWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UT_Rect const all(0, 0, width() - 1, height() - 1);
    if (m_implementation != nullptr)
        m_implementation->SetRectangleMask(all);
    if (TL_BasicWindow* window = Window())
        window->OnSizeChanged();
    m_pending = all;
}

void TL_QTWindowWidget::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    RemoveToolTip();
    event->accept();
    if (event->button() != Qt::LeftButton && m_capture != nullptr)
        return;
    QPoint const p = event->position().toPoint();
    m_lastX = p.x();
    m_lastY = p.y();
    m_flags = FlagsOf(event);
    TL_BasicWindow* window = Window();
    if (window == nullptr)
        return;
    if (event->button() == Qt::LeftButton)
    {
        m_capture = window->OnLeftButtonDown(m_lastX, m_lastY, m_flags);
        setFocus(Qt::MouseFocusReason);
    }
    else if (event->button() == Qt::RightButton)
    {
        window->OnRightButtonDown(m_lastX, m_lastY, m_flags);
    }
}

void TL_QTWindowWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    RemoveToolTip();
    event->accept();
    if (event->button() != Qt::LeftButton && m_capture != nullptr)
        return;
    TL_BasicWindow* window = Window();
    if (window == nullptr)
        return;
    if (event->button() == Qt::LeftButton)
    {
        QPoint const p = event->position().toPoint();
        m_lastX = std::max(0, p.x());
        m_lastY = p.y();
        m_flags = FlagsOf(event);
        window->OnLeftButtonUp(m_lastX, m_lastY, m_flags, m_capture);
        m_capture = nullptr;
    }
    else if (event->button() == Qt::RightButton)
    {
        window->ShowContextualMenu(m_lastX, m_lastY);
        setFocus(Qt::MouseFocusReason);
    }
}

void TL_QTWindowWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    RemoveToolTip();
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    QPoint const p = event->position().toPoint();
    m_lastX = p.x();
    m_lastY = p.y();
    m_flags = FlagsOf(event);
    if (TL_BasicWindow* window = Window())
        window->OnLeftDoubleClick(m_lastX, m_lastY, m_flags);
}

void TL_QTWindowWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // The release happened outside the widget.
    if ((event->buttons() & Qt::LeftButton) == 0 && m_capture != nullptr)
        m_capture = nullptr;
    m_flags = FlagsOf(event);
    QPoint const p = event->position().toPoint();
    if (p.x() == m_lastX && p.y() == m_lastY)
        return;
    m_lastX = p.x();
    m_lastY = p.y();
    RemoveToolTip();
    ShowCursor(RM_CursorManagerInterface::eArrow, this);
    if (TL_BasicWindow* window = Window())
        window->OnMouseMove(m_lastX, m_lastY, m_flags, m_capture);
}

void TL_QTWindowWidget::wheelEvent(QWheelEvent* event)
{
    QPoint const angle = event->angleDelta();
    bool const horizontal = angle.x() != 0 && angle.y() == 0;
    int const delta = horizontal ? angle.x() : angle.y();
    Qt::Orientation const orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
    if (event->modifiers() == Qt::ControlModifier)
    {
        if (TL_BasicWindow* window = Window())
        {
            QPoint const p = event->position().toPoint();
            window->OnMouseWheel(p.x(), p.y(), delta, static_cast<int>(orientation),
                                 PL_Keyboard::Flags(static_cast<int>(event->modifiers())));
        }
        event->accept();
        return;
    }
    if (m_implementation != nullptr)
        for (TL_VisualControlImplementation* control : m_implementation->GetControlImplementations())
        {
            auto* bar = dynamic_cast<TL_ScrollBarQT*>(control);
            if (bar == nullptr || bar->GetQtOrientation() != orientation)
                continue;
            bar->scrollWidget(delta < 0 ? 1 : -1, false);
            event->accept();
            return;
        }
    event->ignore();
}

int TL_QTWindowWidget::NextTimerInterval(int interval)
{
    if (interval > 299)
        interval -= 200;
    else if (interval > 99)
        interval -= 25;
    else if (interval > 24)
        interval -= 10;
    else if (interval > 9)
        interval -= 1;
    return std::clamp(interval, 10, 400);
}

void TL_QTWindowWidget::StartTimer()
{
    if (m_timerId != 0)
        return;
    m_timerInterval = 400;
    m_timerId = startTimer(m_timerInterval, Qt::PreciseTimer);
}

void TL_QTWindowWidget::StopTimer()
{
    if (m_timerId == 0)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    m_timerInterval = 0;
}

void TL_QTWindowWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
    {
        QWidget::timerEvent(event);
        return;
    }
    int const interval = m_timerInterval;
    killTimer(m_timerId);
    m_timerId = 0;
    if (TL_BasicWindow* window = Window())
        window->OnMouseTimer(m_lastX, m_lastY, PL_Keyboard::Flags(true), m_capture);
    if (m_timerId == 0)
    {
        m_timerInterval = NextTimerInterval(interval);
        m_timerId = startTimer(m_timerInterval, Qt::PreciseTimer);
    }
}

bool TL_QTWindowWidget::SiblingIsDragging() const
{
    return std::any_of(m_exclude.begin(), m_exclude.end(),
                       [](TL_BasicWindow* w) { return w != nullptr && w->GetCaptureControl() != nullptr; });
}

DD_DropMode TL_QTWindowWidget::OfferedMode() const
{
    DD_DropMode mode;
    mode.m_copy = (m_dragSupport & 2) != 0;
    mode.m_move = (m_dragSupport & 1) != 0;
    mode.m_link = (m_dragSupport & 4) != 0;
    return mode;
}

DD_DropMode TL_QTWindowWidget::DragEnter(DD_DragMessage const& message,
                                         DD_DragObjectDescriptor const& descriptor)
{
    if (SiblingIsDragging())
        return DD_DropMode();
    delete m_dragObject;
    m_dragObject = new TL_DDDragObject(descriptor);
    m_lastX = message.m_x;
    m_lastY = message.m_y;
    m_flags = PL_Keyboard::Flags(true);
    if (TL_BasicWindow* window = Window())
        window->OnContinueMouseOperation(m_lastX, m_lastY, m_flags, m_capture);
    return OfferedMode();
}

DD_DropMode TL_QTWindowWidget::DragOver(DD_DragMessage const& message,
                                        DD_DragObjectDescriptor const& descriptor)
{
    if (SiblingIsDragging())
        return DD_DropMode();
    if (m_dragObject == nullptr)
        m_dragObject = new TL_DDDragObject(descriptor);
    m_lastX = message.m_x;
    m_lastY = message.m_y;
    m_flags = PL_Keyboard::Flags(true);
    if (TL_BasicWindow* window = Window())
        window->OnMouseMove(m_lastX, m_lastY, m_flags, m_capture);
    return OfferedMode();
}

void TL_QTWindowWidget::DragLeave()
{
    if (SiblingIsDragging())
        return;
    if (TL_BasicWindow* window = Window())
        window->OnPauseMouseOperation(m_capture);
    delete m_dragObject;
    m_dragObject = nullptr;
}

bool TL_QTWindowWidget::DropObject(DD_DropMode const& mode, DD_DragObject& object)
{
    int const version = object.GetDataVersion();
    CPersistentObjBase* const payload = object.ReleaseDragDataObject();
    auto* taken = new DD_DragObject(payload, object.ReleaseDragObjectDescriptor(),
                                    object.ReleaseDragBmpList(), version);
    delete m_dragObject;
    m_dragObject = new TL_DDDragObject(*taken, *this);
    m_dropMode = mode;
    if (TL_BasicWindow* window = Window())
        window->OnLeftButtonUp(m_lastX, m_lastY, m_flags, m_capture);
    delete m_dragObject;
    m_dragObject = nullptr;
    m_droppedHere = true;
    return true;
}

void TL_QTWindowWidget::StartDrag(TL_DragObject* dragObject)
{
    RemoveToolTip();
    auto* payload = dynamic_cast<TL_DDDragObject*>(dragObject);
    DD_DragObject* native = payload != nullptr ? payload->GetNativeDragObject() : nullptr;
    CAnimationSetObj* set = payload != nullptr ? payload->GetAnimationSet() : nullptr;
    UT_UndoRedoManager* undo = set != nullptr ? set->GetUndoRedoManager() : nullptr;
    if (native == nullptr)
    {
        delete dragObject;
        m_capture = nullptr;
        return;
    }
    DD_DropMode offered;
    offered.m_copy = true;
    offered.m_move = true;
    if (undo != nullptr)
        undo->OpenUndoMark();
    delete m_dragObject;
    m_dragObject = native->GetDragObjectDescriptor() != nullptr
                       ? new TL_DDDragObject(*native->GetDragObjectDescriptor())
                       : nullptr;
    m_droppedHere = false;
    QPointer<QWidget> const alive(this);
    DD_DropMode result;
    {
        DD_DragSource source;
        source.SetNativeDragSource(new DD_QtDragSource(source, this));
        result = source.DoDragAndDrop(offered, *native);
    }
    if (alive == nullptr)
    {
        delete dragObject;
        return;
    }
    if (!m_droppedHere)
        if (TL_BasicWindow* window = Window())
            window->OnExternalDrop((result.m_move ? 1UL : 0UL) | (result.m_copy ? 2UL : 0UL) |
                                   (result.m_link ? 4UL : 0UL));
    if (undo != nullptr && undo->IsUndoMarkOpen())
    {
        if (result.m_copy)
            undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Copy")));
        else if (result.m_move)
            undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Move")));
        else if (result.m_link)
            undo->CloseUndoMark(UT_String(QCoreApplication::translate("TL_QTWindowWidget", "Link")));
        else
            undo->CancelUndoMark();
    }
    delete m_dragObject;
    m_dragObject = nullptr;
    m_capture = nullptr;
    delete dragObject;
}

// --- the implementation ---

TL_BasicWindowQT::~TL_BasicWindowQT()
{
    if (m_widget != nullptr)
        m_widget->SetImplementation(nullptr);
    for (QMenu* popup : m_popups)
        delete popup;
}

int TL_BasicWindowQT::GetWidth() const
{
    return m_widget != nullptr ? m_widget->width() : 0;
}

int TL_BasicWindowQT::GetHeight() const
{
    return m_widget != nullptr ? m_widget->height() : 0;
}

void TL_BasicWindowQT::StartTimer()
{
    if (m_widget != nullptr)
        m_widget->StartTimer();
}

void TL_BasicWindowQT::StopTimer()
{
    if (m_widget != nullptr)
        m_widget->StopTimer();
}

TL_BitmapImplementation* TL_BasicWindowQT::CreateBitmapImplementation(TL_BitmapImplementation::Predefined id)
{
    return new TL_BitmapQT(id);
}

TL_VisualControlImplementation* TL_BasicWindowQT::CreateScrollBarImplementation()
{
    auto* bar = new TL_ScrollBarQT();
    m_controls.push_back(bar);
    if (m_widget != nullptr)
        bar->CreateQTVisualControl(m_widget, static_cast<int>(m_controls.size()) - 1);
    return bar;
}

TL_VisualControlImplementation* TL_BasicWindowQT::CreateButtonImplementation()
{
    auto* button = new TL_ButtonQT();
    m_controls.push_back(button);
    if (m_widget != nullptr)
        button->CreateQTVisualControl(m_widget, static_cast<int>(m_controls.size()) - 1);
    return button;
}

void TL_BasicWindowQT::Invalidate(UT_Rect const& rect)
{
    if (m_widget != nullptr)
        m_widget->Invalidate(rect);
}

void TL_BasicWindowQT::Update()
{
    if (m_widget != nullptr)
        m_widget->update();
}

void TL_BasicWindowQT::ChangeCursor(Cursor cursor)
{
    if (cursor == eLeftRight && m_widget != nullptr)
        ShowCursor(RM_CursorManagerInterface::eTimelineLeftRight, m_widget);
}

TL_VisualControl* TL_BasicWindowQT::GetCaptureControl()
{
    return m_widget != nullptr ? m_widget->m_capture : nullptr;
}

void TL_BasicWindowQT::StartDrag(TL_DragObject* dragObject)
{
    if (m_widget != nullptr)
        m_widget->StartDrag(dragObject);
    else
        delete dragObject;
}

void TL_BasicWindowQT::SetDragObjectTypes(TL_DragObjectTypes& types)
{
    auto* dd = dynamic_cast<TL_DDDragObjectTypes*>(&types);
    m_pendingTypes = std::make_unique<TL_DDDragObjectTypes>(dd != nullptr ? *dd : TL_DDDragObjectTypes());
    if (m_widget != nullptr)
    {
        m_widget->SetDragObjectTypes(m_pendingTypes.get());
        m_pendingTypes.reset();
    }
}

void TL_BasicWindowQT::SetDragSupport(unsigned long support)
{
    if (m_widget != nullptr)
        m_widget->m_dragSupport = support;
}

TL_DragObject* TL_BasicWindowQT::GetDragObject()
{
    return m_widget != nullptr ? m_widget->m_dragObject : nullptr;
}

DD_DropMode* TL_BasicWindowQT::GetDropMode()
{
    return m_widget != nullptr ? &m_widget->m_dropMode : nullptr;
}

void TL_BasicWindowQT::AddDragExcludeWindow(TL_BasicWindow* window)
{
    if (m_widget != nullptr)
        m_widget->AddExcludeWindow(window);
    else
        m_pendingExclude.push_back(window);
}

bool TL_BasicWindowQT::ShowIntegerInputDialog(UT_String const& caption, UT_String const& prompt, int minimum,
                                              int maximum, int& value)
{
    QIntValidator validator(minimum, maximum);
    return GUT_ModalDialogs::AskForOneNumber(m_widget, caption, prompt, value, &validator);
}

void TL_BasicWindowQT::ShowToolTip(UT_String const* text)
{
    if (m_widget != nullptr)
        m_widget->setToolTip(text != nullptr ? text->ToQString() : QString());
}

void TL_BasicWindowQT::CreateQTWindow(QWidget* parent, int)
{
    m_widget = new TL_QTWindowWidget(parent, this);
    for (TL_BasicWindow* window : m_pendingExclude)
        m_widget->AddExcludeWindow(window);
    m_pendingExclude.clear();
    if (m_pendingTypes)
    {
        m_widget->SetDragObjectTypes(m_pendingTypes.get());
        m_pendingTypes.reset();
    }
    m_widget->ConnectTo(DD_QtComponent(m_widget));
    for (std::size_t i = 0; i < m_controls.size(); ++i)
    {
        if (auto* bar = dynamic_cast<TL_ScrollBarQT*>(m_controls[i]))
            bar->CreateQTVisualControl(m_widget, static_cast<int>(i));
        else if (auto* button = dynamic_cast<TL_ButtonQT*>(m_controls[i]))
            button->CreateQTVisualControl(m_widget, static_cast<int>(i));
    }
    if (m_hiddenAtCreation)
        m_widget->hide();
}

void TL_BasicWindowQT::OnMenuCommand(int id)
{
    if (TL_BasicWindow* window = GetBasicWindow())
        window->ExecuteMenuCommand(id);
}

void TL_BasicWindowQT::CreateQTMenu(TL_Menu const& menu, QMenu* popup)
{
    UI_Accelerators const* registry = UI_DialogController::ActionRegistry();
    for (int i = 0; i < menu.GetNumberOfItems(); ++i)
    {
        TL_MenuItem const* item = menu.GetItem(i);
        if (auto const* simple = dynamic_cast<TL_SimpleMenuItem const*>(item))
        {
            QAction* entry = nullptr;
            if (!simple->GetActionId().empty())
            {
                GUT_Action* action =
                    registry != nullptr ? registry->GetAction(simple->GetActionId().ToQString()) : nullptr;
                if (action == nullptr)
                {
                    // A missing action must not throw out of the mouse handler that builds the menu: the rest
                    // of the menu still shows.
                    qWarning("Menu element with undefined action \"%s\"",
                             simple->GetActionId().utf8().c_str());
                    continue;
                }
                action->addTo(popup);
                entry = popup->actions().isEmpty() ? nullptr : popup->actions().last();
            }
            else
            {
                QString const text = simple->GetText().empty() ? QStringLiteral("***Missing text***")
                                                               : simple->GetText().ToQString();
                entry = popup->addAction(text);
                int const id = simple->GetCommandId();
                QPointer<TL_QTWindowWidget> const widget(m_widget);
                QObject::connect(entry, &QAction::triggered, popup,
                                 [widget, id]
                                 {
                                     if (widget != nullptr)
                                         widget->menuCommand(id);
                                 });
            }
            if (entry != nullptr)
            {
                if (simple->IsChecked())
                {
                    entry->setCheckable(true);
                    entry->setChecked(true);
                }
                entry->setEnabled(!simple->IsDisabled());
            }
        }
        else if (dynamic_cast<TL_MenuSeparator const*>(item) != nullptr)
        {
            popup->addSeparator();
        }
        else if (auto const* sub = dynamic_cast<TL_Menu const*>(item))
        {
            auto* child = new QMenu(sub->GetItemName().ToQString());
            m_popups.push_back(child);
            CreateQTMenu(*sub, child);
            QAction* entry = popup->addMenu(child);
            entry->setEnabled(!sub->IsDisabled());
        }
    }
}

void TL_BasicWindowQT::ShowContextualMenu(int x, int y)
{
    TL_BasicWindow* window = GetBasicWindow();
    if (window == nullptr || m_widget == nullptr)
        return;
    TL_Menu menu;
    window->FillMenu(menu, x, y);
    if (menu.GetNumberOfItems() == 0)
        return;
    QPoint const screen = m_widget->mapToGlobal(QPoint(x, y));
    auto* popup = new QMenu(m_widget);
    m_popups.insert(m_popups.begin(), popup);
    CreateQTMenu(menu, popup);
    QPointer<QWidget> const alive(m_widget);
    popup->exec(screen);
    if (alive == nullptr)
        return;
    window->CloseMenu();
    for (QMenu* p : m_popups)
        delete p;
    m_popups.clear();
}
