#include "VS_Canvas.h"

#include "CGraphicOps.h"
#include "CM_Color.h"
#include "GR_GraphicOpsColorTransform.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"
#include "VS_GradientShader.h"
#include "VS_ShaderManager.h"
#include "VS_TextureShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}

// The parameters and techniques of effect 0 the colour references use.
constexpr int kEffect = 0;
constexpr int kModelViewProjection = 0;
constexpr int kTextureMatrix = 1;
constexpr int kGradientMatrix = 4;
constexpr int kColorTransform = 5;
constexpr int kGradientTexture = 7;
constexpr int kDeformable = 8;
constexpr int kGradientActivation = 10;
constexpr int kGradientTechnique = 6;
constexpr int kTextureTechnique = 7;
} // namespace

float const VS_Canvas::_defaultTermsArray[16] = {1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, -1, 0, 0};

void VS_ColorTransformTerms(VS_ColorTransform const* transform, float terms[16])
{
    GR_GraphicOpsColorTransform const* const ops =
        transform ? transform->GraphicOpsColorTransform() : nullptr;
    if (!ops)
    {
        std::memcpy(terms, VS_Canvas::_defaultTermsArray, sizeof(VS_Canvas::_defaultTermsArray));
        return;
    }
    float const ratio = ops->BlendRatio();
    VS_RGBA const blend = ops->BlendColor();
    terms[0] = ratio;
    terms[1] = 1.0f - ratio;
    terms[2] = blend.r == 255 ? 1.0f : 0.0f;
    terms[3] = blend.g == 255 ? 1.0f : 0.0f;
    terms[4] = blend.b == 255 ? 1.0f : 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        terms[5 + i] = ops->m_factors[i];
        terms[9 + i] = ops->m_offsets[i] / 255.0f;
    }
    terms[13] = ops->WashValue();
    terms[14] = ops->AlphaWashValue();
    terms[15] = ops->IsNormalColorTransform() ? 1.0f : 2.0f;
}

VS_Canvas::VS_Canvas() : m_colorRefMatrix(Identity()) {}

VS_Canvas::~VS_Canvas() = default;

namespace
{
// How far outside its vertices a shape may colour pixels: smoothed edges, wide lines and points.
constexpr int kCullReach = 16;
} // namespace

void VS_Canvas::SetCullRect(VS_PixelRect const* rect)
{
    m_culling = rect != nullptr;
    if (rect)
        m_cullRect = *rect;
}

bool VS_Canvas::GetCullRect(VS_PixelRect& rect) const
{
    if (m_culling)
        rect = m_cullRect;
    return m_culling;
}

bool VS_Canvas::CullBoxInModel(VS_Vector& boxMin, VS_Vector& boxMax)
{
    if (!m_culling)
        return false;
    VS_Matrix const* const projection = ProjectionMatrix();
    VS_Matrix const* const model = ModelMatrix();
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    GetWindowPos(x, y, width, height);
    if (!projection || !model || width == 0 || height == 0)
        return false;
    // The product projection x model, column major as OpenGL reads it.
    double p[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(projection->m[k * 4 + row]) * double(model->m[column * 4 + k]);
            p[column * 4 + row] = sum;
        }
    // Only a map of the plane z = 0 without perspective can be undone corner by corner.
    if (std::fabs(p[3]) > 1e-9 || std::fabs(p[7]) > 1e-9 || std::fabs(p[15] - 1.0) > 1e-9)
        return false;
    double const a = p[0];
    double const b = p[4];
    double const c = p[1];
    double const d = p[5];
    double const det = a * d - b * c;
    if (std::fabs(det) < 1e-300)
        return false;
    double const w = double(width);
    double const h = double(height);
    double const left = double(m_cullRect.left - kCullReach);
    double const right = double(m_cullRect.right + kCullReach);
    double const top = double(m_cullRect.top - kCullReach);
    double const bottom = double(m_cullRect.bottom + kCullReach);
    double const xs[2] = {left, right};
    double const ys[2] = {top, bottom};
    bool first = true;
    for (double const px : xs)
        for (double const py : ys)
        {
            // Window pixels (y down) to normalised device coordinates, then back through the affine map.
            double const nx = 2.0 * px / w - 1.0 - p[12];
            double const ny = 2.0 * (h - py) / h - 1.0 - p[13];
            float const mx = float((d * nx - b * ny) / det);
            float const my = float((a * ny - c * nx) / det);
            if (first)
            {
                boxMin = VS_Vector(mx, my, 0.0f);
                boxMax = boxMin;
                first = false;
                continue;
            }
            boxMin.x = std::min(boxMin.x, mx);
            boxMin.y = std::min(boxMin.y, my);
            boxMax.x = std::max(boxMax.x, mx);
            boxMax.y = std::max(boxMax.y, my);
        }
    return true;
}

void VS_Canvas::CanvasObjRef(VS_CanvasObjId const& id, VS_Vector const& boxMin, VS_Vector const& boxMax)
{
    if (!m_currentObj)
        return;
    VS_CanvasObj::CanvasObjRefPrim p;
    p.id = GetId(id);
    p.boxMin = boxMin;
    p.boxMax = boxMax;
    m_currentObj->AddPrimitive(p);
}

void VS_Canvas::Points2Colors(unsigned count, VS_Vector const* points, VS_RGBA const* colours)
{
    if (count == 0 || !points || !colours)
        return;
    VS_Matrix model = Identity();
    VS_Matrix projection = Identity();
    GetModelMatrix(model);
    GetProjectionMatrix(projection);
    VS_Matrix toClip;
    toClip.MatrixMult(model, projection);
    VS_Matrix const identity = Identity();
    SetModelMatrixImpl(identity);
    SetProjectionMatrixImpl(identity);

    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    GetWindowPos(x, y, width, height);
    float const p = m_pointSize;
    float const w = width ? static_cast<float>(width) : 1.0f;
    float const h = height ? static_cast<float>(height) : 1.0f;
    float const dx = p / w;
    float const dy = p / h;
    float const ix = p > 2.0f ? (p - 2.0f) / w : 0.0f;
    float const iy = p > 2.0f ? (p - 2.0f) / h : 0.0f;

    for (unsigned i = 0; i < count; ++i)
    {
        if (toClip.TransformVectorWouldFail(points[i]))
            continue;
        VS_Vector const c = toClip.TransformVector(points[i]);
        if (!(c.z > -1.0f && c.z < 1.0f))
            continue;
        VS_Vector square[8] = {c + VS_Vector(-dx, -dy, 0), c + VS_Vector(dx, -dy, 0),
                               c + VS_Vector(dx, dy, 0),   c + VS_Vector(-dx, dy, 0),
                               c + VS_Vector(-ix, -iy, 0), c + VS_Vector(ix, -iy, 0),
                               c + VS_Vector(ix, iy, 0),   c + VS_Vector(-ix, iy, 0)};
        VS_RGBA squareColours[8];
        for (int k = 0; k < 4; ++k)
        {
            squareColours[k] = colours[2 * i];
            squareColours[4 + k] = colours[2 * i + 1];
        }
        SetArrays(square, squareColours);
        RenderVertices(29, 4, 0, nullptr, nullptr);
        RenderVertices(29, 4, 4, nullptr, nullptr);
        ClearArrays();
    }

    SetModelMatrixImpl(model);
    SetProjectionMatrixImpl(projection);
}

void VS_Canvas::BeginClippingMaskImpl(bool invisible)
{
    SaveGraphicState();
    BeginStencil(invisible, nullptr, VS_Vector(), VS_Vector());
}

void VS_Canvas::EndClippingMaskImpl()
{
    EndStencil();
}

void VS_Canvas::ClearClippingMaskImpl()
{
    ClearStencil();
    RestoreGraphicState();
}

void VS_Canvas::BeginFlatten(CGraphicOps& ops, bool)
{
    ops.m_flatten = true;
    // A visible level whose bit each pixel receives once, so overlapping shapes of the group blend once.
    BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
}

void VS_Canvas::EndFlatten(CGraphicOps& ops, bool, VS_RGBA const&)
{
    ops.m_flatten = false;
    EndStencil();
    ClearStencil();
}

VS_CanvasTextureObj* VS_Canvas::CreateTexture(TargetTexture::Target const&, int, FormatTexture::Format const&,
                                              int, int, int, FormatTexture::Format const&,
                                              TypeTexture::Type const&, void const*,
                                              FilterTexture::Filter const&, FilterTexture::Filter const&)
{
    return nullptr;
}

std::pair<unsigned, unsigned> VS_Canvas::GetDimension() const
{
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    GetWindowPos(x, y, width, height);
    return {width, height};
}

int VS_Canvas::GetStencilWriteMask() const
{
    int topmostInvisible = -1;
    for (std::size_t i = 0; i < m_stencilModes.size(); ++i)
    {
        if (m_stencilModes[i] == eStencilWriteInvisible)
            topmostInvisible = static_cast<int>(i);
    }
    int mask = 0;
    for (std::size_t i = 0; i < m_stencilModes.size(); ++i)
    {
        if (m_stencilModes[i] == eStencilWriteVisible && static_cast<int>(i) > topmostInvisible)
            mask |= 1 << i;
    }
    if (topmostInvisible >= 0)
        mask |= 1 << topmostInvisible;
    return mask;
}

int VS_Canvas::GetStencilFunctionValue() const
{
    int value = 0;
    for (std::size_t i = 0; i < m_stencilModes.size(); ++i)
    {
        if (m_stencilModes[i] == eStencilTest)
            value |= 1 << i;
    }
    return value;
}

int VS_Canvas::GetStencilFunctionMask() const
{
    return GetStencilFunctionValue() | GetStencilWriteMask();
}

void VS_Canvas::BeginColorRefImpl(ColorRefArgs const& ref)
{
    if (!ref.id.IsValid() || !(ref.flags & VS_CanvasObj::eShaderFill))
    {
        // Without a shader fill the reference only sets the colour its shapes are drawn in.
        if (ref.colour)
        {
            m_colorRefColor = *ref.colour;
            m_colorRefId = VS_CanvasObjId();
        }
        return;
    }
    if (ref.flags & VS_CanvasObj::eHardwarePath)
        BeginHardwareColorRef(ref);
    else if (ref.flags & VS_CanvasObj::eStencilPath)
        BeginStencilPathColorRef(ref.id, ref.boxMin, ref.boxMax, ref.matrix,
                                 VS_CanvasObjManager::Instance()->GetCanvasObj(ref.id, 0.0f, 2.0f));
    else
        BeginSoftwareColorRef(ref);
}

void VS_Canvas::BeginHardwareColorRef(ColorRefArgs const& ref)
{
    m_colorRefId = ref.id;
    VS_ShaderManager* const effects = VS_ShaderManager::_pParentInstance;
    if (!effects)
        return;
    SmPtr<VS_Shader> const shader = VS_CanvasObjManager::Instance()->GetCanvasObj(ref.id, 0.0f, 2.0f);
    auto* const textureShader = dynamic_cast<VS_TextureShader*>(shader.get());
    std::vector<VS_TexturePtr> textures;
    if (textureShader)
    {
        textureShader->LoadTexture(this);
        textureShader->GetTextures(textures);
    }
    // The effect samples one texture through one pair of tiling records: a bitmap cut into more textures
    // would show its first tile everywhere. Such fills take the stencil path.
    if (TextureObjectCount(textures) > 1)
    {
        m_colorRefOnStencilPath = true;
        BeginStencilPathColorRef(ref.id, ref.boxMin, ref.boxMax, ref.matrix, shader);
        return;
    }

    float terms[16];
    VS_ColorTransformTerms(ref.transform, terms);
    effects->SetMatrixParameterfr(kEffect, kColorTransform, terms);
    bool const deform = (ref.flags & VS_CanvasObj::eDeformable) != 0;
    effects->SetParameter1f(kEffect, kDeformable, deform ? 1.0f : 0.0f);
    VS_Matrix const mvp = ModelViewProjection();
    if (textureShader)
        ActivateTextureEffect(*effects, *textureShader, textures, ref.textureMatrix, mvp);
    else if (auto* const gradient = dynamic_cast<VS_GradientShader*>(shader.get()))
        ActivateGradientEffect(*effects, *gradient, ref.ops, ref.textureMatrix, mvp);
}

VS_Matrix VS_Canvas::ModelViewProjection()
{
    VS_Matrix model = Identity();
    VS_Matrix projection = Identity();
    if (VS_Matrix const* m = ModelMatrix())
        model = *m;
    else
        GetModelMatrix(model);
    if (VS_Matrix const* m = ProjectionMatrix())
        projection = *m;
    else
        GetProjectionMatrix(projection);
    VS_Matrix mvp;
    mvp.MatrixMult(model, projection);
    return mvp;
}

void VS_Canvas::ActivateTextureEffect(VS_ShaderManager& effects, VS_TextureShader& texture,
                                      std::vector<VS_TexturePtr> const& textures,
                                      VS_Matrix const& textureMatrix, VS_Matrix const& mvp)
{
    unsigned width = 0;
    unsigned height = 0;
    texture.GetBitmapSize(width, height);
    effects.SetTextureObjArrayParameter(kEffect, textures, width, height, false);
    auto const& tiles = texture.GetTilingInfo();
    for (std::size_t i = 0; i < tiles.size(); i += 2)
    {
        // Per record: left, right, top, bottom of the tile in the bitmap, then its texture rectangle.
        float block[16] = {};
        for (std::size_t k = 0; k < 2 && i + k < tiles.size(); ++k)
        {
            float const* v = tiles[i + k].m_values;
            float* out = block + 8 * k;
            out[0] = v[0];
            out[1] = v[2];
            out[2] = v[1];
            out[3] = v[3];
            for (int j = 4; j < 8; ++j)
                out[j] = v[j];
        }
        unsigned const pair = static_cast<unsigned>(i / 2);
        effects.SetTextureTilingInfoParameter(kEffect, pair, block, false);
    }
    effects.SetMatrixParameter(kEffect, kTextureMatrix, textureMatrix);
    effects.SetMatrixParameterfc(kEffect, kModelViewProjection, mvp.m);
    effects.Activate(kTextureTechnique);
}

void VS_Canvas::ActivateGradientEffect(VS_ShaderManager& effects, VS_GradientShader& gradient,
                                       CGraphicOps& ops, VS_Matrix const& textureMatrix, VS_Matrix const& mvp)
{
    gradient.LoadGradientTexture(ops, this, gradient.GetColor());
    effects.SetMatrixParameterfc(kEffect, kGradientMatrix, textureMatrix.m);
    effects.SetTextureObjParameter(kEffect, kGradientTexture, gradient.GetGradientTexture());
    effects.SetMatrixParameterfc(kEffect, kModelViewProjection, mvp.m);
    bool const linear =
        gradient.GetColor() && gradient.GetColor()->GetColorType() == CM_Color::eLinearGradient;
    effects.SetParameter1f(kEffect, kGradientActivation, linear ? 0.0f : 1.0f);
    effects.Activate(kGradientTechnique);
}

void VS_Canvas::BeginSoftwareColorRef(ColorRefArgs const& ref)
{
    // Texture coordinates for the fixed-function pipeline, made from the vertices as they are drawn.
    m_colorRefId = ref.id;
    SmPtr<VS_Shader> const shader = VS_CanvasObjManager::Instance()->GetCanvasObj(ref.id, 0.0f, 2.0f);
    bool const deform = (ref.flags & VS_CanvasObj::eDeformable) != 0;
    VS_ArrayType<VS_Vector> const& source =
        !ref.deformedVertices.empty() && deform ? ref.deformedVertices : ref.vertices;
    if (auto* const texture = dynamic_cast<VS_TextureShader*>(shader.get()))
        MakeTextureCoords(*texture, ref.transform, ref.textureMatrix, source, ref.texCoords);
    else if (auto* const gradient = dynamic_cast<VS_GradientShader*>(shader.get()))
        MakeGradientCoords(*gradient, ref.ops, ref.textureMatrix, source, ref.texCoords1D);
}

void VS_Canvas::MakeTextureCoords(VS_TextureShader& texture, VS_ColorTransform* transform,
                                  VS_Matrix const& textureMatrix, VS_ArrayType<VS_Vector> const& source,
                                  VS_ArrayType<VS_TextureCoord>& texCoords)
{
    texture.LoadTexture(this);
    std::vector<VS_TexturePtr> textures;
    texture.GetTextures(textures);
    if (textures.size() > 1 && textures[1].get())
    {
        bool const wash = transform && transform->GraphicOpsColorTransform() && transform->ShadeTexture();
        textures[1]->MakeCurrent(texture.GetTile(), false, wash, this);
    }
    texCoords.resize(source.size());
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        VS_Vector const t = textureMatrix.TransformVectorWouldFail(source[i])
                                ? VS_Vector()
                                : textureMatrix.TransformVector(source[i]);
        texCoords[i] = VS_TextureCoord{t.x, 1.0f - t.y};
    }
    if (!texCoords.empty())
        SetTexCoordArray(texCoords.data());
}

void VS_Canvas::MakeGradientCoords(VS_GradientShader& gradient, CGraphicOps& ops,
                                   VS_Matrix const& textureMatrix, VS_ArrayType<VS_Vector> const& source,
                                   VS_ArrayType<float>& texCoords1D)
{
    gradient.LoadGradientTexture(ops, this, gradient.GetColor());
    if (VS_CanvasTextureObj* const ramp = gradient.GetGradientTexture())
        ramp->MakeCurrent(false, true, true, nullptr);
    bool const linear =
        gradient.GetColor() && gradient.GetColor()->GetColorType() == CM_Color::eLinearGradient;
    texCoords1D.resize(source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i)
    {
        VS_Vector const t = textureMatrix.TransformVectorWouldFail(source[i])
                                ? VS_Vector()
                                : textureMatrix.TransformVector(source[i]);
        texCoords1D[i] = linear ? t.x : std::sqrt(t.x * t.x + t.y * t.y);
    }
    if (!texCoords1D.empty())
        Set1DTexCoordArray(texCoords1D.data());
}

void VS_Canvas::BeginStencilPathColorRef(VS_CanvasObjId const& id, VS_Vector const& boxMin,
                                         VS_Vector const& boxMax, VS_Matrix const& matrix,
                                         SmPtr<VS_Shader> const& shader)
{
    m_colorRefId = id;
    m_colorRefColor = VS_RGBA(0ul);
    m_colorRefBoxMin = boxMin;
    m_colorRefBoxMax = boxMax;
    m_colorRefMatrix = matrix;
    SaveGraphicState();
    PushMatrix();
    AddModelMatrix(matrix);
    if (shader.get())
        BeginStencil(true, shader.get(), boxMin, boxMax);
    else
        BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    PopMatrix();
}

std::size_t VS_Canvas::TextureObjectCount(std::vector<VS_TexturePtr> const& textures)
{
    std::size_t count = 0;
    for (std::size_t i = 1; i < textures.size(); ++i)
        count += textures[i].get() ? 1 : 0;
    return count;
}

void VS_Canvas::EndColorRefImpl(VS_ColorTransform* transform, unsigned flags, CGraphicOps& ops)
{
    if (!m_colorRefId.IsValid())
        return;
    if (m_colorRefOnStencilPath)
    {
        m_colorRefOnStencilPath = false;
        flags = (flags & ~unsigned(VS_CanvasObj::eHardwarePath)) | VS_CanvasObj::eStencilPath;
    }
    if (flags & VS_CanvasObj::eHardwarePath)
    {
        if (VS_ShaderManager* const effects = VS_ShaderManager::_pParentInstance)
            effects->Deactivate();
        return;
    }
    if ((flags & VS_CanvasObj::eShaderFill) && (flags & VS_CanvasObj::eStencilPath))
    {
        // The level the run wrote becomes a mask, and the colour's own geometry is drawn through it.
        EndClippingMaskImpl();
        SmPtr<VS_Shader> const shader =
            VS_CanvasObjManager::Instance()->GetCanvasObj(m_colorRefId, 0.0f, 2.0f);
        if (shader.get())
        {
            PushMatrix();
            AddModelMatrix(m_colorRefMatrix);
            shader->Draw(ops, transform, true, m_colorRefBoxMin, m_colorRefBoxMax, flags);
            PopMatrix();
        }
        ClearClippingMaskImpl();
        return;
    }
    if (flags & VS_CanvasObj::eShaderFill)
    {
        Set1DTexCoordArray(nullptr);
        SetTexCoordArray(nullptr);
        ClearCurrentTexture();
    }
}
