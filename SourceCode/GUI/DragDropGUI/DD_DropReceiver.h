#pragma once
// Drop targets: a widget that accepts drops derives a DD_DropReceiver and never sees Qt drag events. The Qt
// receiver filters the connected widget's drag events, reads the drag payload or a system file list, asks the
// receiver which actions it allows and finally hands it a drag object.
//
// Keys: copy is Option (Alt) without Command (Ctrl); link is Option with Command. Window managers often take
// Alt-drags for themselves, so Ctrl alone also copies and Ctrl+Shift also links.

#include "DD_DragObject.h"
#include "DD_DropMode.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class DD_DragObjectDescriptor;
class DD_DragObjectType;
class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

// The handle a receiver is connected to.
class DD_Component
{
public:
    virtual ~DD_Component();
};

class DD_QtComponent : public DD_Component
{
public:
    explicit DD_QtComponent(QWidget* widget) : m_widget(widget) {}
    ~DD_QtComponent() override;
    QWidget* GetWidget() const { return m_widget; }

private:
    QWidget* m_widget;
};

class DD_DropReceiver;

class DD_NativeDropReceiver
{
public:
    explicit DD_NativeDropReceiver(DD_DropReceiver& receiver) : m_receiver(receiver) {}
    DD_NativeDropReceiver(DD_NativeDropReceiver const&) = delete;
    DD_NativeDropReceiver& operator=(DD_NativeDropReceiver const&) = delete;
    virtual ~DD_NativeDropReceiver();
    virtual void ConnectTo(DD_Component const& component) = 0;

protected:
    DD_DropReceiver& m_receiver;
};

class DD_DropReceiver
{
public:
    DD_DropReceiver();
    DD_DropReceiver(DD_DropReceiver const&) = delete;
    DD_DropReceiver& operator=(DD_DropReceiver const&) = delete;
    virtual ~DD_DropReceiver();

    // The base allows copy and move.
    virtual DD_DropMode DragEnter(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor);
    virtual DD_DropMode DragOver(DD_DragMessage const& message, DD_DragObjectDescriptor const& descriptor);
    virtual void DragLeave();
    virtual bool DropObject(DD_DropMode const& mode, DD_DragObject& object);
    // 0 when no object of the descriptor is accepted, 1 when every one is accepted exactly, 2 otherwise.
    virtual int CanRenderWith(DD_DragObjectDescriptor const& descriptor) const;

    void AddSupportedObject(DD_DragObjectType const& type);
    void ConnectTo(DD_Component const& component);

private:
    void CountRenderObject(DD_DragObjectDescriptor const& descriptor, int& compatible, int& exact,
                           int& total) const;

    std::vector<DD_DragObjectType const*> m_types;
    std::unique_ptr<DD_NativeDropReceiver> m_native;
};

class DD_QtDropReceiver : public QObject, public DD_NativeDropReceiver
{
    Q_OBJECT

public:
    explicit DD_QtDropReceiver(DD_DropReceiver& receiver);
    ~DD_QtDropReceiver() override;

    void ConnectTo(DD_Component const& component) override;
    bool eventFilter(QObject* object, QEvent* event) override;

    // 4 link, 1 copy or 2 move, from the keys held now.
    static int GetActionFromKeyboard();
    // The drag-copy and drag-link key combinations held now.
    static bool IsCopyKeyHeld();
    static bool IsLinkKeyHeld();

private:
    bool Filter(QEvent* event);
    void OnDragEnter(QDragEnterEvent* event);
    void OnDragMove(QDragMoveEvent* event);
    void OnDragLeave();
    void OnDrop(QDropEvent* event);
    bool ReadHead(QMimeData const& data);
    DD_DragMessage BuildMessage(QPoint const& position) const;
    // The action to take: the keys' choice when both modes allow it, else the first allowed of move, copy
    // and link; 0 when none is.
    int ChooseAction() const;
    void ClearDrag();

    std::unique_ptr<DD_DragObjectDescriptor> m_descriptor;
    std::unique_ptr<DD_DragBmpList> m_bmpList;
    bool m_filterInstalled = false;
    int m_version = 0;
    int m_render = 0;
    DD_DropMode m_receiverMode;
    DD_DropMode m_senderMode;
    QPointer<QWidget> m_widget;
    bool m_messageFlag = false;
    bool m_entered = false;
    VS_Vector m_previewMin;
    VS_Vector m_previewMax;
    UT_Id m_guid = UT_Id(0);
};

// The data object of a drop, made from copies of the drop's mime data when the receiver asks for it.
class DD_QtDragObject : public DD_NativeDragObject
{
public:
    DD_QtDragObject(QMimeData const& data, int version);
    ~DD_QtDragObject() override;
    CPersistentObjBase* ConvertNativeData() override;

private:
    QByteArray m_payload;
    QByteArray m_uriList;
    int m_version;
};

// Shows, once the current event has been handled, why a drag's data was refused.
void DD_ReportRefusedDrag(UT_String const& reason);
