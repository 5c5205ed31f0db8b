#include "VS_ShaderManagerCgGL.h"

#include "CanvasGLRendLogging.h"
#include "RM_CoreResource.h"
#include "VS_Canvas.h"
#include "VS_CanvasGL.h"
#include "VS_GLFunctions.h"
#include "VS_Matrix.h"

#include <QDir>
#include <QFile>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>

#include <cstring>

namespace
{
constexpr char const* kParameterNames[VS_ShaderManagerCgGL::kParameterCount] = {
    "model_view_proj_matrix",
    "float_matrix_texture",
    "float_matrix_alpha_text",
    "float_matrix_disp",
    "float_matrix_gradient",
    "float_matrix_color_transform",
    "texture2D_0",
    "gradientTexture1D",
    "deformable_shader",
    "tileInfo_0",
    "gradient_activation",
    "displacement_activation",
    "boneInformation",
    "boneRows"};

constexpr int kTextureParameter2D = 6;
constexpr int kGradientParameter = 7;
constexpr int kColorTransformParameter = 5;
constexpr int kTilingParameter = 9;
constexpr int kBoneParameter = 12;

// The texture units the samplers use; unit 0 stays with the fixed-function pipeline.
int SamplerUnit(int parameter)
{
    switch (parameter)
    {
    case kTextureParameter2D:
        return 1;
    case kGradientParameter:
        return 2;
    case kBoneParameter:
        return 3;
    default:
        return -1;
    }
}

// Technique files are small; anything larger is not one.
constexpr qint64 kLargestTechniqueFile = 1 << 20;

constexpr char const* kAlphaPass = "Pass_Alpha_Texture";

enum ValueKind
{
    kValueNone = 0,
    kValueFloats = 1,
    kValueMatrix = 2,
    kValueTexture = 3
};

void CollectErrors(QOpenGLFunctions_2_1* gl)
{
    // Validation of a program may leave nothing, but a failed compile must not leak into the canvas's errors.
    while (gl && gl->glGetError() != GL_NO_ERROR)
    {
    }
}
} // namespace

struct VS_ShaderManagerCgGL::Parameter
{
    std::string name;
    int kind = kValueNone;
    int count = 0;
    float values[16] = {};
    unsigned texture = 0;
};

struct VS_ShaderManagerCgGL::Pass
{
    std::string technique;
    std::string name;
    std::unique_ptr<QOpenGLShaderProgram> program;
    Effect* effect = nullptr;
};

struct VS_ShaderManagerCgGL::Effect
{
    struct Technique
    {
        std::string name;
        bool validated = false;
        std::vector<std::unique_ptr<Pass>> passes;
    };
    std::vector<Technique> techniques;
    Parameter parameters[kParameterCount];
};

namespace
{
using Effect = VS_ShaderManagerCgGL::Effect;
using Pass = VS_ShaderManagerCgGL::Pass;

QString ShaderFolder()
{
    return RM_CoreResource::RM_GetResourceFolderPath().ToQString() + "/shaders/";
}

std::vector<std::string> PassNames(QByteArray const& source)
{
    std::vector<std::string> names;
    QByteArray const firstLine = source.left(source.indexOf('\n')).trimmed();
    QByteArray const marker = "// Passes:";
    if (firstLine.startsWith(marker))
    {
        for (QByteArray const& name : firstLine.mid(marker.size()).simplified().split(' '))
        {
            if (!name.isEmpty())
                names.push_back(name.toStdString());
        }
    }
    if (names.empty())
        names.push_back("Pass_Normal");
    return names;
}

std::unique_ptr<QOpenGLShaderProgram> Compile(QByteArray const& source, bool alphaPass)
{
    QByteArray const passDefine =
        alphaPass ? "#define ZVS_PASS_ALPHA_TEXTURE\n" : "#define ZVS_PASS_NORMAL\n";
    QByteArray const vertex = "#version 120\n#define ZVS_VERTEX_SHADER\n" + passDefine + "#line 1\n" + source;
    QByteArray const fragment =
        "#version 120\n#define ZVS_FRAGMENT_SHADER\n" + passDefine + "#line 1\n" + source;
    auto program = std::make_unique<QOpenGLShaderProgram>();
    if (!program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex) ||
        !program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment) || !program->link())
        return nullptr;
    // Each sampler on its own unit: samplers of different types on one unit fail validation.
    program->bind();
    for (int i = 0; i < VS_ShaderManagerCgGL::kParameterCount; ++i)
    {
        int const unit = SamplerUnit(i);
        int const location = unit < 0 ? -1 : program->uniformLocation(kParameterNames[i]);
        if (location >= 0)
            program->setUniformValue(location, unit);
    }
    program->release();
    return program;
}

bool Validates(QOpenGLFunctions_2_1* gl, QOpenGLShaderProgram* program)
{
    if (!program)
        return false;
    GLuint const id = program->programId();
    gl->glValidateProgram(id);
    GLint status = GL_FALSE;
    gl->glGetProgramiv(id, GL_VALIDATE_STATUS, &status);
    return status == GL_TRUE;
}

// The techniques of the folder's files, in the order of their names; null when the folder has none.
std::unique_ptr<Effect> LoadEffect(QString const& folder)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    QDir const dir(folder);
    if (!gl || !dir.exists())
        return nullptr;
    QStringList const files =
        dir.entryList(QStringList() << "*.glsl", QDir::Files | QDir::Readable, QDir::Name);
    if (files.isEmpty())
        return nullptr;
    auto effect = std::make_unique<Effect>();
    for (int i = 0; i < VS_ShaderManagerCgGL::kParameterCount; ++i)
        effect->parameters[i].name = kParameterNames[i];
    for (QString const& file : files)
    {
        QFile in(dir.filePath(file));
        if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestTechniqueFile)
            return nullptr;
        QByteArray const source = in.readAll();
        Effect::Technique technique;
        technique.name = QFileInfo(file).completeBaseName().toStdString();
        technique.validated = true;
        for (std::string const& passName : PassNames(source))
        {
            auto pass = std::make_unique<Pass>();
            pass->technique = technique.name;
            pass->name = passName;
            pass->effect = effect.get();
            pass->program = Compile(source, passName == kAlphaPass);
            technique.validated = technique.validated && Validates(gl, pass->program.get());
            technique.passes.push_back(std::move(pass));
        }
        effect->techniques.push_back(std::move(technique));
    }
    CollectErrors(gl);
    return effect;
}

QMatrix4x4 FromColumnMajor(float const* values)
{
    return QMatrix4x4(values).transposed();
}
} // namespace

std::unique_ptr<VS_ShaderManagerCgGL> VS_ShaderManagerCgGL::_pInstance;

VS_ShaderManagerCgGL::VS_ShaderManagerCgGL() = default;

VS_ShaderManagerCgGL::~VS_ShaderManagerCgGL()
{
    Deinitialize();
}

VS_ShaderManagerCgGL* VS_ShaderManagerCgGL::GetInstance()
{
    if (!_pInstance)
        _pInstance.reset(new VS_ShaderManagerCgGL());
    return _pInstance.get();
}

bool VS_ShaderManagerCgGL::CreateOpenGLShaderManager()
{
    _pParentInstance = GetInstance();
    if (!_pParentInstance->Initialize())
    {
        _pParentInstance = nullptr;
        _pInstance.reset();
    }
    return _pParentInstance != nullptr;
}

char const* VS_ShaderManagerCgGL::ParameterName(FxParameterId parameter)
{
    return parameter >= 0 && parameter < kParameterCount ? kParameterNames[parameter] : "";
}

QOpenGLShaderProgram* VS_ShaderManagerCgGL::ProgramOf(Pass const* pass)
{
    return pass ? pass->program.get() : nullptr;
}

bool VS_ShaderManagerCgGL::Initialize()
{
    if (m_context)
        Deinitialize();
    m_passColumn = 0;
    if (!VS_GL())
        return false;
    m_context = true;
    if (!LoadShaders())
    {
        Deinitialize();
        return false;
    }
    LoadFxTechniques();
    LoadFxParameters();
    for (int i = 0; i < 4; ++i)
    {
        m_matrixKinds[i] = i;
        m_matrixTransforms[i] = i;
    }
    return true;
}

void VS_ShaderManagerCgGL::Deinitialize()
{
    while (!m_active.empty())
    {
        ResetPassState(m_active.top().pass);
        m_active.pop();
    }
    std::memset(m_passes, 0, sizeof(m_passes));
    std::memset(m_parameters, 0, sizeof(m_parameters));
    if (m_context)
    {
        // The programs belong to the shared contexts; release them with one current.
        VS_SharedContextScope scope;
        for (auto& entry : m_effects)
            entry.second.reset();
        m_context = false;
    }
    m_vertexTextureFetch = true;
}

bool VS_ShaderManagerCgGL::LoadShaders()
{
    QString const folder = ShaderFolder();
    if (!TestSupportForVTF(folder))
    {
        m_vertexTextureFetch = false;
        return false;
    }
    AddEffectToList(folder, 0);
    return true;
}

bool VS_ShaderManagerCgGL::TestSupportForVTF(QString const& folder)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    std::unique_ptr<Effect> const effect = LoadEffect(folder);
    if (!gl || !effect)
        return false;
    GLint vertexUnits = 0;
    gl->glGetIntegerv(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &vertexUnits);
    bool supported = true;
    for (Effect::Technique const& technique : effect->techniques)
    {
        if (technique.validated)
        {
            // The programs run on this GPU; a vertex program must also read textures there.
            if (vertexUnits <= 0)
            {
                supported = false;
                break;
            }
        }
        else if (technique.name.find("Displacement") != std::string::npos)
        {
            supported = false;
            break;
        }
    }
    qCDebug(lcCanvasGLRend) << "ShaderManagerCgGL::TestSupportForVTF: SUPPORTED:" << (supported ? 1 : 0);
    return supported;
}

bool VS_ShaderManagerCgGL::AddEffectToList(QString const& folder, FxId effectId)
{
    std::unique_ptr<Effect> effect = LoadEffect(folder);
    if (!effect)
    {
        m_lastError = "the effect could not be loaded";
        return false;
    }
    m_effects[effectId] = std::move(effect);
    return true;
}

void VS_ShaderManagerCgGL::LoadFxTechniques()
{
    for (auto& entry : m_effects)
    {
        if (!entry.second)
            continue;
        for (Effect::Technique& technique : entry.second->techniques)
        {
            if (technique.validated)
            {
                for (auto& pass : technique.passes)
                    FillTechniquesList(technique.name, pass->name, pass.get());
            }
            else if (technique.name.find("Displacement") != std::string::npos)
            {
                m_vertexTextureFetch = false;
            }
        }
    }
}

void VS_ShaderManagerCgGL::FillTechniquesList(std::string const& technique, std::string const& pass,
                                              Pass* handle)
{
    // The first of these names the technique's name contains gives its id.
    static constexpr std::pair<char const*, int> kNames[] = {
        {"Technique_RGBAZ_Drawing", 9},
        {"Technique_Multiple_Textures_With_Color_Wash", 3},
        {"Technique_Gradient_Texture_No_Color_Wash", 6},
        {"Technique_Single_Texture_No_Color_Wash", 7},
        {"Technique_Multiple_Textures_No_Color_Wash", 8}};
    int id = 0;
    for (auto const& [name, value] : kNames)
    {
        if (technique.find(name) != std::string::npos)
        {
            id = value;
            break;
        }
    }
    int const column = pass == kAlphaPass ? 1 : 0;
    if (id != 0)
    {
        if (!m_passes[id][column])
            m_passes[id][column] = handle;
    }
    else if (column == 0)
    {
        m_passes[4][0] = handle;
    }
    else if (!m_passes[5][1])
    {
        m_passes[5][1] = handle;
    }
}

void VS_ShaderManagerCgGL::LoadFxParameters()
{
    if (!m_context)
        return;
    for (auto& [id, effect] : m_effects)
    {
        if (!effect || id < 0 || id >= kEffectCount)
            continue;
        for (int i = 0; i < kParameterCount; ++i)
        {
            bool used = false;
            for (Effect::Technique const& technique : effect->techniques)
            {
                for (auto const& pass : technique.passes)
                    used = used || (pass->program && pass->program->uniformLocation(kParameterNames[i]) >= 0);
            }
            if (used)
                m_parameters[id][i] = &effect->parameters[i];
        }
        // Without a transform the colour-transform terms leave colours as they are.
        Parameter& terms = effect->parameters[kColorTransformParameter];
        terms.kind = kValueMatrix;
        terms.count = 16;
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
                terms.values[column * 4 + row] = VS_Canvas::_defaultTermsArray[row * 4 + column];
        }
    }
}

VS_ShaderManagerCgGL::Pass* VS_ShaderManagerCgGL::GetPass(int technique, int column) const
{
    if (technique < 0 || technique >= kTechniqueCount || column < 0 || column > 1)
        return nullptr;
    return m_passes[technique][column];
}

VS_ShaderManagerCgGL::Parameter* VS_ShaderManagerCgGL::GetParameter(FxId effect,
                                                                    FxParameterId parameter) const
{
    if (effect < 0 || effect >= kEffectCount || parameter < 0 || parameter >= kParameterCount)
        return nullptr;
    return m_parameters[effect][parameter];
}

// --- Pass state. ---

void VS_ShaderManagerCgGL::SendParameters(Pass* pass)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    QOpenGLShaderProgram* const program = ProgramOf(pass);
    if (!gl || !program || !pass->effect)
        return;
    for (int i = 0; i < kParameterCount; ++i)
    {
        Parameter const& parameter = pass->effect->parameters[i];
        int const location = program->uniformLocation(kParameterNames[i]);
        if (location < 0 || parameter.kind == kValueNone)
            continue;
        switch (parameter.kind)
        {
        case kValueFloats:
            program->setUniformValueArray(location, parameter.values, 1, parameter.count);
            break;
        case kValueMatrix:
            program->setUniformValue(location, FromColumnMajor(parameter.values));
            break;
        case kValueTexture:
        {
            int const unit = SamplerUnit(i);
            if (unit < 0)
                break;
            gl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            gl->glBindTexture(i == kGradientParameter ? GL_TEXTURE_1D : GL_TEXTURE_2D, parameter.texture);
            gl->glActiveTexture(GL_TEXTURE0);
            program->setUniformValue(location, unit);
            break;
        }
        default:
            break;
        }
    }
}

void VS_ShaderManagerCgGL::SetPassState(Pass* pass)
{
    QOpenGLShaderProgram* const program = ProgramOf(pass);
    if (!program)
        return;
    program->bind();
    SendParameters(pass);
}

void VS_ShaderManagerCgGL::ResetPassState(Pass* pass)
{
    QOpenGLShaderProgram* const program = ProgramOf(pass);
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!program || !gl)
        return;
    program->release();
    for (int unit : {1, 2, 3})
    {
        gl->glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        gl->glBindTexture(GL_TEXTURE_1D, 0);
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl->glActiveTexture(GL_TEXTURE0);
}

void VS_ShaderManagerCgGL::Activate(FxTechniqueId const& technique)
{
    if (technique < 0 || technique >= kTechniqueCount)
        return;
    if (technique == 5)
        m_passColumn |= 1;
    if (!m_active.empty())
        ResetPassState(m_active.top().pass);
    StackEffect entry;
    entry.technique = technique;
    entry.pass = m_passes[technique][m_passColumn & 1];
    m_active.push(entry);
    SetPassState(entry.pass);
}

void VS_ShaderManagerCgGL::Deactivate()
{
    if (m_active.empty())
        return;
    if (m_active.top().technique == 5)
        m_passColumn &= ~1;
    ResetPassState(m_active.top().pass);
    m_active.pop();
    if (!m_active.empty())
        SetPassState(m_active.top().pass);
}

void VS_ShaderManagerCgGL::Reactivate()
{
    if (!m_active.empty())
        SetPassState(m_active.top().pass);
}

void VS_ShaderManagerCgGL::DeactivateTemporarily()
{
    if (!m_active.empty())
        ResetPassState(m_active.top().pass);
}

void VS_ShaderManagerCgGL::UpdatePassParameters()
{
    if (!m_active.empty())
        SendParameters(m_active.top().pass);
}

// --- Parameters. ---

void VS_ShaderManagerCgGL::Store(FxId effect, FxParameterId parameter, int kind, float const* values,
                                 int count)
{
    Parameter* const handle = GetParameter(effect, parameter);
    if (!handle || !values)
        return;
    handle->kind = kind;
    handle->count = std::min(count, 16);
    std::copy(values, values + handle->count, handle->values);
}

void VS_ShaderManagerCgGL::SetStateMatrixParameter(FxId const& effect, FxParameterId const& parameter,
                                                   ShaderMatrixType kind, ShaderMatrixTransformType transform)
{
    QOpenGLFunctions_2_1* const gl = VS_GL();
    if (!gl || kind < eModelView || kind > eModelViewProjection)
        return;
    auto read = [gl](GLenum which)
    {
        float values[16] = {};
        gl->glGetFloatv(which, values);
        return FromColumnMajor(values);
    };
    QMatrix4x4 m;
    switch (kind)
    {
    case eModelView:
        m = read(GL_MODELVIEW_MATRIX);
        break;
    case eProjection:
        m = read(GL_PROJECTION_MATRIX);
        break;
    case eTexture:
        m = read(GL_TEXTURE_MATRIX);
        break;
    case eModelViewProjection:
        m = read(GL_PROJECTION_MATRIX) * read(GL_MODELVIEW_MATRIX);
        break;
    }
    if (transform == eTranspose)
        m = m.transposed();
    else if (transform == eInverse)
        m = m.inverted();
    else if (transform == eInverseTranspose)
        m = m.inverted().transposed();
    Store(effect, parameter, kValueMatrix, m.constData(), 16);
}

void VS_ShaderManagerCgGL::SetTextureParameter(FxId const& effect, FxParameterId const& parameter, int name)
{
    Parameter* const handle = GetParameter(effect, parameter);
    if (!handle || SamplerUnit(parameter) < 0)
        return;
    handle->kind = kValueTexture;
    handle->texture = static_cast<unsigned>(name);
}

void VS_ShaderManagerCgGL::SetTextureTilingInfoParameter(FxId const& effect, unsigned const& index,
                                                         float const* values, bool skip)
{
    // The effect holds one pair of tiling records: fills of more textures take the stencil path.
    if (!skip && index == 0)
        SetMatrixParameterfr(effect, kTilingParameter, values);
}

void VS_ShaderManagerCgGL::SetTextureObjParameter(FxId const& effect, FxParameterId const& parameter,
                                                  VS_CanvasTextureObj* texture)
{
    auto* const gl = dynamic_cast<VS_CanvasTextureObjGL*>(texture);
    if (!texture)
        return;
    texture->MakeCurrent(true, parameter == kGradientParameter, false, nullptr);
    if (gl)
        SetTextureParameter(effect, parameter, static_cast<int>(gl->GetName()));
}

void VS_ShaderManagerCgGL::SetTextureObjArrayParameter(FxId const& effect,
                                                       std::vector<VS_TexturePtr> const& textures, unsigned,
                                                       unsigned, bool skip)
{
    if (skip || textures.size() < 2)
        return;
    auto const* const texture = dynamic_cast<VS_CanvasTextureObjGL const*>(textures[1].get());
    if (texture && texture->GetName() != 0)
        SetTextureParameter(effect, kTextureParameter2D, static_cast<int>(texture->GetName()));
}

void VS_ShaderManagerCgGL::SetParameter1f(FxId const& effect, FxParameterId const& parameter, float value)
{
    Store(effect, parameter, kValueFloats, &value, 1);
}

void VS_ShaderManagerCgGL::SetParameter2f(FxId const& effect, FxParameterId const& parameter, float x,
                                          float y)
{
    float const values[] = {x, y};
    Store(effect, parameter, kValueFloats, values, 2);
}

void VS_ShaderManagerCgGL::SetParameter3f(FxId const& effect, FxParameterId const& parameter, float x,
                                          float y, float z)
{
    float const values[] = {x, y, z};
    Store(effect, parameter, kValueFloats, values, 3);
}

void VS_ShaderManagerCgGL::SetParameter4f(FxId const& effect, FxParameterId const& parameter, float x,
                                          float y, float z, float w)
{
    float const values[] = {x, y, z, w};
    Store(effect, parameter, kValueFloats, values, 4);
}

void VS_ShaderManagerCgGL::SetParameterfv(FxId const& effect, FxParameterId const& parameter,
                                          float const* values, int count)
{
    Store(effect, parameter, kValueFloats, values, std::clamp(count, 1, 4));
}

void VS_ShaderManagerCgGL::SetMatrixParameterfr(FxId const& effect, FxParameterId const& parameter,
                                                float const* values)
{
    if (!values)
        return;
    QMatrix4x4 const m(values);
    Store(effect, parameter, kValueMatrix, m.constData(), 16);
}

void VS_ShaderManagerCgGL::SetMatrixParameterfc(FxId const& effect, FxParameterId const& parameter,
                                                float const* values)
{
    Store(effect, parameter, kValueMatrix, values, 16);
}

void VS_ShaderManagerCgGL::SetMatrixParameterdr(FxId const& effect, FxParameterId const& parameter,
                                                double const* values)
{
    if (!values)
        return;
    float narrow[16];
    std::copy(values, values + 16, narrow);
    SetMatrixParameterfr(effect, parameter, narrow);
}

void VS_ShaderManagerCgGL::SetMatrixParameterdc(FxId const& effect, FxParameterId const& parameter,
                                                double const* values)
{
    if (!values)
        return;
    float narrow[16];
    std::copy(values, values + 16, narrow);
    SetMatrixParameterfc(effect, parameter, narrow);
}

void VS_ShaderManagerCgGL::SetMatrixParameter(FxId const& effect, FxParameterId const& parameter,
                                              VS_Matrix const& m)
{
    SetMatrixParameterfc(effect, parameter, m.m);
}
