#pragma once
// Colour sources of the software rasteriser: for an output point (or a small region of model space) a
// shader gives a premultiplied colour. Constant colours, two-stop and multi-stop gradients (linear along u,
// or radial with the distance from the texture origin) and bitmap textures, the last three optionally
// through a colour transform (applied to straight colours, alpha first).
//
// A run of shading is Lock, then Shade / shadeDeformed / ShadePixel per pixel, then Unlock.

#include "GR_Domain2d.h"
#include "GR_Matrix2x3.h"
#include "SR_Colour.h"
#include "SR_Matrix.h"

#include <memory>
#include <vector>

class BM_Bitmap;
class SR_MaskLine;
class SR_Texture;
class SR_TextureManager;
struct SR_TextureKey;

// Maps points of a deformed drawing back to its model space; the deformed-drawing renderer implements it.
class GR_ShaderBackProjector
{
public:
    virtual ~GR_ShaderBackProjector();
    virtual void backProject(GR_Domain2d& domain) = 0;
};

class SR_Shader
{
public:
    SR_Shader() = default;
    SR_Shader(SR_Shader const&) = delete;
    SR_Shader& operator=(SR_Shader const&) = delete;
    virtual ~SR_Shader();

    // The colour at an output point.
    virtual void Shade(GR_Point2d const& p, SR_Colour& out) const = 0;
    // Shade at each point (x, row) of x = first .. last whose mask in line is not empty, into
    // out[x - first]; the other entries stay as they are. One call a row rather than one a pixel.
    virtual void ShadeSpan(SR_MaskLine const& line, int first, int last, double row, SR_Colour* out) const;
    // The colour of a region given in model space.
    virtual void ShadePixel(GR_Domain2d const& d, SR_Colour& out) const = 0;
    virtual void Lock() {}
    virtual void Unlock() {}
    virtual bool IsConstant() const { return false; }
    virtual void SetAdditiveColourTransform(float, float, float, float) {}
    virtual void SetMultiplicativeColourTransform(float, float, float, float) {}
    virtual bool isDeformable() const { return false; }
    // With a back projector a deformable shader takes p as a model-space point.
    virtual void shadeDeformed(GR_Point2d const& p, SR_Colour& out, GR_ShaderBackProjector* projector) const;

    // Set when some colour may be translucent: the rasteriser then adds coverage with alpha.
    bool IsTransparent() const { return m_transparent; }

protected:
    bool m_transparent = false;
};

class SR_ConstantShader : public SR_Shader
{
public:
    explicit SR_ConstantShader(SR_Colour const& colour);

    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    void ShadePixel(GR_Domain2d const& d, SR_Colour& out) const override;
    bool IsConstant() const override { return true; }

private:
    SR_Colour m_colour;
};

class SR_TextureSpaceDependentShader : public SR_Shader
{
public:
    SR_TextureSpaceDependentShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel);

    void SetAdditiveColourTransform(float r, float g, float b, float a) override;
    void SetMultiplicativeColourTransform(float r, float g, float b, float a) override;
    bool isDeformable() const override { return m_deformable; }
    void shadeDeformed(GR_Point2d const& p, SR_Colour& out, GR_ShaderBackProjector* projector) const override;
    void ShadePixel(GR_Domain2d const& d, SR_Colour& out) const override;
    // The colour for a region already in texture space.
    virtual void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const = 0;

    GR_Point2d ScreenSpaceToTextureSpace(GR_Point2d const& p) const;
    GR_Point2d ModelSpaceToTextureSpace(GR_Point2d const& p) const;
    // Each component's box, mapped corner by corner, as the bounding box of the images.
    void ModelSpaceToTextureSpace(GR_Domain2d const& in, GR_Domain2d& out) const;
    // Applies the colour transform and premultiplies.
    void Transform(SR_ColourNonPreMul const& in, SR_Colour& out) const;

protected:
    SR_Matrix m_screenToModel;
    GR_Matrix2x3 m_modelToTexture;
    bool m_transformActive = false;
    float m_add[4] = {0, 0, 0, 0};      // red, green, blue, alpha
    float m_multiply[4] = {1, 1, 1, 1}; // red, green, blue, alpha
    bool m_deformable = false;
    bool m_radial = false;
};

// The three below run once for every pixel a bitmap or gradient shades: defined here, where the shaders'
// own loops can inline them, since a library built as position-independent code does not inline its own
// exported functions.

inline GR_Point2d SR_TextureSpaceDependentShader::ScreenSpaceToTextureSpace(GR_Point2d const& p) const
{
    double const* m = m_screenToModel.m;
    double const h = p.x * m[3] + p.y * m[7] + m[15];
    double const x = (p.x * m[0] + p.y * m[4] + m[12]) / h;
    double const y = (p.x * m[1] + p.y * m[5] + m[13]) / h;
    return ModelSpaceToTextureSpace(GR_Point2d(x, y));
}

inline GR_Point2d SR_TextureSpaceDependentShader::ModelSpaceToTextureSpace(GR_Point2d const& p) const
{
    GR_Matrix2x3 const& t = m_modelToTexture;
    return GR_Point2d(p.x * t.m00 + p.y * t.m10 + t.tx, p.x * t.m01 + p.y * t.m11 + t.ty);
}

inline void SR_TextureSpaceDependentShader::Transform(SR_ColourNonPreMul const& in, SR_Colour& out) const
{
    if (!m_transformActive)
    {
        out = SR_Colour(in);
        return;
    }
    float const a = in.a * m_multiply[3] + m_add[3];
    if (a <= 0.0f)
    {
        out = SR_Colour(0, 0, 0, 0);
        return;
    }
    float const r = in.r * m_multiply[0] + m_add[0];
    float const g = in.g * m_multiply[1] + m_add[1];
    float const b = in.b * m_multiply[2] + m_add[2];
    if (a >= 1.0f)
        out = SR_Colour(b, g, r, 1.0f);
    else
        out = SR_Colour(b * a, g * a, r * a, a);
}

class SR_GradientShader : public SR_TextureSpaceDependentShader
{
public:
    struct ColourPos
    {
        SR_ColourNonPreMul m_colour;
        float m_position = 0.0f;
    };

    SR_GradientShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                      std::vector<ColourPos> const& stops, bool radial, bool deformable);

protected:
    // The gradient's parameter at a texture point: u, or the distance from the origin when radial.
    float Parameter(GR_Point2d const& texturePoint) const;
};

class SR_GradientShaderDual : public SR_GradientShader
{
public:
    // Uses the first two stops. One stop makes a constant shader of its colour, none opaque black.
    SR_GradientShaderDual(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                          std::vector<ColourPos> const& stops, bool radial, bool deformable);

    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const override;

private:
    void ShadeAt(float t, SR_Colour& out) const;

    float m_p0 = 0.0f;
    float m_p1 = 0.0f;
    float m_span = 0.0f;
    SR_ColourNonPreMul m_c0;
    SR_ColourNonPreMul m_c1;
};

class SR_GradientShaderMultiple : public SR_GradientShader
{
public:
    // A balanced search tree over the stops with links to each node's neighbours in position order.
    class ColourTree
    {
    public:
        ColourTree(std::vector<ColourPos> const& stops, int first, int last);
        ~ColourTree();
        ColourTree(ColourTree const&) = delete;
        ColourTree& operator=(ColourTree const&) = delete;

        void Search(float t, SR_ColourNonPreMul& out) const;
        void MixColour(float t, SR_ColourNonPreMul& out, ColourTree const* from, ColourTree const* to) const;
        ColourTree const* First() const;
        ColourTree const* Last() const;

        SR_ColourNonPreMul m_colour;
        float m_position;
        ColourTree const* m_successor = nullptr;
        ColourTree const* m_predecessor = nullptr;
        ColourTree* m_left = nullptr;
        ColourTree* m_right = nullptr;
    };

    // The stops must be sorted by position, ascending. No stop gives opaque black.
    SR_GradientShaderMultiple(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                              std::vector<ColourPos> const& stops, bool radial, bool deformable);
    ~SR_GradientShaderMultiple() override;

    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const override;

private:
    void ShadeAt(float t, SR_Colour& out) const;

    ColourTree* m_root = nullptr;
};

class SR_BitMapShader : public SR_TextureSpaceDependentShader
{
public:
    SR_BitMapShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                    SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled, bool filtered,
                    SR_TextureManager* manager, bool deformable, bool box);
    ~SR_BitMapShader() override;

    void Lock() override;
    void Unlock() override;
    void Shade(GR_Point2d const& p, SR_Colour& out) const override;
    void ShadeSpan(SR_MaskLine const& line, int first, int last, double row, SR_Colour* out) const override;
    void shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const override;

    SR_Texture* GetTexture() const { return m_texture; }

private:
    // Whether u follows from the screen's x alone and v from its row alone (an upright picture, neither
    // turned nor sheared nor seen in perspective).
    bool IsUpright() const;
    // Fills the columns' u for pixels first .. last, unless they hold those already.
    template <class TexturePointOf>
    void UprightColumns(int first, int last, TexturePointOf const& texturePoint) const;

    float m_pixelWidth = 0.0f;
    float m_pixelHeight = 0.0f;
    SR_Texture* m_texture = nullptr;
    bool m_filtered;
    bool m_tiled;
    // An upright picture's texture u of each pixel first .. last of the rows shaded last (the same on every
    // row), already wrapped when tiled, and whether it lies on the texture.
    mutable int m_columnsFirst = 0;
    mutable int m_columnsLast = -1;
    mutable std::vector<float> m_columnU;
    mutable std::vector<unsigned char> m_columnInside;
};
