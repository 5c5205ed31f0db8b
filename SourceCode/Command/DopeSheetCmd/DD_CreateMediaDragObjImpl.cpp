#include "DD_CreateMediaDragObjImpl.h"

#include "AS_CellIterator.h"
#include "AS_MediaObj.h"
#include "DD_CellItrDragAdapter.h"

DD_CreateMediaDragObjImpl::DD_CreateMediaDragObjImpl()
{
    _instance = this;
}

DD_CreateMediaDragObjImpl::~DD_CreateMediaDragObjImpl() = default;

DS_GridDragObject* DD_CreateMediaDragObjImpl::GetDragObject(AS_MediaObj const& media)
{
    AS_CellIterator iterator;
    if (!media.GetCellIterator(iterator) || !iterator.BeginFullIteration(true))
        return nullptr;
    DD_DragMode mode;
    mode.SetAllDrawings(true);
    return new DD_CellItrDragAdapter(iterator, mode);
}

void DD_CreateMediaDragObjImpl::Install()
{
    // Lives until exit: the scene model may ask for media drags up to the last moment.
    static DD_CreateMediaDragObjImpl maker;
    _instance = &maker;
}
