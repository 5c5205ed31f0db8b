#include "VS_CanvasObjId.h"

VS_CanvasObjIdFriend::~VS_CanvasObjIdFriend() = default;

VS_CanvasObjId VS_CanvasObjIdFriend::GetUniqueId()
{
    static int s_last = 0;
    return CreateCanvasObjId(++s_last);
}
