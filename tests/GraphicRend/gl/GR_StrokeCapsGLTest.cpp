// A layer's round strokes, recorded with each capsule's body and half circles triangulated apart, fill
// exactly the pixels the same strokes fill drawn at once as one fan per capsule, in a real OpenGL canvas.

#include "GLTestSupport.h"

#include "GR_LayerRenderer.h"
#include "GR_VectorStroke.h"
#include "PR_Preferences.h"
#include "RenderTestSupport.h"
#include "VS_CanvasObjManager.h"
#include "ZVSCanvasGL.h"

#include <cmath>
#include <vector>

using namespace gl_test;
using namespace render_test;

namespace
{

struct Stroke
{
    std::vector<GR_Point2d> points;
    float halfWidth;
};

// Strokes of two and three points in many directions and widths: every circle entry from the thinnest
// capsules (1.3 pixels) up to the 24th, turns either way and straight on, corners off the pixel grid.
std::vector<std::vector<Stroke>> Pictures()
{
    std::vector<std::vector<Stroke>> pictures;
    float const halfWidths[] = {0.7f, 1.1f, 1.6f, 2.4f, 3.3f, 4.9f, 7.5f, 12.0f};
    int k = 0;
    for (float const halfWidth : halfWidths)
        for (int turn = 0; turn < 6; ++turn, ++k)
        {
            double const angle = 0.37 * k + 0.05 * k * k;
            double const length = 9.0 + (k % 5) * 3.3;
            GR_Point2d const a(13.3 + (k % 3) * 0.27, 14.6 + (k % 4) * 0.31);
            GR_Point2d const b(a.x + length * std::cos(angle), a.y + length * std::sin(angle));
            double const bend = (turn - 2.5) * 0.9;
            GR_Point2d const c(b.x + length * std::cos(angle + bend), b.y + length * std::sin(angle + bend));
            // A straight two-point stroke at the lower left, the bent three-point one at the upper right.
            GR_Vector2d const apart(24.0, 26.0);
            pictures.push_back(
                {Stroke{{a, b}, halfWidth}, Stroke{{a + apart, b + apart, c + apart}, halfWidth * 0.8f}});
        }
    return pictures;
}

class StrokeCapsGLTest : public GLTest
{
protected:
    // The picture of the strokes drawn from their layer's recording (layered) or each drawn at once.
    std::vector<unsigned char> Draw(std::vector<Stroke> const& strokes, bool layered)
    {
        RenderContext context(m_canvas.get(), kSize, kSize);
        Palettes palettes;
        palettes.AttachTo(context.Ops());
        TestDrawing drawing;
        std::vector<GR_VectorStroke*> made;
        for (Stroke const& stroke : strokes)
        {
            GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(kRedId), stroke.halfWidth, true);
            GR_VectorStroke* const added =
                stroke.points.size() == 2
                    ? drawing.AddStroke({stroke.points[0], stroke.points[1]}, style)
                    : drawing.AddStroke({stroke.points[0], stroke.points[1], stroke.points[2]}, style);
            made.push_back(added);
        }
        drawing.Layer().UpdateTopology();
        m_canvas->SetBackground(VS_RGBA(0, 0, 0, 255));
        EXPECT_TRUE(m_canvas->BeginDraw(true, true, false));
        GR_LayerRenderer renderer;
        if (layered)
            renderer.DrawVector(context.Ops(), &drawing.Layer());
        else
            for (GR_VectorStroke* const stroke : made)
                renderer.DrawBezierPath(context.Ops(), stroke->GetBezierPath(), stroke->GetLineStyle(), 1.0f);
        std::vector<unsigned char> pixels = ReadPixels();
        m_canvas->EndDraw(false);
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(drawing.Layer().GetCanvasObjId());
        return pixels;
    }
};

int Lit(std::vector<unsigned char> const& pixels)
{
    int lit = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] != 0 ? 1 : 0;
    return lit;
}

} // namespace

TEST_F(StrokeCapsGLTest, ALayersRoundStrokesFillThePixelsOfTheirCapsulesDrawnAsFans)
{
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    bool const stencil = prefs->m_useStencilForPencils;
    // With the stencil level and without: opaque strokes fill the same pixels both ways.
    for (bool const useStencil : {true, false})
    {
        prefs->m_useStencilForPencils = useStencil;
        int picture = 0;
        for (std::vector<Stroke> const& strokes : Pictures())
        {
            SCOPED_TRACE(testing::Message() << "picture " << picture++ << ", stencil " << useStencil);
            std::vector<unsigned char> const layered = Draw(strokes, true);
            std::vector<unsigned char> const fans = Draw(strokes, false);
            // The strokes are there (each a few pixels wide at least), and pixel for pixel the same.
            EXPECT_GT(Lit(fans), 20);
            ASSERT_EQ(layered.size(), fans.size());
            EXPECT_TRUE(layered == fans) << Lit(layered) << " pixels lit against " << Lit(fans);
        }
    }
    prefs->m_useStencilForPencils = stencil;
}
