#include "VS_TextureShader.h"

#include "BM_Bitmap.h"
#include "BM_ZVTBitmap.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cmath>

namespace
{
// One repetition is the unit square: the tiles a box touches, from floor(low) to ceil(high) - 1.
void TileRange(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin, VS_Vector& outMax)
{
    // Enlarged a little, so that a box meeting a tile edge is covered whatever the rounding of its corners.
    float const margin = 1e-4f;
    float const x0 = std::min(boxMin.x, boxMax.x) - margin;
    float const y0 = std::min(boxMin.y, boxMax.y) - margin;
    float const x1 = std::max(boxMin.x, boxMax.x) + margin;
    float const y1 = std::max(boxMin.y, boxMax.y) + margin;
    outMin = VS_Vector(std::floor(x0), std::floor(y0), 0.0f);
    outMax = VS_Vector(std::ceil(x1), std::ceil(y1), 0.0f);
}
} // namespace

VS_TextureShader::VS_TextureShader(BM_ZVTBitmap* bitmap)
    : m_bitmap(bitmap), m_retained(nullptr, 0, true, false)
{
}

VS_TextureShader::~VS_TextureShader() = default;

void VS_TextureShader::GetBitmapSize(unsigned& width, unsigned& height) const
{
    width = m_width;
    height = m_height;
}

void VS_TextureShader::GetTextures(std::vector<VS_TexturePtr>& textures)
{
    textures.clear();
    UT_CacheablePtrRef<VS_Shader> ref;
    m_retained.GetRef(ref, true);
    if (auto const* object = dynamic_cast<VS_CanvasObj const*>(ref.Read()))
        textures = object->GetTextureMap();
}

void VS_TextureShader::Release()
{
    m_retained.Reset();
    m_tiling.clear();
}

void VS_TextureShader::LoadTexture(VS_Canvas* canvas)
{
    {
        UT_CacheablePtrRef<VS_Shader> ref;
        m_retained.GetRef(ref, true);
        VS_Shader const* const held = ref.Read();
        bool const usable = held && !held->IsDirty();
        ref = nullptr;
        if (!usable)
            Release();
    }
    if (m_retained.HasObject() || !m_bitmap || !canvas)
        return;
    BM_Bitmap* const bitmap = m_bitmap->GetBitmap(true);
    if (!bitmap)
        return;
    BM_Bitmap::PixelLock lock(*bitmap);
    if (!lock.ReadData())
        return;
    canvas->Begin(true);
    m_tiling.clear();
    m_width = bitmap->GetWidth();
    m_height = bitmap->GetHeight();
    canvas->AddBitmap(*bitmap, &m_tiling);
    VS_CanvasObj* const object = canvas->End();
    m_retained.Assign(object, object ? object->Size() : 0u, true, false);
}

void VS_TextureShader::Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool, VS_Vector const& boxMin,
                            VS_Vector const& boxMax, unsigned flags)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    LoadTexture(canvas);
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
    if (m_tile)
    {
        VS_Vector low;
        VS_Vector high;
        TileRange(boxMin, boxMax, low, high);
        // A box far out in the plane is not worth millions of tiles: the range is bounded.
        float const limit = 1.0e6f;
        if (!(std::fabs(low.x) < limit && std::fabs(low.y) < limit && std::fabs(high.x) < limit &&
              std::fabs(high.y) < limit))
            return;
        firstColumn = static_cast<int>(low.x);
        lastColumn = static_cast<int>(high.x) - 1;
        firstRow = static_cast<int>(low.y);
        lastRow = static_cast<int>(high.y) - 1;
    }
    bool const shade = transform && transform->ShadeTexture();
    bool const modulate = shade ? canvas->Modulate() : false;
    if (shade)
        canvas->SetModulate(true);
    for (int row = firstRow; row <= lastRow; ++row)
    {
        for (int column = firstColumn; column <= lastColumn; ++column)
        {
            canvas->PushMatrix();
            VS_Matrix translation;
            translation.TranslateMatrix(static_cast<float>(column) + 0.5f, static_cast<float>(row) + 0.5f,
                                        0.0f);
            canvas->AddModelMatrix(translation);
            UT_CacheablePtrRef<VS_Shader> ref;
            m_retained.GetRef(ref, true);
            if (VS_Shader* const object = ref.get())
                object->Draw(ops, transform, false, boxMin, boxMax, flags);
            canvas->PopMatrix();
        }
    }
    if (shade)
        canvas->SetModulate(modulate);
}

bool VS_TextureShader::GetStencilRegion(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin,
                                        VS_Vector& outMax) const
{
    TileRange(boxMin, boxMax, outMin, outMax);
    return true;
}

void VS_TextureShader::SetDirty(bool dirty)
{
    VS_Shader::SetDirty(dirty);
    Release();
}

void VS_TextureShader::FlushTexture()
{
    SetDirty(true);
}
