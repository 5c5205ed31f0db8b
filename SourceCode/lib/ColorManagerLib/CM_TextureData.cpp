#include "CM_TextureData.h"

CM_TextureData::CM_TextureData() = default;

CM_TextureData::CM_TextureData(CM_ShareTextureData* share, bool tile) : m_share(share), m_tile(tile)
{
    // The canvas learns the tiling with the image.
    if (m_share)
        m_share->SetTile(tile);
}

CM_TextureData::~CM_TextureData() = default;

CM_TextureData* CM_TextureData::Clone() const
{
    return new CM_TextureData(*this);
}

BM_ZVTBitmap* CM_TextureData::GetBitmap() const
{
    return m_share ? m_share->GetBitmap() : nullptr;
}

void CM_TextureData::SetTile(bool tile)
{
    m_tile = tile;
    if (m_share)
        m_share->SetTile(tile);
}
