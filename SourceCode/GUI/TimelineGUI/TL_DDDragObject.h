#pragma once
// The timeline's drag payloads over the program's drag-and-drop library, and the payload types a window
// accepts.

#include "AS_CellIterator.h"
#include "TL_DragObject.h"

#include <vector>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragObject;
class DD_DragObjectDescriptor;
class DD_DragObjectType;
class DD_DropReceiver;

class TL_DDDragObject : public TL_DragObject
{
public:
    // A drag of cells out of the timeline: the columns over the frames topFrame to bottomFrame.
    TL_DDDragObject(CDopeSheetObj const& scene, AS_SPCompositionOrder const& order,
                    AS_COVisIdxCol const& columns, int topFrame, int bottomFrame, CAnimationSetObj* set,
                    bool allDrawings);
    // A drop: takes ownership of drag.
    TL_DDDragObject(DD_DragObject& drag, DD_DropReceiver const& receiver);
    // Only describes a drag.
    explicit TL_DDDragObject(DD_DragObjectDescriptor const& descriptor);
    TL_DDDragObject(TL_DDDragObject const&) = delete;
    TL_DDDragObject& operator=(TL_DDDragObject const&) = delete;
    ~TL_DDDragObject() override;

    DD_DragObject* GetNativeDragObject() const { return m_native; }
    DD_DragObjectDescriptor const* GetDescriptor() const { return m_descriptor; }
    DD_DropReceiver const* GetDropReceiver() const { return m_receiver; }
    CAnimationSetObj* GetAnimationSet() const { return m_set; }

private:
    DD_DragObject* m_native = nullptr;
    DD_DropReceiver const* m_receiver = nullptr;
    DD_DragObjectDescriptor const* m_descriptor = nullptr;
    CAnimationSetObj* m_set = nullptr;
};

class TL_DDDragObjectTypes : public TL_DragObjectTypes
{
public:
    TL_DDDragObjectTypes() = default;
    TL_DDDragObjectTypes(TL_DDDragObjectTypes const&) = default;

    void AddObjectType(DD_DragObjectType const& type) { m_types.push_back(&type); }
    int GetNumberOfObjectTypes() const { return static_cast<int>(m_types.size()); }
    DD_DragObjectType const* GetDragObjectType(int i) const { return m_types[i]; }

private:
    std::vector<DD_DragObjectType const*> m_types;
};
