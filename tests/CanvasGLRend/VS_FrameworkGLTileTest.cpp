// The largest texture tile the OpenGL framework lets the renderer use: fixed in conservative mode, half of
// OpenGL's largest texture otherwise, and the first answer kept for the rest of the run.

#include "GLTestSupport.h"
#include "PR_Preferences.h"
#include "VS_FrameworkGL.h"
#include "ZVSCanvasGL.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <gtest/gtest.h>

namespace
{
// A framework of its own, so each test starts without a kept answer.
class FreshFramework : public VS_FrameworkGL
{
};

class VS_FrameworkGLTileTest : public gl_test::GLTest
{
protected:
    void TearDown() override
    {
        PR_Preferences::GetInstance()->m_conservativeTextureManagement = m_conservative;
        GLTest::TearDown();
    }
    bool const m_conservative = PR_Preferences::GetInstance()->m_conservativeTextureManagement;
};
} // namespace

TEST_F(VS_FrameworkGLTileTest, ConservativeModeUses256WithoutAskingOpenGL)
{
    PR_Preferences::GetInstance()->m_conservativeTextureManagement = true;
    // No context is current: the answer must not need one.
    gl_test::Widget()->doneCurrent();
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    FreshFramework framework;
    EXPECT_EQ(framework.MaximumTileSize(), 256u);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    gl_test::Widget()->makeCurrent();
}

TEST_F(VS_FrameworkGLTileTest, OtherwiseHalfTheLargestTextureAndTheFirstAnswerIsKept)
{
    PR_Preferences::GetInstance()->m_conservativeTextureManagement = false;
    GLint largest = 0;
    gl_test::Gl()->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    FreshFramework framework;
    unsigned const tile = framework.MaximumTileSize();
    EXPECT_EQ(tile, static_cast<unsigned>(largest) / 2);
    PR_Preferences::GetInstance()->m_conservativeTextureManagement = true;
    EXPECT_EQ(framework.MaximumTileSize(), tile);
}
