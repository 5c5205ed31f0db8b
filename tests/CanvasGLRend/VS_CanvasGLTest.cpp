#include "GLTestSupport.h"

#include "VS_GLFunctions.h"
#include "ZVSCanvasGL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>

namespace vs_canvas_gl_test
{

using namespace gl_test;

namespace
{
// Compares colour channels only: what the views show.
::testing::AssertionResult SameColour(VS_RGBA const& actual, VS_RGBA const& expected)
{
    if (actual.r == expected.r && actual.g == expected.g && actual.b == expected.b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << ::testing::PrintToString(actual) << " instead of " << ::testing::PrintToString(expected);
}

GLint Integer(GLenum what)
{
    GLint value = 0;
    Gl()->glGetIntegerv(what, &value);
    return value;
}

int StencilAt(int x, int y)
{
    GLubyte value = 0;
    Gl()->glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
    return value;
}

VS_RGBA const kRed(255, 0, 0, 255);
VS_RGBA const kGreen(0, 255, 0, 255);
VS_RGBA const kBlue(0, 0, 255, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
VS_RGBA const kGrey(10, 20, 30, 0);

class VS_CanvasGLTest : public GLTest
{
protected:
    void BeginPicture(VS_RGBA background = kGrey)
    {
        m_canvas->SetBackground(background);
        m_canvas->SetProjectionMatrix(PixelProjection());
        ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    }
};
} // namespace

TEST_F(VS_CanvasGLTest, BeginDrawClearsOpaqueAndASecondBeginChangesNothing)
{
    BeginPicture(VS_RGBA(10, 20, 30, 0));
    unsigned const counter = m_canvas->GetDrawCounter();
    // The background's alpha byte is not used: the clear is opaque.
    EXPECT_EQ(VS_RGBA(10, 20, 30, 255), Pixel(5, 5));

    m_canvas->SetBackground(kRed);
    EXPECT_FALSE(m_canvas->BeginDraw(true, true, false));
    EXPECT_EQ(counter, m_canvas->GetDrawCounter());
    EXPECT_TRUE(m_canvas->IsDrawing());
    EXPECT_EQ(VS_RGBA(10, 20, 30, 255), Pixel(5, 5));
    m_canvas->EndDraw(false);
    EXPECT_FALSE(m_canvas->IsDrawing());
}

// A picture begun with a clear starts with every stencil bit clear, whatever write mask was left in force (a
// stencil level leaves the mask of its own bits).
TEST_F(VS_CanvasGLTest, BeginDrawClearsEveryStencilBitWhateverWriteMaskWasLeft)
{
    BeginPicture();
    Gl()->glStencilMask(0xFF);
    Gl()->glClearStencil(0xFF);
    Gl()->glClear(GL_STENCIL_BUFFER_BIT);
    Gl()->glClearStencil(0);
    Gl()->glStencilMask(0x01);
    m_canvas->EndDraw(false);
    BeginPicture();
    EXPECT_EQ(0, StencilAt(5, 5));
    EXPECT_EQ(0, StencilAt(60, 60));
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, FrontBufferPictureKeepsWhatWasDrawn)
{
    BeginPicture();
    FillRect(0, 0, 32, 64, kRed);
    m_canvas->EndDraw(true);
    // Without clearing, the next picture draws over the last one.
    ASSERT_TRUE(m_canvas->BeginDraw(false, false, true));
    FillRect(32, 0, 64, 64, kBlue);
    EXPECT_TRUE(SameColour(Pixel(10, 10), kRed));
    EXPECT_TRUE(SameColour(Pixel(50, 10), kBlue));
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, AnAlphaOnlyBlendModeDoesNotHideLaterPictures)
{
    BeginPicture();
    for (auto mode : {VS_CanvasObjBuilder::eCopyAlpha, VS_CanvasObjBuilder::eMultiplyDestinationAlpha})
    {
        m_canvas->SetBlendMode(mode);
        GLboolean mask[4] = {};
        Gl()->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_FALSE(mask[0]);
        EXPECT_TRUE(mask[3]);
    }
    m_canvas->EndDraw(true);

    BeginPicture();
    FillRect(0, 0, 64, 64, kGreen);
    EXPECT_TRUE(SameColour(Pixel(20, 20), kGreen));
    m_canvas->EndDraw(true);
}

// Shapes drawn under the normal blend write the bytes blending them gives, whether their colours are all
// opaque (drawn without the blend) or not, one colour or an array of them, with or without the coverage
// gathered in alpha, and the blend is on again after each.
TEST_F(VS_CanvasGLTest, OpaqueAndTranslucentShapesWriteTheBytesOfTheBlend)
{
    VS_RGBA const translucentBlue(0, 0, 255, 128);
    VS_RGBA const opaqueOrange(250, 140, 20, 255);
    VS_Vector const triangles[6] = {VS_Vector(2, 30, 0), VS_Vector(62, 34, 0), VS_Vector(30, 62, 0),
                                    VS_Vector(40, 2, 0), VS_Vector(60, 50, 0), VS_Vector(10, 20, 0)};
    // The first triangle's colours all opaque, the second's one translucent corner.
    VS_RGBA colours[6] = {kRed, opaqueOrange, kGreen, kWhite, translucentBlue, kRed};
    unsigned long const indices[6] = {0, 1, 2, 3, 4, 5};
    auto const rect = [](float x0, float y0, float x1, float y1, VS_RGBA const& colour)
    {
        Gl()->glColor4ub(colour.r, colour.g, colour.b, colour.a);
        Gl()->glBegin(GL_TRIANGLE_FAN);
        Gl()->glVertex2f(x0, y0);
        Gl()->glVertex2f(x1, y0);
        Gl()->glVertex2f(x1, y1);
        Gl()->glVertex2f(x0, y1);
        Gl()->glEnd();
    };
    for (bool const coverage : {false, true})
    {
        auto const picture = [&](bool throughCanvas)
        {
            BeginPicture(VS_RGBA(90, 100, 110, 255));
            m_canvas->SetTransparency(true);
            m_canvas->SetBlendMode(VS_CanvasObjBuilder::eNormalBlend);
            m_canvas->SetCoverageInAlpha(coverage);
            if (throughCanvas)
            {
                FillRect(4, 4, 40, 40, kRed);
                EXPECT_TRUE(Gl()->glIsEnabled(GL_BLEND));
                FillRect(20, 20, 60, 60, translucentBlue);
                FillRect(30, 0, 50, 24, opaqueOrange);
                m_canvas->SetArrays(const_cast<VS_Vector*>(triangles), colours);
                m_canvas->RenderIndexVertices(23, 6, indices);
                m_canvas->ClearArrays();
                EXPECT_TRUE(Gl()->glIsEnabled(GL_BLEND));
            }
            else
            {
                rect(4, 4, 40, 40, kRed);
                rect(20, 20, 60, 60, translucentBlue);
                rect(30, 0, 50, 24, opaqueOrange);
                Gl()->glBegin(GL_TRIANGLES);
                for (int i = 0; i < 6; ++i)
                {
                    Gl()->glColor4ub(colours[i].r, colours[i].g, colours[i].b, colours[i].a);
                    Gl()->glVertex2f(triangles[i].x, triangles[i].y);
                }
                Gl()->glEnd();
            }
            std::vector<unsigned char> const pixels = ReadPixels();
            m_canvas->SetCoverageInAlpha(false);
            m_canvas->EndDraw(false);
            return pixels;
        };
        std::vector<unsigned char> const blended = picture(false);
        EXPECT_EQ(picture(true), blended) << "coverage in alpha " << coverage;
    }
}

TEST_F(VS_CanvasGLTest, BlendModesWriteTheirChannels)
{
    struct Case
    {
        VS_CanvasObjBuilder::BlendMode mode;
        GLenum source;
        GLenum destination;
        bool colour;
    };
    Case const cases[] = {
        {VS_CanvasObjBuilder::eNormalBlend, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {VS_CanvasObjBuilder::eCopyAlpha, GL_ONE, GL_ZERO, false},
        {VS_CanvasObjBuilder::eDestinationAlphaBlend, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, true},
        {VS_CanvasObjBuilder::eMultiplyDestinationAlpha, GL_DST_ALPHA, GL_ZERO, false}};
    BeginPicture();
    for (Case const& c : cases)
    {
        m_canvas->SetBlendMode(c.mode);
        EXPECT_EQ(GLint(c.source), Integer(GL_BLEND_SRC_RGB)) << c.mode;
        EXPECT_EQ(GLint(c.destination), Integer(GL_BLEND_DST_RGB)) << c.mode;
        GLboolean mask[4] = {};
        Gl()->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(c.colour, bool(mask[0])) << c.mode;
        EXPECT_EQ(!c.colour, bool(mask[3])) << c.mode;
    }
    m_canvas->EndDraw(false);
    // Recorded only while not drawing; the next picture starts with source-alpha blending.
    m_canvas->SetBlendMode(VS_CanvasObjBuilder::eCopyAlpha);
    BeginPicture();
    EXPECT_EQ(GLint(GL_SRC_ALPHA), Integer(GL_BLEND_SRC_RGB));
    EXPECT_EQ(VS_CanvasObjBuilder::eCopyAlpha, m_canvas->GetBlendModeValue());
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, NestedStencilLevelsUseOneBitEachAndClearTheLatest)
{
    BeginPicture();
    // Level 0 holds the left half, level 1 the top half within it, level 2 everything within both.
    m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    FillRect(0, 0, 32, 64, kRed);
    m_canvas->EndStencil();
    m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    FillRect(0, 32, 64, 64, kRed);
    m_canvas->EndStencil();
    m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
    FillRect(0, 0, 64, 64, kRed);
    m_canvas->EndStencil();
    // Invisible levels drew no colour.
    EXPECT_TRUE(SameColour(Pixel(10, 50), kGrey));
    EXPECT_EQ(7, StencilAt(10, 50));
    EXPECT_EQ(1, StencilAt(10, 10));
    EXPECT_EQ(0, StencilAt(50, 50));
    EXPECT_EQ(7, m_canvas->GetStencilFunctionMask());

    m_canvas->ClearStencil();
    EXPECT_EQ(2u, m_canvas->GetStencilModeStack().size());
    EXPECT_EQ(3, Integer(GL_STENCIL_VALUE_MASK));
    FillRect(0, 0, 64, 64, kBlue);
    EXPECT_TRUE(SameColour(Pixel(10, 50), kBlue));
    EXPECT_TRUE(SameColour(Pixel(10, 10), kGrey));

    m_canvas->ClearStencil();
    FillRect(0, 0, 64, 64, kGreen);
    EXPECT_TRUE(SameColour(Pixel(10, 10), kGreen));
    EXPECT_TRUE(SameColour(Pixel(50, 10), kGrey));

    m_canvas->ClearStencil();
    EXPECT_EQ(VS_Canvas::eStencilNone, m_canvas->GetCurrentStencilMode());
    EXPECT_FALSE(Gl()->glIsEnabled(GL_STENCIL_TEST));
    FillRect(0, 0, 64, 64, kWhite);
    EXPECT_TRUE(SameColour(Pixel(50, 10), kWhite));
    m_canvas->EndDraw(false);
}

// The first stencil level clears every stencil bit, and depth with it (written directly then) while nothing
// could have written depth since it was cleared; depth drawn before the level, with the depth test on, stays.
TEST_F(VS_CanvasGLTest, AStencilLevelsClearKeepsTheDepthDrawnBeforeIt)
{
    auto const depthAt = [](int x, int y)
    {
        GLfloat value = -1.0F;
        Gl()->glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
        return value;
    };
    for (bool const depthDrawn : {false, true})
    {
        BeginPicture();
        // Stencil bits left where the level's clear must take them away.
        Gl()->glStencilMask(0xFF);
        Gl()->glClearStencil(0x5A);
        Gl()->glClear(GL_STENCIL_BUFFER_BIT);
        Gl()->glClearStencil(0);
        if (depthDrawn)
        {
            m_canvas->SetDepthMode(true, true);
            FillRect(0, 0, 32, 64, kRed);
            m_canvas->SetDepthMode(false, true);
        }
        float const drawnDepth = depthAt(10, 10);
        EXPECT_EQ(depthAt(50, 10), 1.0F);
        EXPECT_NEAR(drawnDepth, depthDrawn ? 0.5F : 1.0F, 1e-6) << depthDrawn;
        m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
        EXPECT_EQ(0, StencilAt(10, 10)) << depthDrawn;
        EXPECT_EQ(0, StencilAt(50, 50)) << depthDrawn;
        EXPECT_EQ(depthAt(10, 10), drawnDepth) << "the level's clear keeps depth, drawn " << depthDrawn;
        EXPECT_EQ(depthAt(50, 10), 1.0F) << depthDrawn;
        FillRect(40, 0, 64, 64, kBlue);
        m_canvas->EndStencil();
        EXPECT_EQ(1, StencilAt(50, 50)) << depthDrawn;
        EXPECT_EQ(0, StencilAt(10, 10)) << depthDrawn;
        m_canvas->ClearStencil();
        m_canvas->EndDraw(false);
    }
}

// Levels opened one after another while a picture is drawn take stencil bits no level wrote since the buffer
// was cleared, so that the buffer is cleared once for several of them; the picture is the one a clear at
// every level gives. Levels that overlap, each blending its overlapping shapes once, with a level nested in
// some of them: a bit reused uncleared would keep a later level from painting where an earlier one did. A
// new picture, or a scissor box other than the one of the last clear, clears again.
TEST_F(VS_CanvasGLTest, LevelsInARowShareOneClearOfTheStencilAndDrawTheSamePicture)
{
    constexpr int kLevels = 11;
    auto const picture = [&](bool clearEachLevel)
    {
        BeginPicture(VS_RGBA(0, 0, 0, 255));
        unsigned const before = m_canvas->GetStencilClears();
        for (int level = 0; level < kLevels; ++level)
        {
            // The same whole-view scissor box switched on and off between levels draws the same pixels and
            // makes each level clear the stencil again.
            if (clearEachLevel && level % 2 == 1)
            {
                Gl()->glEnable(GL_SCISSOR_TEST);
                Gl()->glScissor(0, 0, kSize, kSize);
            }
            else
                Gl()->glDisable(GL_SCISSOR_TEST);
            float const x = float(level * 3);
            VS_RGBA const colour(static_cast<unsigned char>(40 + 20 * level), 90,
                                 static_cast<unsigned char>(200 - 15 * level), 100);
            m_canvas->BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
            FillRect(x, 0, x + 30, 40, colour);
            FillRect(x + 10, 10, x + 40, 64, colour);
            if (level % 3 == 1)
            {
                // A clipping mask within the level: only its left part takes the last shape.
                m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
                FillRect(0, 0, x + 20, 64, colour);
                m_canvas->EndStencil();
                FillRect(x, 20, x + 40, 50, VS_RGBA(250, 250, 0, 120));
                m_canvas->ClearStencil();
            }
            m_canvas->EndStencil();
            m_canvas->ClearStencil();
        }
        Gl()->glDisable(GL_SCISSOR_TEST);
        std::vector<unsigned char> pixels = ReadPixels();
        m_canvas->EndDraw(false);
        return std::make_pair(pixels, m_canvas->GetStencilClears() - before);
    };
    auto const [each, eachClears] = picture(true);
    auto const [shared, sharedClears] = picture(false);
    // A nested level finds the bit above its level's cleared with it.
    EXPECT_EQ(eachClears, unsigned(kLevels));
    // The outermost levels take the lowest of five bits (four left free above each) that no level wrote, the
    // nested ones the bit above theirs: eleven levels and four nested in them, three clears.
    EXPECT_EQ(sharedClears, 3u);
    EXPECT_EQ(shared, each);
    // What the levels painted reaches every level's area.
    EXPECT_GT(Pixel(60, 60).r, 0);
    EXPECT_GT(Pixel(2, 2).r, 0);

    // Each picture starts again with a clear at its first level.
    auto const [again, againClears] = picture(false);
    EXPECT_EQ(againClears, 3u);
    EXPECT_EQ(again, each);
}

// A layer apart holds what is drawn into it with depth and stencil of its own, and laid over a picture it
// gives the pixels drawing the same things there directly gives, byte for byte, picture after picture. A
// layer covering a pixel only in part (a translucent shape) would not: it is refused, and the caller draws.
TEST_F(VS_CanvasGLTest, ALayerApartLaidOverAPictureIsThatPictureDrawnDirectly)
{
    m_canvas->SetTransparency(true);
    auto const under = [&](int shift)
    {
        FillRect(float(shift), 4, float(shift + 30), 40, kRed);
        FillRect(float(shift + 20), 30, float(shift + 50), 60, kBlue);
    };
    auto const over = [&]
    {
        FillRect(10, 10, 40, 20, kGreen);
        // A stencil level among them, as a drawing's layer of thick lines opens one.
        m_canvas->BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
        FillRect(30, 15, 60, 50, VS_RGBA(200, 100, 50, 255));
        FillRect(35, 25, 62, 45, VS_RGBA(200, 100, 50, 255));
        m_canvas->EndStencil();
        m_canvas->ClearStencil();
    };
    auto const direct = [&](int shift)
    {
        BeginPicture(VS_RGBA(20, 40, 60, 255));
        under(shift);
        over();
        std::vector<unsigned char> const pixels = ReadPixels();
        m_canvas->EndDraw(false);
        return pixels;
    };

    BeginPicture(VS_RGBA(20, 40, 60, 255));
    under(0);
    ASSERT_TRUE(m_canvas->BeginLayerApart());
    over();
    ASSERT_TRUE(m_canvas->EndLayerApart());
    ASSERT_TRUE(m_canvas->ComposeLayerApart());
    std::vector<unsigned char> const made = ReadPixels();
    m_canvas->EndDraw(false);
    EXPECT_EQ(m_canvas->LayerApartBytes(), 8u * kSize * kSize);
    EXPECT_TRUE(made == direct(0)) << "the picture the layer was made in";

    // Later pictures draw what lies under it anew and lay the same layer over.
    for (int shift : {6, 17})
    {
        BeginPicture(VS_RGBA(20, 40, 60, 255));
        under(shift);
        ASSERT_TRUE(m_canvas->ComposeLayerApart());
        std::vector<unsigned char> const laid = ReadPixels();
        m_canvas->EndDraw(false);
        EXPECT_TRUE(laid == direct(shift)) << "shifted by " << shift;
    }
    EXPECT_TRUE(SameColour(Pixel(15, 15), kGreen));

    // A translucent shape covers its pixels in part: that layer is refused and not laid.
    BeginPicture(VS_RGBA(20, 40, 60, 255));
    ASSERT_TRUE(m_canvas->BeginLayerApart());
    FillRect(10, 10, 40, 20, VS_RGBA(0, 255, 0, 100));
    EXPECT_FALSE(m_canvas->EndLayerApart());
    EXPECT_FALSE(m_canvas->ComposeLayerApart());
    m_canvas->EndDraw(false);
    m_canvas->DropLayerApart();
    EXPECT_EQ(m_canvas->LayerApartBytes(), 0u);
}

// A stencil level keeps the colour buffer's state as it opens and puts it back as it goes, whatever the
// drawing in it changed, without OpenGL's attribute stack: the driver keeps a block of megabytes for each
// depth of that stack.
TEST_F(VS_CanvasGLTest, AStencilLevelPutsTheColourBufferStateBackWithoutTheAttributeStack)
{
    BeginPicture();
    QOpenGLFunctions_2_1* const gl = Gl();
    // Values other than the defaults and than what the level sets.
    gl->glEnable(GL_ALPHA_TEST);
    gl->glAlphaFunc(GL_GREATER, 0.25F);
    gl->glEnable(GL_BLEND);
    gl->glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_DST_ALPHA, GL_SRC_COLOR);
    gl->glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
    gl->glBlendColor(0.5F, 0.25F, 0.125F, 1.0F);
    gl->glDisable(GL_DITHER);
    gl->glEnable(GL_COLOR_LOGIC_OP);
    gl->glLogicOp(GL_XOR);
    gl->glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    gl->glClearColor(0.75F, 0.5F, 0.25F, 0.0F);
    gl->glClearStencil(3);
    struct Case
    {
        char const* name;
        GLenum what;
    };
    std::vector<Case> const cases = {{"alpha test function", GL_ALPHA_TEST_FUNC},
                                     {"source colour", GL_BLEND_SRC_RGB},
                                     {"destination colour", GL_BLEND_DST_RGB},
                                     {"source alpha", GL_BLEND_SRC_ALPHA},
                                     {"destination alpha", GL_BLEND_DST_ALPHA},
                                     {"colour equation", GL_BLEND_EQUATION_RGB},
                                     {"alpha equation", GL_BLEND_EQUATION_ALPHA},
                                     {"logic operation", GL_LOGIC_OP_MODE},
                                     {"draw buffer", GL_DRAW_BUFFER},
                                     {"stencil clear value", GL_STENCIL_CLEAR_VALUE}};
    auto const integers = [&]
    {
        std::vector<GLint> values;
        for (Case const& c : cases)
            values.push_back(Integer(c.what));
        return values;
    };
    auto const floats = [&]
    {
        std::vector<GLfloat> values(9);
        gl->glGetFloatv(GL_ALPHA_TEST_REF, &values[0]);
        gl->glGetFloatv(GL_BLEND_COLOR, &values[1]);
        gl->glGetFloatv(GL_COLOR_CLEAR_VALUE, &values[5]);
        return values;
    };
    auto const switches = [&]
    {
        GLboolean mask[4] = {};
        gl->glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        return std::vector<bool>{bool(gl->glIsEnabled(GL_ALPHA_TEST)),
                                 bool(gl->glIsEnabled(GL_BLEND)),
                                 bool(gl->glIsEnabled(GL_DITHER)),
                                 bool(gl->glIsEnabled(GL_COLOR_LOGIC_OP)),
                                 bool(mask[0]),
                                 bool(mask[1]),
                                 bool(mask[2]),
                                 bool(mask[3])};
    };
    std::vector<GLint> const integersBefore = integers();
    std::vector<GLfloat> const floatsBefore = floats();
    std::vector<bool> const switchesBefore = switches();

    for (bool const invisible : {true, false})
    {
        m_canvas->BeginStencil(invisible, nullptr, VS_Vector(), VS_Vector());
        m_canvas->BeginStencil(true, nullptr, VS_Vector(), VS_Vector());
        EXPECT_EQ(0, Integer(GL_ATTRIB_STACK_DEPTH)) << "two levels open";
        gl->glDisable(GL_ALPHA_TEST);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glBlendEquation(GL_FUNC_ADD);
        gl->glBlendColor(0.0F, 0.0F, 0.0F, 0.0F);
        gl->glLogicOp(GL_COPY);
        gl->glClearColor(0.0F, 0.0F, 0.0F, 1.0F);
        m_canvas->EndStencil();
        m_canvas->ClearStencil();
        m_canvas->EndStencil();
        m_canvas->ClearStencil();
        std::vector<GLint> const after = integers();
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(integersBefore[i], after[i])
                << cases[i].name << (invisible ? ", invisible" : ", visible");
        EXPECT_EQ(floatsBefore, floats()) << (invisible ? "invisible" : "visible");
        EXPECT_EQ(switchesBefore, switches()) << (invisible ? "invisible" : "visible");
    }
    // The tests after this one share the context: its defaults come back.
    gl->glDisable(GL_ALPHA_TEST);
    gl->glAlphaFunc(GL_ALWAYS, 0.0F);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glBlendEquation(GL_FUNC_ADD);
    gl->glBlendColor(0.0F, 0.0F, 0.0F, 0.0F);
    gl->glEnable(GL_DITHER);
    gl->glDisable(GL_COLOR_LOGIC_OP);
    gl->glLogicOp(GL_COPY);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl->glClearColor(0.0F, 0.0F, 0.0F, 0.0F);
    gl->glClearStencil(0);
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, AVisibleLevelPaintsOverlappingShapesOnce)
{
    BeginPicture(VS_RGBA(0, 0, 0, 255));
    m_canvas->BeginStencil(false, nullptr, VS_Vector(), VS_Vector());
    VS_RGBA const halfRed(255, 0, 0, 128);
    FillRect(0, 0, 40, 64, halfRed);
    FillRect(20, 0, 64, 64, halfRed);
    m_canvas->EndStencil();
    m_canvas->ClearStencil();
    // Where the two overlap, the colour blends once, as where only one lies.
    EXPECT_EQ(Pixel(10, 10).r, Pixel(30, 10).r);
    EXPECT_NEAR(128, Pixel(30, 10).r, 1);
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, TheOverlayCopyLastsUntilTheRectangleChanges)
{
    BeginPicture();
    EXPECT_FALSE(m_canvas->RestoreOverlay());
    FillRect(0, 0, 64, 64, kRed);
    m_canvas->CopyOverlay();
    FillRect(0, 0, 64, 64, kBlue);
    EXPECT_TRUE(m_canvas->RestoreOverlay());
    EXPECT_TRUE(SameColour(Pixel(0, 0), kRed));
    EXPECT_TRUE(SameColour(Pixel(63, 63), kRed));
    m_canvas->EndDraw(false);

    m_canvas->SetWindowPos(0, 0, kSize, kSize);
    EXPECT_FALSE(m_canvas->OverlayCopy().empty());
    m_canvas->SetWindowPos(0, 0, kSize, kSize - 1);
    EXPECT_TRUE(m_canvas->OverlayCopy().empty());
    EXPECT_FALSE(m_canvas->RestoreOverlay());
}

TEST_F(VS_CanvasGLTest, PointsBeyondTheColoursTakeTheFirstColour)
{
    BeginPicture();
    m_canvas->SetPointSize(1.0f);
    Gl()->glDisable(GL_POINT_SMOOTH);
    VS_Vector points[5];
    for (int i = 0; i < 5; ++i)
        points[i] = VS_Vector(4.5f + 8.0f * i, 4.5f, 0.0f);
    VS_RGBA const colours[2] = {kRed, kGreen};
    m_canvas->Points(5, 2, points, colours);
    VS_RGBA const expected[5] = {kRed, kGreen, kRed, kRed, kRed};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameColour(Pixel(4 + 8 * i, 4), expected[i])) << "point " << i;
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, LogicOperationsAndPolygonModes)
{
    BeginPicture();
    m_canvas->SetLogicOp(VS_Canvas::eLogicOpXor);
    EXPECT_TRUE(Gl()->glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_EQ(GLint(GL_XOR), Integer(GL_LOGIC_OP_MODE));
    // 16 switches logic operations on and keeps the function; 1 switches them off and selects copy.
    m_canvas->SetLogicOp(static_cast<VS_Canvas::LogicOp>(16));
    EXPECT_TRUE(Gl()->glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_EQ(GLint(GL_XOR), Integer(GL_LOGIC_OP_MODE));
    m_canvas->SetLogicOp(VS_Canvas::eLogicOpOff);
    EXPECT_FALSE(Gl()->glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_EQ(GLint(GL_COPY), Integer(GL_LOGIC_OP_MODE));

    EXPECT_EQ(VS_Canvas::ePolygonFill, m_canvas->setPolygonMode(VS_Canvas::ePolygonLines));
    EXPECT_EQ(VS_Canvas::ePolygonLines, m_canvas->setPolygonMode(VS_Canvas::ePolygonLines));
    GLint modes[2] = {};
    Gl()->glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GLint(GL_LINE), modes[0]);
    EXPECT_EQ(VS_Canvas::ePolygonLines, m_canvas->setPolygonMode(VS_Canvas::ePolygonFill));
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, DepthTestReadsBackTheFunctionInForce)
{
    m_canvas->SetDepthTest(VS_CanvasObjBuilder::eGreater);
    BeginPicture();
    EXPECT_EQ(GLint(GL_GREATER), Integer(GL_DEPTH_FUNC));
    Gl()->glDepthFunc(GL_NEVER);
    EXPECT_EQ(VS_CanvasObjBuilder::eNever, m_canvas->GetDepthTest());
    m_canvas->SetDepthMode(false, false);
    EXPECT_EQ(GLint(GL_ALWAYS), Integer(GL_DEPTH_FUNC));
    m_canvas->EndDraw(false);
}

TEST_F(VS_CanvasGLTest, TexturesReportTheirOwnSize)
{
    std::vector<unsigned char> const texels(16 * 8 * 4, 200);
    using C = VS_Canvas;
    std::unique_ptr<VS_CanvasTextureObj> small(
        m_canvas->CreateTexture(C::TargetTexture::eTexture2D, 0, C::FormatTexture::eRGBA, 16, 8, 0,
                                C::FormatTexture::eRGBA, C::TypeTexture::eUnsignedByte, texels.data(),
                                C::FilterTexture::eNearest, C::FilterTexture::eNearest));
    std::unique_ptr<VS_CanvasTextureObj> large(m_canvas->CreateTexture(
        C::TargetTexture::eTexture2D, 0, C::FormatTexture::eRGB, 32, 32, 0, C::FormatTexture::eRGB,
        C::TypeTexture::eUnsignedByte, nullptr, C::FilterTexture::eNearest, C::FilterTexture::eNearest));
    ASSERT_TRUE(small && large);
    EXPECT_EQ(16 * 8 * 4, small->size());
    EXPECT_EQ(32 * 32 * 3, large->size());
    // The RGBA format enumeration reaches OpenGL as RGBA.
    auto const* gl = static_cast<VS_CanvasTextureObjGL const*>(small.get());
    Gl()->glBindTexture(GL_TEXTURE_2D, gl->GetName());
    GLint format = 0;
    Gl()->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    Gl()->glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << format;
}

TEST_F(VS_CanvasGLTest, ATextureDeletedWithNoContextCurrentIsDeleted)
{
    using C = VS_Canvas;
    std::unique_ptr<VS_CanvasTextureObj> texture(m_canvas->CreateTexture(
        C::TargetTexture::eTexture2D, 0, C::FormatTexture::eRGB, 4, 4, 0, C::FormatTexture::eRGB,
        C::TypeTexture::eUnsignedByte, nullptr, C::FilterTexture::eNearest, C::FilterTexture::eNearest));
    unsigned const name = static_cast<VS_CanvasTextureObjGL*>(texture.get())->GetName();
    ASSERT_TRUE(Gl()->glIsTexture(name));
    Widget()->doneCurrent();
    ASSERT_EQ(nullptr, QOpenGLContext::currentContext());
    // As when the memory cache evicts a shader outside painting.
    texture.reset();
    EXPECT_EQ(0u, VS_GLPendingTextureCount());
    Widget()->makeCurrent();
    EXPECT_FALSE(Gl()->glIsTexture(name));
}

TEST_F(VS_CanvasGLTest, EndDrawTellsWhetherTheBackBufferIsTheFront)
{
    struct Case
    {
        bool backBuffer;
        bool swap;
        bool backEqFront;
    };
    Case const cases[] = {
        {false, true, true}, {true, false, false}, {true, true, true}, {false, false, true}};
    for (Case const& c : cases)
    {
        ASSERT_TRUE(m_canvas->BeginDraw(c.backBuffer, true, false));
        EXPECT_EQ(m_canvas.get(), VS_CanvasGL::m_pCurrentCanvas);
        m_canvas->EndDraw(c.swap);
        EXPECT_EQ(c.backEqFront, m_canvas->IsBackEqFront()) << c.backBuffer << c.swap;
        EXPECT_EQ(nullptr, VS_CanvasGL::m_pCurrentCanvas);
    }
    EXPECT_TRUE(m_canvas->IsWindowCanvas());
    EXPECT_FALSE(m_canvas->Create(10, 10, 32));
}

// A view that draws its picture from its paint handler is painted once per request: the picture's own swap
// does not ask for another paint (which would repaint the view without end and starve the program). A
// picture drawn outside painting still asks for the paint that shows it.
TEST_F(VS_CanvasGLTest, APictureDrawnByThePaintAsksForNoFurtherPaint)
{
    ZVSCanvasGL& widget = *Widget();
    int paints = 0;
    widget.SetPaintHandler(
        [this, &paints]
        {
            ++paints;
            if (m_canvas->BeginDraw(true, true, false))
                m_canvas->EndDraw(true);
        });
    // Runs the events until the paint asked for has come (a loaded machine may be slow to bring it), then
    // for a while longer, so that a further paint the first one wrongly asked for would show as well.
    auto const settle = [&paints](int atLeast)
    {
        QElapsedTimer timer;
        timer.start();
        while (paints < atLeast && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        timer.restart();
        while (timer.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    widget.update();
    settle(1);
    EXPECT_FALSE(widget.IsPainting());
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, 2);

    int const before = paints;
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    m_canvas->EndDraw(true);
    settle(before + 1);
    EXPECT_GE(paints, before + 1);
    EXPECT_LE(paints, before + 2);
    widget.SetPaintHandler(nullptr);
}

TEST_F(VS_CanvasGLTest, ACanvasWithoutItsWidgetDoesNotDraw)
{
    VS_CanvasGLQt unbound;
    EXPECT_FALSE(unbound.BeginDraw(true, true, false));
    EXPECT_FALSE(unbound.IsDrawing());
}

} // namespace vs_canvas_gl_test
