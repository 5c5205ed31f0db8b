#include "VS_ZVTBitmapHook.h"

#include "VS_CanvasObjManager.h"

VS_ZVTBitmapHook::VS_ZVTBitmapHook() : m_id(VS_CanvasObjIdFriend::GetUniqueId()) {}

VS_ZVTBitmapHook::~VS_ZVTBitmapHook()
{
    VS_CanvasObjManager::Instance()->DestroyAllCanvasObj(m_id);
}

void VS_ZVTBitmapHook::NotifyChange()
{
    VS_CanvasObjManager::Instance()->MarkAllCanvasObjAsDirty(m_id);
}
