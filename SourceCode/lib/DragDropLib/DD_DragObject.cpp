#include "DD_DragObject.h"

#include "DD_DragObjectDescriptor.h"
#include "DD_DragPayloadObjects.h"

DD_NativeDragObject::~DD_NativeDragObject() = default;

DD_DragObject::DD_DragObject(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor,
                             DD_DragBmpList* bmpList, int dataVersion)
    : m_dataVersion(dataVersion), m_descriptor(descriptor), m_bmpList(bmpList), m_data(data)
{
}

DD_DragObject::DD_DragObject(DD_NativeDragObject* native, DD_DragObjectDescriptor* descriptor,
                             DD_DragBmpList* bmpList)
    : m_descriptor(descriptor), m_bmpList(bmpList), m_native(native)
{
}

DD_DragObject::~DD_DragObject() = default;

CPersistentObjBase* DD_DragObject::GetDragDataObject() const
{
    if (!m_data && m_native)
        m_data.reset(m_native->ConvertNativeData());
    return m_data.get();
}

CPersistentObjBase* DD_DragObject::GetDragDataObject()
{
    return static_cast<DD_DragObject const*>(this)->GetDragDataObject();
}

CPersistentObjBase* DD_DragObject::ReleaseDragDataObject()
{
    GetDragDataObject();
    return m_data.release();
}

DD_DragMessage::~DD_DragMessage() = default;

DD_NativeDragSource::~DD_NativeDragSource() = default;

DD_DragSource::~DD_DragSource() = default;

DD_DropMode DD_DragSource::DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object)
{
    if (!m_native)
        return DD_DropMode();
    return m_native->DoDragAndDrop(mode, object);
}
