// A drawing bent by bones looks the same whether the processor moves its vertices or the vertex shader does,
// drawn into a real OpenGL canvas.

#include "GLTestSupport.h"

#include "GR_DeformedData.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "RenderTestSupport.h"
#include "VS_ShaderManagerCgGL.h"
#include "ZVSCanvasGL.h"

#include <cstdlib>

using namespace gl_test;
using namespace render_test;
using namespace GR_Deform;

namespace
{
using Manager = VS_ShaderManagerCgGL;

Bone MakeBone(double x, double y, double dx, double dy)
{
    return Bone(GR_Point2d(x, y), GR_Vector2d(dx, dy));
}

// Two bones of 1000 units along x from the origin, the second turned up by 90 degrees.
Deformation BentArm()
{
    InfluenceInfo zone;
    zone.m_influenceType = eInfinite;
    Deformation d;
    Bone const upper = MakeBone(0, 0, 1000, 0);
    d.addBone(upper, upper, zone, true);
    d.addBone(MakeBone(1000, 0, 1000, 0), MakeBone(1000, 0, 0, 1000), zone, false);
    d.finalize();
    return d;
}

class DeformedDrawingGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RM_CoreResource::SetResourceFolder(UT_String(QString(ZVS_SOURCE_DIR "/Resources")));
        m_prefs = PR_Preferences::GetInstance();
        m_savedHardware = m_prefs->m_startupHardwareShaders;
        m_prefs->m_startupHardwareShaders = true;
    }
    void TearDown() override
    {
        if (Widget())
        {
            Widget()->makeCurrent();
            Manager::_pInstance.reset();
            VS_ShaderManager::_pParentInstance = nullptr;
            m_prefs->m_startupHardwareShaders = m_savedHardware;
            RM_CoreResource::SetResourceFolder(UT_String(""));
        }
        GLTest::TearDown();
    }

    // The picture of a fresh bent bar, drawn after its build was released by the queue.
    std::vector<unsigned char> DrawBentBar() { return DrawBar({BentArm()}).front(); }

    // The pictures of a fresh bar in each pose in turn, the first drawn after its build was released by the
    // queue; with the bone texture object and name each pose was drawn with.
    struct Texture
    {
        VS_CanvasTextureObj const* object = nullptr;
        unsigned name = 0;
    };
    std::vector<std::vector<unsigned char>> DrawBar(std::vector<Deformation> const& poses,
                                                    std::vector<Texture>* textures = nullptr)
    {
        RenderContext context(m_canvas.get(), kSize, kSize);
        Palettes palettes;
        palettes.AttachTo(context.Ops());
        // 50 units a pixel, the bar's axis on the pixel row 20 from x = 4.
        VS_Matrix model = VS_Matrix::CreateIdentity();
        model.ScaleMatrix(0.02f, 0.02f, 1.0f);
        model.Translate(4.0f, 20.0f, 0.0f);
        context.Ops().SetModelMatrix(model);
        TestDrawing drawing;
        drawing.AddSquare(0, -200, 2000, 200);
        drawing.PaintStrokes(kRedId);
        // The bones given in the drawing's own referential.
        CGraphicOps::DeformationRecord record{poses.front(), model};
        GR_DeformedDrawingInfoCache cache;
        context.Ops().m_deformation = &record;
        context.Ops().m_deformationCache = &cache;

        auto draw = [&]
        {
            m_canvas->SetBackground(VS_RGBA(0, 0, 0, 255));
            EXPECT_TRUE(m_canvas->BeginDraw(true, true, false));
            GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing())->Draw(context.Ops());
            std::vector<unsigned char> pixels = ReadPixels();
            m_canvas->EndDraw(false);
            return pixels;
        };
        std::vector<std::vector<unsigned char>> pictures;
        draw();
        GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
        for (Deformation const& pose : poses)
        {
            record.first = pose;
            pictures.push_back(draw());
            if (textures)
            {
                Deformation converted;
                GR_DrawingObjDecoratorFactory::convertDeformationReferential(context.Ops(), &record,
                                                                             converted);
                auto const* data = dynamic_cast<GR_DeformedData::CachedData*>(cache.data(
                    &drawing.Drawing(), GR_DeformedData::DefaultSettings(), converted.getRestingNetwork()));
                Texture texture;
                if (data && data->m_textureObject)
                    texture = Texture{data->m_textureObject, data->m_textureObject->GetName()};
                textures->push_back(texture);
            }
        }
        GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&drawing.Drawing());
        cache.clear();
        return pictures;
    }

    static int Differing(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b)
    {
        EXPECT_EQ(a.size(), b.size());
        int differing = 0;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (std::abs(int(a[i]) - int(b[i])) > 2)
                ++differing;
        return differing;
    }

    static bool Red(std::vector<unsigned char> const& pixels, int x, int y)
    {
        std::size_t const at = (static_cast<std::size_t>(y) * kSize + static_cast<std::size_t>(x)) * 4;
        return pixels[at] > 200 && pixels[at + 1] < 50 && pixels[at + 2] < 50;
    }

    PR_Preferences* m_prefs = nullptr;
    bool m_savedHardware = false;
};
} // namespace

TEST_F(DeformedDrawingGLTest, TheShaderBendsADrawingAsTheProcessorDoes)
{
    ASSERT_TRUE(Manager::CreateOpenGLShaderManager());
    ASSERT_NE(VS_ShaderManager::_pParentInstance, nullptr);
    ASSERT_TRUE(VS_ShaderManager::_pParentInstance->VertexShaderTextureFetchSupport());
    std::vector<unsigned char> const gpu = DrawBentBar();

    VS_ShaderManager* const manager = VS_ShaderManager::_pParentInstance;
    VS_ShaderManager::_pParentInstance = nullptr;
    std::vector<unsigned char> const cpu = DrawBentBar();
    VS_ShaderManager::_pParentInstance = manager;

    ASSERT_EQ(gpu.size(), cpu.size());
    // The bar's far half stands up along x = 24; nothing is left where it lay at rest.
    for (auto const* picture : {&gpu, &cpu})
    {
        EXPECT_TRUE(Red(*picture, 14, 20));
        EXPECT_TRUE(Red(*picture, 24, 32));
        EXPECT_FALSE(Red(*picture, 34, 20));
        EXPECT_FALSE(Red(*picture, 14, 32));
    }
    EXPECT_EQ(Differing(gpu, cpu), 0);
}

TEST_F(DeformedDrawingGLTest, ANewPoseIsWrittenIntoTheBoneTextureTheShaderAlreadyHas)
{
    ASSERT_TRUE(Manager::CreateOpenGLShaderManager());
    ASSERT_NE(VS_ShaderManager::_pParentInstance, nullptr);
    // Bent, then straight, then bent again.
    Deformation straight;
    {
        InfluenceInfo zone;
        zone.m_influenceType = eInfinite;
        Bone const upper = MakeBone(0, 0, 1000, 0);
        straight.addBone(upper, upper, zone, true);
        straight.addBone(MakeBone(1000, 0, 1000, 0), MakeBone(1000, 0, 1000, 0), zone, false);
        straight.finalize();
    }
    std::vector<Deformation> const poses{BentArm(), straight, BentArm()};
    std::vector<Texture> textures;
    std::vector<std::vector<unsigned char>> const gpu = DrawBar(poses, &textures);

    VS_ShaderManager* const manager = VS_ShaderManager::_pParentInstance;
    VS_ShaderManager::_pParentInstance = nullptr;
    std::vector<std::vector<unsigned char>> const cpu = DrawBar(poses);
    VS_ShaderManager::_pParentInstance = manager;

    ASSERT_EQ(textures.size(), 3u);
    ASSERT_NE(textures[0].object, nullptr);
    EXPECT_NE(textures[0].name, 0u);
    for (Texture const& texture : textures)
    {
        EXPECT_EQ(texture.object, textures[0].object);
        EXPECT_EQ(texture.name, textures[0].name);
    }
    // Each pose shows as the processor draws it: the texture was rewritten, not left as first made.
    ASSERT_EQ(gpu.size(), 3u);
    EXPECT_TRUE(Red(gpu[1], 34, 20));
    EXPECT_FALSE(Red(gpu[1], 24, 32));
    EXPECT_TRUE(Red(gpu[2], 24, 32));
    for (std::size_t i = 0; i < gpu.size(); ++i)
        EXPECT_EQ(Differing(gpu[i], cpu[i]), 0) << i;
}
