#pragma once
// What a bitmap drawing holds so the renderer learns of its changes: the id under which its texture shader
// and recordings are registered. A change of the pixels marks them dirty; the hook's end destroys them.

#include "BM_ZVTBitmap.h"
#include "VS_CanvasObjId.h"

class VS_ZVTBitmapHook : public BM_ZVTBitmapHook
{
public:
    VS_ZVTBitmapHook();
    ~VS_ZVTBitmapHook() override;
    void NotifyChange() override;
    VS_CanvasObjId const& GetCanvasObjId() const { return m_id; }

private:
    VS_CanvasObjId m_id;
};
