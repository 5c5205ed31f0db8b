#pragma once
// The process-wide rendering framework: a factory for canvases and shaders behind one static instance,
// chosen once at start-up by the GPU back end. The shaders and the picking canvas it makes are the same on
// every back end.

class BM_ZVTBitmap;
class CM_Color;
class VS_Canvas;
class VS_GradientShader;
class VS_PickingCanvas;
class VS_TextureShader;

class VS_Framework
{
public:
    // The current framework, null until a back end installs itself.
    static VS_Framework* m_pInst;
    // Width and height of the largest texture tile, 0 until a back end fills them in.
    static unsigned _maximumTileSize[2];

    virtual ~VS_Framework();
    virtual VS_Canvas* CreateCanvas() = 0;
    virtual VS_Canvas* CreateBitmapCanvas() = 0;
    // A new picking canvas of that size with the red-and-blue swap off.
    virtual VS_PickingCanvas* CreatePickingCanvas(long width, long height);
    virtual void DestroyCanvas(VS_Canvas* canvas) = 0;
    virtual VS_GradientShader* CreateGradientShader(CM_Color* colour);
    virtual VS_TextureShader* CreateTextureShader(BM_ZVTBitmap* bitmap);
    virtual unsigned MaximumTileSize() = 0;

    // There is no software framework: false, nothing changes.
    static bool CreateAGGFramework() { return false; }
};
