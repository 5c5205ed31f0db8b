#include "DD_DropReceiver.h"

#include "DB_Exception.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayload.h"
#include "DD_DragPayloadObjects.h"
#include "DD_QtDragSource.h"
#include "DragDropGUILogging.h"
#include "PL_Keyboard.h"
#include "UT_MessageHandler.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <list>

namespace
{

QString const kUriList = QStringLiteral("text/uri-list");

bool HasOurFormats(QMimeData const* data)
{
    return data && (data->hasFormat(DD_QtDragSource::MimeType()) || data->hasFormat(kUriList));
}

bool Allows(DD_DropMode const& mode, int action)
{
    switch (action)
    {
    case Qt::CopyAction:
        return mode.m_copy;
    case Qt::MoveAction:
        return mode.m_move;
    case Qt::LinkAction:
        return mode.m_link;
    default:
        return false;
    }
}

} // namespace

void DD_ReportRefusedDrag(UT_String const& reason)
{
    // A message box inside a drag event would run a modal loop in the middle of the platform's drag.
    QTimer::singleShot(0, [reason] { UT_ErrorMessage(reason); });
}

DD_Component::~DD_Component() = default;

DD_QtComponent::~DD_QtComponent() = default;

DD_NativeDropReceiver::~DD_NativeDropReceiver() = default;

DD_DropReceiver::DD_DropReceiver() : m_native(std::make_unique<DD_QtDropReceiver>(*this)) {}

DD_DropReceiver::~DD_DropReceiver() = default;

DD_DropMode DD_DropReceiver::DragEnter(DD_DragMessage const&, DD_DragObjectDescriptor const&)
{
    DD_DropMode mode;
    mode.m_copy = true;
    mode.m_move = true;
    return mode;
}

DD_DropMode DD_DropReceiver::DragOver(DD_DragMessage const& message,
                                      DD_DragObjectDescriptor const& descriptor)
{
    return DD_DropReceiver::DragEnter(message, descriptor);
}

void DD_DropReceiver::DragLeave() {}

bool DD_DropReceiver::DropObject(DD_DropMode const&, DD_DragObject&)
{
    return false;
}

void DD_DropReceiver::AddSupportedObject(DD_DragObjectType const& type)
{
    m_types.push_back(&type);
}

void DD_DropReceiver::ConnectTo(DD_Component const& component)
{
    m_native->ConnectTo(component);
}

void DD_DropReceiver::CountRenderObject(DD_DragObjectDescriptor const& descriptor, int& compatible,
                                        int& exact, int& total) const
{
    if (!descriptor.IsKindOf(*DD_DragObjectDescriptor::s_pObjectType) &&
        !descriptor.IsKindOf(*DD_DragObjectDescriptorList::s_pObjectType))
    {
        ++total;
        bool kind = false;
        for (DD_DragObjectType const* type : m_types)
            kind = kind || descriptor.IsKindOf(*type);
        if (kind)
            ++exact;
        else
        {
            bool fits = false;
            for (DD_DragObjectType const* type : m_types)
                fits = fits || descriptor.IsCompatibleWith(*type);
            if (fits)
                ++compatible;
        }
    }
    if (descriptor.IsCompatibleWith(*DD_DragObjectDescriptorList::s_pObjectType))
        if (auto const* list = dynamic_cast<DD_DragObjectDescriptorList const*>(&descriptor))
            for (int i = 0; i < list->CountObjectDescriptor(); ++i)
                if (DD_DragObjectDescriptor const* entry =
                        list->GetObjectDescriptor(static_cast<unsigned int>(i)))
                    CountRenderObject(*entry, compatible, exact, total);
}

int DD_DropReceiver::CanRenderWith(DD_DragObjectDescriptor const& descriptor) const
{
    int compatible = 0;
    int exact = 0;
    int total = 0;
    CountRenderObject(descriptor, compatible, exact, total);
    if (compatible == 0 && exact == 0)
        return 0;
    return exact == total ? 1 : 2;
}

DD_QtDropReceiver::DD_QtDropReceiver(DD_DropReceiver& receiver) : DD_NativeDropReceiver(receiver) {}

DD_QtDropReceiver::~DD_QtDropReceiver()
{
    if (m_filterInstalled && m_widget)
        m_widget->removeEventFilter(this);
}

void DD_QtDropReceiver::ConnectTo(DD_Component const& component)
{
    if (m_filterInstalled && m_widget)
        m_widget->removeEventFilter(this);
    m_filterInstalled = false;
    auto const* qt = dynamic_cast<DD_QtComponent const*>(&component);
    m_widget = qt ? qt->GetWidget() : nullptr;
    if (!m_widget)
        return;
    m_widget->installEventFilter(this);
    m_widget->setAcceptDrops(true);
    m_filterInstalled = true;
}

bool DD_QtDropReceiver::IsCopyKeyHeld()
{
    PL_Keyboard::Flags const keys(true);
    return keys.IsDragCopyKeyPressed() ||
           (keys.IsCommandPressed() && !keys.IsShiftPressed() && !keys.IsAlternatePressed());
}

bool DD_QtDropReceiver::IsLinkKeyHeld()
{
    PL_Keyboard::Flags const keys(true);
    return keys.IsDragLinkKeyPressed() || (keys.IsCommandPressed() && keys.IsShiftPressed());
}

int DD_QtDropReceiver::GetActionFromKeyboard()
{
    if (IsLinkKeyHeld())
        return Qt::LinkAction;
    if (IsCopyKeyHeld())
        return Qt::CopyAction;
    return Qt::MoveAction;
}

bool DD_QtDropReceiver::eventFilter(QObject* object, QEvent* event)
{
    if (object != m_widget)
        return false;
    // Nothing may leave an event handler: a drop that fails is refused with the reason.
    try
    {
        return Filter(event);
    }
    catch (DB_Exception const& error)
    {
        ClearDrag();
        DD_ReportRefusedDrag(error.GetMessage());
    }
    catch (std::exception const& error)
    {
        ClearDrag();
        qCWarning(lcDragDropGUI) << "drop refused:" << error.what();
    }
    catch (...)
    {
        ClearDrag();
        qCWarning(lcDragDropGUI) << "drop refused";
    }
    if (auto* drag = dynamic_cast<QDropEvent*>(event))
        drag->ignore();
    return true;
}

bool DD_QtDropReceiver::Filter(QEvent* event)
{
    switch (event->type())
    {
    case QEvent::DragEnter:
        OnDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::DragMove:
        OnDragMove(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::Drop:
        OnDrop(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        if (!m_entered)
            return false;
        OnDragLeave();
        return true;
    default:
        return false;
    }
}

void DD_QtDropReceiver::ClearDrag()
{
    m_entered = false;
    m_render = 0;
    m_descriptor.reset();
    m_bmpList.reset();
}

bool DD_QtDropReceiver::ReadHead(QMimeData const& data)
{
    QByteArray const payload = data.data(DD_QtDragSource::MimeType());
    if (!payload.isEmpty())
    {
        DD_DragPayload::Head head = DD_DragPayload::ReadHead(payload);
        m_senderMode = head.senderMode;
        m_version = head.version;
        m_bmpList = std::move(head.bmpList);
        m_previewMin = head.previewMin;
        m_previewMax = head.previewMax;
        m_guid = head.guid;
        m_descriptor = std::move(head.descriptor);
        return true;
    }
    QByteArray const uriList = data.data(kUriList);
    if (uriList.isEmpty())
        return false;
    std::list<UT_String> lines;
    for (QString const& line : QString::fromUtf8(uriList).split(QLatin1Char('\n')))
        if (!line.isEmpty())
            lines.push_back(UT_String(line));
    // Files from the system are copied; nothing of an earlier drag's offer carries over.
    m_senderMode = DD_DropMode();
    m_senderMode.m_copy = true;
    auto files = std::make_unique<DD_DragExternalFileDescriptor>(lines, true);
    if (files->GetFilePaths().empty())
        m_senderMode.m_copy = m_senderMode.m_move = m_senderMode.m_link = false;
    m_descriptor = std::move(files);
    m_bmpList.reset();
    m_version = 0;
    return true;
}

DD_DragMessage DD_QtDropReceiver::BuildMessage(QPoint const& position) const
{
    DD_DragMessage message;
    message.m_x = position.x();
    message.m_y = position.y();
    message.m_copyKey = IsCopyKeyHeld();
    message.m_linkKey = IsLinkKeyHeld();
    message.m_shift = PL_Keyboard::Flags(true).IsShiftPressed();
    message.m_flag = m_messageFlag;
    message.m_previewMin = m_previewMin;
    message.m_previewMax = m_previewMax;
    message.m_guid = m_guid;
    message.m_senderMerges = m_senderMode.m_writeMode == DD_DropMode::eMerge;
    return message;
}

int DD_QtDropReceiver::ChooseAction() const
{
    auto const allowed = [this](int action)
    { return Allows(m_senderMode, action) && Allows(m_receiverMode, action); };
    int const keys = GetActionFromKeyboard();
    if (allowed(keys))
        return keys;
    for (int action : {int(Qt::MoveAction), int(Qt::CopyAction), int(Qt::LinkAction)})
        if (allowed(action))
            return action;
    return 0;
}

void DD_QtDropReceiver::OnDragEnter(QDragEnterEvent* event)
{
    if (!HasOurFormats(event->mimeData()))
    {
        event->ignore();
        return;
    }
    ClearDrag();
    m_entered = true;
    if (!ReadHead(*event->mimeData()) || !m_descriptor)
    {
        event->ignore();
        return;
    }
    m_render = m_receiver.CanRenderWith(*m_descriptor);
    if (m_render == 0)
    {
        event->ignore();
        return;
    }
    m_receiverMode = m_receiver.DragEnter(BuildMessage(event->position().toPoint()), *m_descriptor);
    event->acceptProposedAction();
    event->setDropAction(static_cast<Qt::DropAction>(GetActionFromKeyboard()));
    event->accept();
}

void DD_QtDropReceiver::OnDragMove(QDragMoveEvent* event)
{
    if (!m_entered || !HasOurFormats(event->mimeData()) || m_render == 0 || !m_descriptor)
    {
        event->ignore();
        return;
    }
    m_receiverMode = m_receiver.DragOver(BuildMessage(event->position().toPoint()), *m_descriptor);
    int const action = ChooseAction();
    if (action == 0)
    {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    event->setDropAction(static_cast<Qt::DropAction>(action));
    event->accept();
}

void DD_QtDropReceiver::OnDragLeave()
{
    m_entered = false;
    if (m_render != 0)
        m_receiver.DragLeave();
}

void DD_QtDropReceiver::OnDrop(QDropEvent* event)
{
    event->ignore();
    DD_QtDragSource::m_actionTaken = 0;
    if (!m_entered || !HasOurFormats(event->mimeData()))
        return;
    m_entered = false;
    DD_DragObject object(new DD_QtDragObject(*event->mimeData(), m_version), m_descriptor.release(),
                         m_bmpList.release());
    if (m_render == 0)
        return;
    int const action = ChooseAction();
    if (action == 0)
    {
        m_receiver.DragLeave();
        return;
    }
    event->accept();
    DD_DropMode mode = m_receiverMode;
    mode.m_copy = action == Qt::CopyAction;
    mode.m_move = action == Qt::MoveAction;
    mode.m_link = action == Qt::LinkAction;
    mode.m_drawingMode = m_senderMode.m_drawingMode;
    mode.m_velocity = mode.m_velocity && m_senderMode.m_velocity;
    mode.m_motion = mode.m_motion && m_senderMode.m_motion;
    mode.m_scaling = mode.m_scaling && m_senderMode.m_scaling;
    mode.m_rotation = mode.m_rotation && m_senderMode.m_rotation;
    mode.m_skew = mode.m_skew && m_senderMode.m_skew;
    mode.m_pivotPath = mode.m_pivotPath && m_senderMode.m_pivotPath;
    m_receiverMode = mode;
    if (m_receiver.DropObject(mode, object))
    {
        event->setDropAction(static_cast<Qt::DropAction>(action));
        DD_QtDragSource::m_actionTaken = action;
    }
}

DD_QtDragObject::DD_QtDragObject(QMimeData const& data, int version)
    : m_payload(data.data(DD_QtDragSource::MimeType())), m_uriList(data.data(kUriList)), m_version(version)
{
}

DD_QtDragObject::~DD_QtDragObject() = default;

CPersistentObjBase* DD_QtDragObject::ConvertNativeData()
{
    if (!m_payload.isEmpty())
    {
        try
        {
            return DD_DragPayload::ReadDataObject(m_payload, m_version);
        }
        catch (DB_Exception const& error)
        {
            DD_ReportRefusedDrag(error.GetMessage());
            return nullptr;
        }
    }
    if (!m_uriList.isEmpty())
        return new DD_DragObjectDataList;
    return nullptr;
}
