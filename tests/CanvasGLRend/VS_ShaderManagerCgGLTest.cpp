#include "GLTestSupport.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "TraceCapture.h"
#include "VS_ShaderManagerCgGL.h"
#include "ZVSCanvasGL.h"

#include <QOpenGLFunctions_2_1>
#include <QOpenGLShaderProgram>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

namespace vs_shader_manager_cg_gl_test
{

using namespace gl_test;

namespace
{
using Manager = VS_ShaderManagerCgGL;

constexpr int kEffect = 0;

class VS_ShaderManagerCgGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RM_CoreResource::SetResourceFolder(UT_String(QString(ZVS_SOURCE_DIR "/Resources")));
        m_prefs = PR_Preferences::GetInstance();
        m_savedStartup = m_prefs->m_startupHardwareShaders;
        m_savedStored = m_prefs->m_hardwareShaders;
    }
    void TearDown() override
    {
        if (Widget())
        {
            Widget()->makeCurrent();
            Manager::_pInstance.reset();
            VS_ShaderManager::_pParentInstance = nullptr;
            m_prefs->m_startupHardwareShaders = m_savedStartup;
            m_prefs->m_hardwareShaders = m_savedStored;
            RM_CoreResource::SetResourceFolder(UT_String(""));
        }
        GLTest::TearDown();
    }

    Manager& Start()
    {
        EXPECT_TRUE(Manager::CreateOpenGLShaderManager());
        return *Manager::GetInstance();
    }

    void BeginPicture()
    {
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 255));
        m_canvas->SetProjectionMatrix(PixelProjection());
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    }

    PR_Preferences* m_prefs = nullptr;
    bool m_savedStartup = false;
    bool m_savedStored = false;
};

VS_Matrix Scale(float sx, float sy)
{
    VS_Matrix m;
    m.IdentityMatrix();
    m.m[0] = sx;
    m.m[5] = sy;
    return m;
}

bool ProgramValidates(QOpenGLShaderProgram* program)
{
    GLuint const id = program->programId();
    Gl()->glValidateProgram(id);
    GLint status = GL_FALSE;
    Gl()->glGetProgramiv(id, GL_VALIDATE_STATUS, &status);
    return status == GL_TRUE;
}
} // namespace

TEST_F(VS_ShaderManagerCgGLTest, TheTechniquesInUseCompileLinkAndValidate)
{
    Manager& manager = Start();
    EXPECT_EQ(&manager, VS_ShaderManager::_pParentInstance);
    EXPECT_TRUE(manager.VertexShaderTextureFetchSupport());
    struct Slot
    {
        int technique;
        int column;
    };
    // The displacement technique's normal pass is technique 4, its alpha pass technique 5.
    for (Slot const slot : {Slot{4, 0}, Slot{5, 1}, Slot{6, 0}, Slot{6, 1}, Slot{7, 0}, Slot{7, 1}})
    {
        QOpenGLShaderProgram* const program =
            Manager::ProgramOf(manager.GetPass(slot.technique, slot.column));
        ASSERT_NE(nullptr, program) << slot.technique << "/" << slot.column;
        EXPECT_TRUE(program->isLinked());
        EXPECT_TRUE(ProgramValidates(program)) << slot.technique << "/" << slot.column;
    }
    for (Slot const slot : {Slot{0, 0}, Slot{3, 0}, Slot{4, 1}, Slot{8, 0}, Slot{9, 0}})
        EXPECT_EQ(nullptr, manager.GetPass(slot.technique, slot.column));
    for (int parameter : {0, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})
        EXPECT_NE(nullptr, manager.GetParameter(kEffect, parameter)) << Manager::ParameterName(parameter);
    EXPECT_EQ(nullptr, manager.GetParameter(1, 0));

    // Starting again re-initialises the same manager.
    EXPECT_TRUE(Manager::CreateOpenGLShaderManager());
    EXPECT_EQ(&manager, Manager::GetInstance());
    EXPECT_NE(nullptr, manager.GetPass(7, 0));
}

TEST_F(VS_ShaderManagerCgGLTest, TechniquesStackAndTheAlphaPassFollowsTechniqueFive)
{
    Manager& manager = Start();
    manager.Deactivate();
    EXPECT_EQ(nullptr, manager.Top());

    manager.Activate(5);
    manager.Activate(7);
    ASSERT_NE(nullptr, manager.Top());
    EXPECT_EQ(manager.GetPass(7, 1), manager.Top()->pass);
    GLint program = 0;
    Gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(GLint(Manager::ProgramOf(manager.GetPass(7, 1))->programId()), program);

    manager.Deactivate();
    // The technique below is set again.
    EXPECT_EQ(manager.GetPass(5, 1), manager.Top()->pass);
    manager.Deactivate();
    EXPECT_EQ(nullptr, manager.Top());
    Gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);

    manager.Activate(7);
    EXPECT_EQ(manager.GetPass(7, 0), manager.Top()->pass);
    manager.DeactivateTemporarily();
    Gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);
    manager.Reactivate();
    Gl()->glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_NE(0, program);
    manager.Deactivate();
}

TEST_F(VS_ShaderManagerCgGLTest, AGradientThroughTheEffectMatchesTheFixedFunctionRamp)
{
    Manager& manager = Start();
    BeginPicture();
    std::vector<unsigned char> ramp(256 * 4);
    for (int i = 0; i < 256; ++i)
    {
        ramp[4 * i] = static_cast<unsigned char>(255 - i);
        ramp[4 * i + 1] = static_cast<unsigned char>((i * 7) % 256);
        ramp[4 * i + 2] = static_cast<unsigned char>(i);
        ramp[4 * i + 3] = 255;
    }
    using C = VS_Canvas;
    std::unique_ptr<VS_CanvasTextureObj> texture(m_canvas->CreateTexture(
        C::TargetTexture::eTexture1D, 0, C::FormatTexture::eRGBA, 256, 1, 0, C::FormatTexture::eRGBA,
        C::TypeTexture::eUnsignedByte, ramp.data(), C::FilterTexture::eLinear, C::FilterTexture::eLinear));
    ASSERT_TRUE(texture);
    VS_Vector quad[4] = {VS_Vector(0, 0, 0), VS_Vector(kSize, 0, 0), VS_Vector(kSize, kSize, 0),
                         VS_Vector(0, kSize, 0)};
    VS_Matrix const gradient = Scale(1.0f / kSize, 1.0f / kSize);

    // The fixed-function ramp: 1D coordinates computed per vertex, as the canvas's software path does.
    float coords[4];
    for (int i = 0; i < 4; ++i)
        coords[i] = gradient.TransformVector(quad[i]).x;
    texture->MakeCurrent(false, true, false, nullptr);
    m_canvas->SetArray(quad, 4, VS_RGBA(255, 255, 255, 255));
    m_canvas->Set1DTexCoordArray(coords);
    m_canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
    m_canvas->ClearArrays();
    m_canvas->ClearCurrentTexture();
    std::vector<unsigned char> const fixed = ReadPixels();

    Gl()->glClear(GL_COLOR_BUFFER_BIT);
    manager.SetMatrixParameterfc(kEffect, 4, gradient.m);
    manager.SetTextureObjParameter(kEffect, 7, texture.get());
    manager.SetMatrixParameterfc(kEffect, 0, PixelProjection().m);
    manager.SetParameter1f(kEffect, 10, 0.0f);
    manager.Activate(6);
    m_canvas->SetArray(quad, 4, VS_RGBA(255, 255, 255, 255));
    m_canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
    m_canvas->ClearArrays();
    manager.Deactivate();
    std::vector<unsigned char> const effect = ReadPixels();
    m_canvas->EndDraw(false);

    ASSERT_EQ(fixed.size(), effect.size());
    double total = 0.0;
    int worst = 0;
    for (std::size_t i = 0; i < fixed.size(); ++i)
    {
        int const difference = std::abs(int(fixed[i]) - int(effect[i]));
        worst = std::max(worst, difference);
        total += difference;
    }
    EXPECT_LE(worst, 2);
    EXPECT_LT(total / static_cast<double>(fixed.size()), 1.0);
    // Not a blank picture: the ramp runs from red to blue.
    EXPECT_GT(effect[0], 200);
    EXPECT_GT(effect[4 * (kSize - 1) + 2], 200);
}

TEST_F(VS_ShaderManagerCgGLTest, TheTextureTechniqueShowsTheBitmapThroughItsTilingRecord)
{
    Manager& manager = Start();
    BeginPicture();
    // Texels: red, green (top row), blue, white (bottom row).
    unsigned char const texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    using C = VS_Canvas;
    VS_TexturePtr texture(m_canvas->CreateTexture(
        C::TargetTexture::eTexture2D, 0, C::FormatTexture::eRGBA, 2, 2, 0, C::FormatTexture::eRGBA,
        C::TypeTexture::eUnsignedByte, texels, C::FilterTexture::eNearest, C::FilterTexture::eNearest));
    std::vector<VS_TexturePtr> const textures = {VS_TexturePtr(), texture};
    VS_Vector quad[4] = {VS_Vector(0, 0, 0), VS_Vector(kSize, 0, 0), VS_Vector(kSize, kSize, 0),
                         VS_Vector(0, kSize, 0)};
    auto draw = [&]
    {
        manager.Activate(7);
        m_canvas->SetArray(quad, 4, VS_RGBA(255, 255, 255, 255));
        m_canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
        m_canvas->ClearArrays();
        manager.Deactivate();
    };
    manager.SetTextureObjArrayParameter(kEffect, textures, 2, 2, false);
    manager.SetMatrixParameter(kEffect, 1, Scale(1.0f / kSize, 1.0f / kSize));
    manager.SetMatrixParameterfc(kEffect, 0, PixelProjection().m);
    float const wholeTexture[16] = {0, 1, 0, 1, 0, 0, 1, 1};
    manager.SetTextureTilingInfoParameter(kEffect, 0, wholeTexture, false);
    draw();
    // The bitmap's top row shows at the top of the view.
    EXPECT_EQ(VS_RGBA(255, 0, 0, 255), Pixel(10, 54));
    EXPECT_EQ(VS_RGBA(0, 255, 0, 255), Pixel(54, 54));
    EXPECT_EQ(VS_RGBA(0, 0, 255, 255), Pixel(10, 10));
    EXPECT_EQ(VS_RGBA(255, 255, 255, 255), Pixel(54, 10));

    // A record showing only the top-left texel; a second pair of records changes nothing.
    float const firstTexel[16] = {0, 1, 0, 1, 0, 0, 0.5f, 0.5f};
    float const ignored[16] = {0, 1, 0, 1, 0.5f, 0.5f, 1, 1};
    manager.SetTextureTilingInfoParameter(kEffect, 0, firstTexel, false);
    manager.SetTextureTilingInfoParameter(kEffect, 1, ignored, false);
    draw();
    EXPECT_EQ(VS_RGBA(255, 0, 0, 255), Pixel(54, 10));
    m_canvas->EndDraw(false);
}

TEST_F(VS_ShaderManagerCgGLTest, TheDisplacementTechniqueMovesVerticesByTheirBone)
{
    Manager& manager = Start();
    BeginPicture();
    // One posed frame at (40, 40), tangent along x, normal along y.
    std::vector<float> bones(1024 * 3, 0.0f);
    float const frame[6] = {40, 40, 1, 0, 0, 1};
    std::copy(frame, frame + 6, bones.begin());
    using C = VS_Canvas;
    std::unique_ptr<VS_CanvasTextureObj> texture(m_canvas->CreateTexture(
        C::TargetTexture::eTexture2D, 0, C::FormatTexture::eRGB32F, 1024, 1, 0, C::FormatTexture::eRGB,
        C::TypeTexture::eFloat, bones.data(), C::FilterTexture::eNearest, C::FilterTexture::eNearest));
    auto const* gl = static_cast<VS_CanvasTextureObjGL const*>(texture.get());
    // A square at rest around (6, 6), bound to frame 0 with its offsets as tangent and normal ratios.
    float const offsets[4][2] = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
    VS_Vector square[4];
    VS_Vector bindings[4];
    for (int i = 0; i < 4; ++i)
    {
        square[i] = VS_Vector(6 + offsets[i][0], 6 + offsets[i][1], 0.0f);
        bindings[i] = VS_Vector(offsets[i][0], offsets[i][1], 0.0f);
    }
    auto draw = [&](float active, VS_RGBA colour)
    {
        manager.SetTextureParameter(kEffect, 12, static_cast<int>(gl->GetName()));
        manager.SetMatrixParameterfc(kEffect, 0, PixelProjection().m);
        manager.SetParameter1f(kEffect, 13, 1.0f);
        manager.SetParameter1f(kEffect, 11, active);
        manager.Activate(4);
        m_canvas->SetArray(square, 4, colour);
        m_canvas->setDeformationVertexInfoPtr(bindings);
        m_canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
        m_canvas->setDeformationVertexInfoPtr(nullptr);
        m_canvas->ClearArrays();
        manager.SetParameter1f(kEffect, 11, 0.0f);
        manager.UpdatePassParameters();
        manager.Deactivate();
    };
    draw(1.0f, VS_RGBA(0, 255, 0, 255));
    EXPECT_EQ(VS_RGBA(0, 255, 0, 255), Pixel(40, 40));
    EXPECT_EQ(VS_RGBA(0, 0, 0, 255), Pixel(6, 6));
    draw(0.0f, VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(VS_RGBA(255, 0, 0, 255), Pixel(6, 6));
    m_canvas->EndDraw(false);
}

TEST_F(VS_ShaderManagerCgGLTest, WithoutTheShaderFilesTheRunFallsBackOnceAndKeepsThePreference)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    RM_CoreResource::SetResourceFolder(UT_String(empty.path()));
    m_prefs->m_hardwareShaders = true;
    m_prefs->m_startupHardwareShaders = true;

    test_support::TraceCapture const traces(QStringLiteral("zvs.CanvasGLRend.debug=true"));
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(false);
    // A canvas made later in the run does not try again.
    VS_CanvasGLQt later;
    later.Create(Widget());
    later.SetWindowPos(0, 0, kSize, kSize);
    ASSERT_TRUE(later.BeginDraw(true, true, false));
    later.EndDraw(false);
    QStringList fallbacks;
    for (QString const& line : traces.Lines())
        if (line.contains(QStringLiteral("software fallback")))
            fallbacks << line;

    EXPECT_EQ(fallbacks, QStringList{QStringLiteral("zvs.CanvasGLRend: ") +
                                     QString::fromLatin1(VS_CanvasGLQt::kNoHardwareShadersMessage)});
    EXPECT_EQ("Hardware shaders not supported, using software fallback.",
              std::string(VS_CanvasGLQt::kNoHardwareShadersMessage));
    EXPECT_FALSE(m_prefs->m_startupHardwareShaders);
    EXPECT_TRUE(m_prefs->m_hardwareShaders);
    EXPECT_EQ(nullptr, VS_ShaderManager::_pParentInstance);
}

TEST_F(VS_ShaderManagerCgGLTest, TheFirstPictureStartsTheEffectsWhenTheSettingIsOn)
{
    m_prefs->m_startupHardwareShaders = true;
    VS_CanvasGLQt canvas;
    canvas.Create(Widget());
    canvas.SetWindowPos(0, 0, kSize, kSize);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(canvas.BeginDraw(true, true, false));
    canvas.EndDraw(false);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_NE(nullptr, VS_ShaderManager::_pParentInstance);
    EXPECT_TRUE(m_prefs->m_startupHardwareShaders);
}

} // namespace vs_shader_manager_cg_gl_test
