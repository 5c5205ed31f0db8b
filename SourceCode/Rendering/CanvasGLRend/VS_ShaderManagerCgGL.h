#pragma once
// The GPU effect manager: runs the effects that fill shapes with bitmap textures and gradients and that move
// vertices by bones. The effect is the "shaders" folder of the resource folder: each "*.glsl" file there is
// one technique, named after the file, whose first line lists its passes ("// Passes: Pass_Normal
// Pass_Alpha_Texture"); each pass is a GLSL 1.20 program compiled from the file with ZVS_VERTEX_SHADER or
// ZVS_FRAGMENT_SHADER defined, and ZVS_PASS_ALPHA_TEXTURE for the alpha-texture pass.
//
// Techniques map to fixed ids by name, parameters are the uniforms of fixed names (VS_ShaderManager.h), and
// activated techniques stack: activating one suspends the one below until the matching Deactivate. Values
// set are kept with the effect and sent to a pass when its state is set or UpdatePassParameters is called.

#include "VS_ShaderManager.h"

#include <map>
#include <memory>
#include <stack>
#include <string>
#include <vector>

class QOpenGLShaderProgram;
class QString;

// "Cg" is the shading language it was first written for; here every effect is GLSL on OpenGL.
class VS_ShaderManagerCgGL : public VS_ShaderManager
{
public:
    static constexpr int kTechniqueCount = 10;
    static constexpr int kParameterCount = 14;
    static constexpr int kEffectCount = 2;

    // Matrix kinds and transforms of SetStateMatrixParameter.
    enum ShaderMatrixType
    {
        eModelView = 0,
        eProjection = 1,
        eTexture = 2,
        eModelViewProjection = 3
    };
    enum ShaderMatrixTransformType
    {
        eIdentity = 0,
        eTranspose = 1,
        eInverse = 2,
        eInverseTranspose = 3
    };

    struct Pass;
    struct Parameter;
    struct Effect;
    struct StackEffect
    {
        FxTechniqueId technique = 0;
        Pass* pass = nullptr;
    };

    ~VS_ShaderManagerCgGL() override;

    // The singleton, made on first use.
    static VS_ShaderManagerCgGL* GetInstance();
    // Starts (or starts again) the manager with a context current; false, with the manager deleted and
    // _pParentInstance null, when the effect cannot run on this GPU.
    static bool CreateOpenGLShaderManager();
    static std::unique_ptr<VS_ShaderManagerCgGL> _pInstance;

    bool Initialize() override;
    void Deinitialize() override;
    void UpdatePassParameters() override;
    void Activate(FxTechniqueId const& technique) override;
    void Deactivate() override;
    void Reactivate() override;
    void DeactivateTemporarily() override;
    bool HasError() const override { return !m_lastError.empty(); }
    void PrintError(std::string const&) const {}

    void SetStateMatrixParameter(FxId const& effect, FxParameterId const& parameter, ShaderMatrixType kind,
                                 ShaderMatrixTransformType transform);
    void SetTextureParameter(FxId const& effect, FxParameterId const& parameter, int name) override;
    void SetTextureTilingInfoParameter(FxId const& effect, unsigned const& index, float const* values,
                                       bool skip) override;
    void SetTextureObjParameter(FxId const& effect, FxParameterId const& parameter,
                                VS_CanvasTextureObj* texture) override;
    void SetTextureObjArrayParameter(FxId const& effect, std::vector<VS_TexturePtr> const& textures, unsigned,
                                     unsigned, bool skip) override;
    void SetParameter1f(FxId const& effect, FxParameterId const& parameter, float value) override;
    void SetParameter2f(FxId const& effect, FxParameterId const& parameter, float x, float y);
    void SetParameter3f(FxId const& effect, FxParameterId const& parameter, float x, float y, float z);
    void SetParameter4f(FxId const& effect, FxParameterId const& parameter, float x, float y, float z,
                        float w);
    void SetParameterfv(FxId const& effect, FxParameterId const& parameter, float const* values, int count);
    void SetMatrixParameterfr(FxId const& effect, FxParameterId const& parameter,
                              float const* values) override;
    void SetMatrixParameterfc(FxId const& effect, FxParameterId const& parameter,
                              float const* values) override;
    void SetMatrixParameterdr(FxId const& effect, FxParameterId const& parameter, double const* values);
    void SetMatrixParameterdc(FxId const& effect, FxParameterId const& parameter, double const* values);
    void SetMatrixParameter(FxId const& effect, FxParameterId const& parameter, VS_Matrix const& m) override;
    bool VertexShaderTextureFetchSupport() override { return m_vertexTextureFetch; }

    // Loading, in the order Initialize runs it.
    bool LoadShaders();
    // Whether every technique of the folder compiles, links and validates (a failing technique whose name
    // contains "Displacement" fails the test, others are skipped) and vertex programs can read textures.
    bool TestSupportForVTF(QString const& folder);
    bool AddEffectToList(QString const& folder, FxId effect);
    void LoadFxTechniques();
    void FillTechniquesList(std::string const& technique, std::string const& pass, Pass* handle);
    void LoadFxParameters();

    // For inspection: the pass at (technique, column), the active pass, the parameter handle.
    Pass* GetPass(int technique, int column) const;
    StackEffect const* Top() const { return m_active.empty() ? nullptr : &m_active.top(); }
    Parameter* GetParameter(FxId effect, FxParameterId parameter) const;
    int PassColumn() const { return m_passColumn; }
    static char const* ParameterName(FxParameterId parameter);
    // The program of a pass, for inspection; null for a null pass.
    static QOpenGLShaderProgram* ProgramOf(Pass const* pass);

private:
    VS_ShaderManagerCgGL();
    friend struct std::default_delete<VS_ShaderManagerCgGL>;

    void SetPassState(Pass* pass);
    void ResetPassState(Pass* pass);
    void SendParameters(Pass* pass);
    void Store(FxId effect, FxParameterId parameter, int kind, float const* values, int count);

    bool m_vertexTextureFetch = true;
    int m_matrixKinds[4] = {};
    int m_matrixTransforms[4] = {};
    Pass* m_passes[kTechniqueCount][2] = {};
    Parameter* m_parameters[kEffectCount][kParameterCount] = {};
    bool m_context = false;
    std::map<FxId, std::unique_ptr<Effect>> m_effects;
    std::stack<StackEffect> m_active;
    int m_passColumn = 0;
    std::string m_lastError;
};
