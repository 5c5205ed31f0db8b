#pragma once
// The effect manager through which the hardware path of the canvas sets shader parameters and activates
// techniques. Abstract: the only implementation is the GPU one, which sets _pParentInstance when it starts;
// the pointer stays null when hardware shaders are off or failed.
//
// Parameter ids of effect 0: 0 "model_view_proj_matrix", 1 "float_matrix_texture", 2
// "float_matrix_alpha_text", 3 "float_matrix_disp", 4 "float_matrix_gradient", 5
// "float_matrix_color_transform", 6 "texture2D_0", 7 "gradientTexture1D", 8 "deformable_shader", 9
// "tileInfo_0", 10 "gradient_activation", 11 "displacement_activation", 12 "boneInformation", 13 "boneRows".
// Techniques: 4 the base displacement one, 6 "Technique_Gradient_Texture_No_Color_Wash", 7
// "Technique_Single_Texture_No_Color_Wash".

#include "VS_CanvasTypes.h"

#include <vector>

class VS_Matrix;

class VS_ShaderManager
{
public:
    using FxId = int;
    using FxParameterId = int;
    using FxTechniqueId = int;

    // The running manager, or null; not owned.
    static VS_ShaderManager* _pParentInstance;

    virtual ~VS_ShaderManager();

    virtual bool Initialize() = 0;
    virtual void Deinitialize() {}
    virtual void UpdatePassParameters() = 0;
    virtual void Activate(FxTechniqueId const& technique) = 0;
    virtual void Deactivate() = 0;
    virtual void Reactivate() = 0;
    virtual void DeactivateTemporarily() = 0;
    virtual bool HasError() const = 0;
    virtual void SetTextureParameter(FxId const& effect, FxParameterId const& parameter, int name) = 0;
    // Sixteen floats: two tiling records.
    virtual void SetTextureTilingInfoParameter(FxId const& effect, unsigned const& index, float const* values,
                                               bool skip) = 0;
    virtual void SetTextureObjParameter(FxId const& effect, FxParameterId const& parameter,
                                        VS_CanvasTextureObj* texture) = 0;
    virtual void SetTextureObjArrayParameter(FxId const& effect, std::vector<VS_TexturePtr> const& textures,
                                             unsigned width, unsigned height, bool skip) = 0;
    virtual void SetParameter1f(FxId const& effect, FxParameterId const& parameter, float value) = 0;
    // Sixteen floats, row-major and column-major.
    virtual void SetMatrixParameterfr(FxId const& effect, FxParameterId const& parameter,
                                      float const* values) = 0;
    virtual void SetMatrixParameterfc(FxId const& effect, FxParameterId const& parameter,
                                      float const* values) = 0;
    virtual void SetMatrixParameter(FxId const& effect, FxParameterId const& parameter,
                                    VS_Matrix const& m) = 0;
    virtual bool VertexShaderTextureFetchSupport() = 0;
};
