#include "VS_Framework.h"

#include "VS_GradientShader.h"
#include "VS_PickingCanvas.h"
#include "VS_TextureShader.h"

VS_Framework* VS_Framework::m_pInst = nullptr;
unsigned VS_Framework::_maximumTileSize[2] = {0, 0};

VS_Framework::~VS_Framework()
{
    if (m_pInst == this)
        m_pInst = nullptr;
}

VS_PickingCanvas* VS_Framework::CreatePickingCanvas(long width, long height)
{
    return new VS_PickingCanvas(width, height, false);
}

VS_GradientShader* VS_Framework::CreateGradientShader(CM_Color* colour)
{
    return new VS_GradientShader(colour);
}

VS_TextureShader* VS_Framework::CreateTextureShader(BM_ZVTBitmap* bitmap)
{
    return new VS_TextureShader(bitmap);
}
