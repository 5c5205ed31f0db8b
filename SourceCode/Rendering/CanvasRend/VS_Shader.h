#pragma once
// Anything the canvas layer can paint a region with: a recorded canvas object, a bitmap texture repeated over
// the plane, a linear or radial gradient. Shaders take part in the memory cache without ever using the disk:
// freeing one only marks it dirty, and it is rebuilt (never read back) at its next use.
//
// VS_ColorTransform is the colour transform shaders and canvases apply while drawing; the renderers implement
// it.

#include "UT_CacheableObj.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"

class CGraphicOps;
class GR_GraphicOpsColorTransform;
class VS_Canvas;

class VS_ColorTransform
{
public:
    virtual ~VS_ColorTransform();
    // Whether textures must be modulated by the transform.
    virtual bool ShadeTexture() const = 0;
    // Every colour of [first, last) into out, which may be first itself.
    virtual void ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const = 0;
    virtual VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const = 0;
    // Transforms that depend on the colour id of each group answer true; they receive the id through
    // SetReference while a canvas object replays.
    virtual bool NeedReference() const = 0;
    virtual void SetReference(unsigned colourId) = 0;
    virtual unsigned GetColorId() const = 0;
    // The graphic context's transform behind this one, or null.
    virtual GR_GraphicOpsColorTransform* GraphicOpsColorTransform() const = 0;
};

class VS_Shader : public UT_CacheableObj
{
public:
    VS_Shader() = default;
    VS_Shader(VS_Shader const&) = delete;
    VS_Shader& operator=(VS_Shader const&) = delete;
    ~VS_Shader() override;

    // UT_CacheableObj: nothing is ever written or read; freeing marks the shader dirty.
    unsigned int FreeMemoryToFile(UT_String& path) override;
    unsigned int WriteFile(UT_String& path) override;
    unsigned int WriteUsingSingleFile(DB_File* file) override;
    unsigned int Size() const override;
    unsigned int FreeMemory() override;
    void Load(UT_String const& path, unsigned int number) override;
    void LoadUsingSingleFile(DB_File* file) override;
    bool NeedsRestore() const override { return m_dirty; }
    void RemovedFromCache(UT_String const& path) const override;

    // Paints the box from min to max, given in the shader's own space.
    virtual void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool cull, VS_Vector const& boxMin,
                      VS_Vector const& boxMax, unsigned flags) = 0;
    // The region the shader covers for a box; the base has none (false).
    virtual bool GetStencilRegion(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin,
                                  VS_Vector& outMax) const;
    virtual int UsedMemory() const = 0;
    virtual void SetDirty(bool dirty) { m_dirty = dirty; }
    virtual void SetColorDirty(bool dirty) { m_colorDirty = dirty; }
    // Releases the canvas textures the shader holds.
    virtual void FlushTexture() {}
    virtual void LoadTexture(VS_Canvas*) {}

    bool IsDirty() const { return m_dirty; }
    bool IsColorDirty() const { return m_colorDirty; }

private:
    bool m_dirty = false;
    bool m_colorDirty = false;
};
