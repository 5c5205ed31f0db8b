#pragma once
// The unit of every drag, drop, cell-clipboard copy and library payload: a descriptor of what is carried,
// the data object that carries it, the bitmap files that travel with it and the stored-layout version of
// both; what a drop receiver learns about a drag in progress; and the starter of drags.

#include "CPersistentStore.h"
#include "DD_DropMode.h"
#include "DS_VelmarGridObservable.h"
#include "UT_Id.h"
#include "VS_Vector.h"

#include <QPixmap>

#include <memory>

class CPersistentObjBase;
class DD_DragBmpList;
class DD_DragObjectDescriptor;

// The platform drag data from which the data object is made when first asked for.
class DD_NativeDragObject
{
public:
    virtual ~DD_NativeDragObject();
    // A new data object, or null.
    virtual CPersistentObjBase* ConvertNativeData() = 0;
};

class DD_DragObject : public DS_GridDragObject
{
public:
    DD_DragObject() = default;
    // Takes the three parts.
    DD_DragObject(CPersistentObjBase* data, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bmpList,
                  int dataVersion = CPersistentStore::kCurrentVersion);
    // Takes the three parts; the data object is made from the native object when first asked for.
    DD_DragObject(DD_NativeDragObject* native, DD_DragObjectDescriptor* descriptor, DD_DragBmpList* bmpList);
    DD_DragObject(DD_DragObject const&) = delete;
    DD_DragObject& operator=(DD_DragObject const&) = delete;
    ~DD_DragObject() override;

    DD_DragObjectDescriptor* GetDragObjectDescriptor() const { return m_descriptor.get(); }
    DD_DragBmpList* GetDragBmpList() const { return m_bmpList.get(); }
    int GetDataVersion() const { return m_dataVersion; }
    // Null when there is neither a data object nor native data that yields one.
    CPersistentObjBase* GetDragDataObject();
    CPersistentObjBase* GetDragDataObject() const;
    // Hand a part to the caller and forget it.
    CPersistentObjBase* ReleaseDragDataObject();
    DD_DragObjectDescriptor* ReleaseDragObjectDescriptor() { return m_descriptor.release(); }
    DD_DragBmpList* ReleaseDragBmpList() { return m_bmpList.release(); }

private:
    int m_dataVersion = CPersistentStore::kCurrentVersion;
    std::unique_ptr<DD_DragObjectDescriptor> m_descriptor;
    std::unique_ptr<DD_DragBmpList> m_bmpList;
    // Made on first request from m_native, hence mutable.
    mutable std::unique_ptr<CPersistentObjBase> m_data;
    mutable std::unique_ptr<DD_NativeDragObject> m_native;
};

// What a drop receiver learns about the pointer and the drag in progress.
class DD_DragMessage
{
public:
    DD_DragMessage() = default;
    DD_DragMessage(DD_DragMessage const&) = default;
    DD_DragMessage& operator=(DD_DragMessage const&) = default;
    virtual ~DD_DragMessage();

    bool m_copyKey = false;
    bool m_linkKey = false;
    bool m_shift = false;
    int m_x = -1;
    int m_y = -1;
    bool m_flag = true;
    // The sender's drop mode merges (write mode 4).
    bool m_senderMerges = false;
    VS_Vector m_previewMin;
    VS_Vector m_previewMax;
    UT_Id m_guid = UT_Id(0);
};

class DD_DragSource;

// The platform half of a drag source.
class DD_NativeDragSource
{
public:
    explicit DD_NativeDragSource(DD_DragSource& source) : m_source(source) {}
    DD_NativeDragSource(DD_NativeDragSource const&) = delete;
    DD_NativeDragSource& operator=(DD_NativeDragSource const&) = delete;
    virtual ~DD_NativeDragSource();
    virtual DD_DropMode DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object) = 0;
    virtual void SetPixmap(QPixmap const& pixmap) { m_pixmap = pixmap; }
    virtual QPixmap GetPixmap() const { return m_pixmap; }
    virtual void SetPreviewSize(VS_Vector const& min, VS_Vector const& max)
    {
        m_previewMin = min;
        m_previewMax = max;
    }
    virtual void SetGUID(UT_Id const& guid) { m_guid = guid; }

    DD_DragSource& GetSource() const { return m_source; }
    VS_Vector const& GetPreviewMin() const { return m_previewMin; }
    VS_Vector const& GetPreviewMax() const { return m_previewMax; }
    UT_Id const& GetGUID() const { return m_guid; }

private:
    DD_DragSource& m_source;
    QPixmap m_pixmap;
    VS_Vector m_previewMin;
    VS_Vector m_previewMax;
    UT_Id m_guid = UT_Id(0);
};

class DD_DragSource
{
public:
    DD_DragSource() = default;
    DD_DragSource(DD_DragSource const&) = delete;
    DD_DragSource& operator=(DD_DragSource const&) = delete;
    virtual ~DD_DragSource();

    // Starts a drag offering the actions mode allows; the answer's copy, move or link flag tells which
    // action the receiving side performed (none when nothing was dropped).
    virtual DD_DropMode DoDragAndDrop(DD_DropMode const& mode, DD_DragObject const& object);
    virtual bool GiveCursorFeedback(DD_DropMode const&) { return false; }

    // Takes the source, deleting the previous one.
    void SetNativeDragSource(DD_NativeDragSource* native) { m_native.reset(native); }
    DD_NativeDragSource* GetNativeDragSource() const { return m_native.get(); }

private:
    std::unique_ptr<DD_NativeDragSource> m_native;
};
