#include "VS_CanvasObjId.h"

int VS_CanvasObjIdFriend::_iGlobalId = 0;

VS_CanvasObjIdFriend::~VS_CanvasObjIdFriend() = default;

VS_CanvasObjId VS_CanvasObjIdFriend::GetUniqueId()
{
    return CreateCanvasObjId(++_iGlobalId);
}
