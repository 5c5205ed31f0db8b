#include "TL_DDDragObject.h"

#include "DD_CellItrDragAdapter.h"

TL_DDDragObject::TL_DDDragObject(CDopeSheetObj const& scene, AS_SPCompositionOrder const& order,
                                 AS_COVisIdxCol const& columns, int topFrame, int bottomFrame,
                                 CAnimationSetObj* set, bool allDrawings)
    : m_set(set)
{
    DD_DragMode mode;
    mode.SetAllDrawings(allDrawings);
    m_native = new DD_CellItrDragAdapter(scene, order, columns, topFrame, bottomFrame, mode);
}

TL_DDDragObject::TL_DDDragObject(DD_DragObject& drag, DD_DropReceiver const& receiver)
    : m_native(&drag), m_receiver(&receiver), m_descriptor(drag.GetDragObjectDescriptor())
{
}

TL_DDDragObject::TL_DDDragObject(DD_DragObjectDescriptor const& descriptor) : m_descriptor(&descriptor) {}

TL_DDDragObject::~TL_DDDragObject()
{
    delete m_native;
}
