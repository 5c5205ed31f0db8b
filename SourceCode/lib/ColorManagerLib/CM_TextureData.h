#pragma once
// What one style of a texture colour shows: a shared image (CM_ShareTextureData) and whether it repeats.
// Styles copied from one another share the image.

#include "CM_ShareTextureData.h"
#include "UT_SharedPtr.h"

class BM_ZVTBitmap;

class CM_TextureData
{
public:
    // No image, tiled.
    CM_TextureData();
    // Shares the image (may be null) and tells the canvas the tiling.
    CM_TextureData(CM_ShareTextureData* share, bool tile);
    virtual ~CM_TextureData();

    // A copy sharing the same image; the caller owns it.
    virtual CM_TextureData* Clone() const;

    CM_ShareTextureData* GetShareData() const { return m_share.get(); }
    void SetShareData(CM_ShareTextureData* share) { m_share = share; }
    // The image's bitmap; null without one.
    BM_ZVTBitmap* GetBitmap() const;

    bool IsTile() const { return m_tile; }
    // Also tells the canvas.
    void SetTile(bool tile);

protected:
    CM_TextureData(CM_TextureData const&) = default;
    CM_TextureData& operator=(CM_TextureData const&) = default;

private:
    UT_SharedPtr<CM_ShareTextureData> m_share;
    bool m_tile = true;
};
