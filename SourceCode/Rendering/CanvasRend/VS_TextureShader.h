#pragma once
// Paints a bitmap repeated over the plane: texture colours of the palettes and bitmap drawings. The bitmap is
// recorded once into a canvas object (cut into canvas textures by the canvas) that lives in the memory cache;
// when the cache frees it the shader is marked dirty and rebuilds it from the bitmap at its next use. One
// repetition is the unit square.

#include "UT_CacheablePtr.h"
#include "VS_CanvasObjBuilder.h"
#include "VS_Shader.h"

#include <vector>

class BM_ZVTBitmap;

class VS_TextureShader : public VS_Shader
{
public:
    // The bitmap is not owned.
    explicit VS_TextureShader(BM_ZVTBitmap* bitmap);
    ~VS_TextureShader() override;

    void SetTile(bool tile) { m_tile = tile; }
    bool GetTile() const { return m_tile; }
    // 0 x 0 until the texture is loaded.
    void GetBitmapSize(unsigned& width, unsigned& height) const;
    // The textures of the recorded bitmap (entry 0 is the empty entry); empty when none is held.
    virtual void GetTextures(std::vector<VS_TexturePtr>& textures);
    std::vector<VS_CanvasObjBuilder::TextureTilingInfo> const& GetTilingInfo() const { return m_tiling; }
    // Whether the recorded bitmap object is held now.
    bool HasRetainedObject() const { return m_retained.HasObject(); }

    void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool cull, VS_Vector const& boxMin,
              VS_Vector const& boxMax, unsigned flags) override;
    // The smallest run of whole tiles covering the box.
    bool GetStencilRegion(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin,
                          VS_Vector& outMax) const override;
    int UsedMemory() const override { return 100; }
    void SetDirty(bool dirty) override;
    void SetColorDirty(bool) override {}
    void FlushTexture() override;
    // Builds the recorded bitmap on the canvas when none is held (or it went dirty).
    void LoadTexture(VS_Canvas* canvas) override;

private:
    void Release();

    BM_ZVTBitmap* m_bitmap;
    bool m_tile = true;
    UT_CacheablePtr<VS_Shader> m_retained;
    std::vector<VS_CanvasObjBuilder::TextureTilingInfo> m_tiling;
    unsigned m_width = 0;
    unsigned m_height = 0;
};
