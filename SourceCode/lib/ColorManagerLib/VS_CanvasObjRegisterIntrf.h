#pragma once
// How colours reach the canvas: a gradient colour registers its gradient shader when it is made and removes
// it when it goes; shared texture data registers its texture, forwards tiling changes and removes it. The
// rendering library, which lies above the colour library, implements this interface and installs itself in
// _instance at start-up. Without an implementation (tests, tools) the colours skip these calls.

#include "VS_CanvasObjId.h"

class BM_ZVTBitmap;
class CM_Color;

class VS_CanvasObjRegisterIntrf
{
public:
    // The installed implementation, null when none; not owned.
    static VS_CanvasObjRegisterIntrf* _instance;

    virtual ~VS_CanvasObjRegisterIntrf();
    virtual void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* colour) = 0;
    virtual void AddTextureCanvasObj(VS_CanvasObjId id, BM_ZVTBitmap* bitmap) = 0;
    virtual void DestroyAllCanvasObj(VS_CanvasObjId id) = 0;
    virtual void SetTile(VS_CanvasObjId id, bool tile) = 0;
};
