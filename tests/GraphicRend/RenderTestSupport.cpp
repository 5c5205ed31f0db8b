#include "RenderTestSupport.h"

#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "UT_Rect.h"

#include <cmath>

namespace render_test
{
namespace
{
AS_DopeSheetId const kScene(7);
}

RenderContext::RenderContext(VS_Canvas* canvas, unsigned width, unsigned height, bool rowsFromTop)
    : m_width(width), m_height(height), m_rowsFromTop(rowsFromTop)
{
    m_ops.SetWindowCoord(UT_Rect(0, 0, static_cast<int>(width), static_cast<int>(height)));
    Zoom(1.0f);
    if (canvas)
        Part()->SetVisualCanvas(canvas);
}

void RenderContext::Zoom(float factor)
{
    VS_Matrix projection;
    float const w = static_cast<float>(m_width);
    float const h = static_cast<float>(m_height);
    if (m_rowsFromTop)
    {
        projection.ScaleMatrix(2.0f * factor / w, -2.0f * factor / h, 1.0f);
        projection.Translate(-1.0f, 1.0f, 0.0f);
    }
    else
    {
        projection.ScaleMatrix(2.0f * factor / w, 2.0f * factor / h, 1.0f);
        projection.Translate(-1.0f, -1.0f, 0.0f);
    }
    m_ops.SetProjectionMatrix(projection);
}

Palettes::Palettes()
{
    CM_Palette* const palette = list.CreateNewPalette(UT_String("Test"), UT_String("Day"));
    CM_StyleId const day = palette->GetStyleFromNdx(0);
    auto* red = new CM_Color(day, UT_String("red"), CM_Color::eSolidColor, kRedId, true);
    red->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(255, 0, 0, 255)));
    palette->AddColor(red);
    auto* green = new CM_Color(day, UT_String("green"), CM_Color::eSolidColor, kGreenId, true);
    green->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 255, 0, 255)));
    palette->AddColor(green);
    auto* gradient = new CM_Color(day, UT_String("sky"), CM_Color::eLinearGradient, kGradientId, true);
    gradient->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));
    gradient->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(255, 255, 255, 255)));
    palette->AddColor(gradient);
    auto* glass = new CM_Color(day, UT_String("glass"), CM_Color::eSolidColor, kGlassId, true);
    glass->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 128)));
    palette->AddColor(glass);
    palette->SetCurrentType(0);
    list.AddNewScene(kScene);
}

void Palettes::AttachTo(CGraphicOps& ops)
{
    ops.AttachPalettes(&list, kScene);
}

TestDrawing::TestDrawing() : m_owned(std::make_unique<GR_VectorDrawingObj>()), m_drawing(m_owned.get())
{
    GR_TopologyEngine::Install();
    // The model answers the triangulation's questions about contours.
    GR_VectorModel::Install();
    m_layer = new GR_Layer(m_drawing, GR_Layer::eGenericLayer);
    m_drawing->AppendLayer(m_layer);
}

GR_Layer& TestDrawing::AddLayer()
{
    m_layer = new GR_Layer(m_drawing, GR_Layer::eGenericLayer);
    m_drawing->AppendLayer(m_layer);
    return *m_layer;
}

GR_VectorStroke* TestDrawing::AddStroke(std::initializer_list<GR_Point2d> points, GR_LineStyle const& style)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    return m_layer->InsertStroke(data);
}

void TestDrawing::AddSquare(double x0, double y0, double x1, double y1, GR_LineStyle const& style)
{
    AddStroke({GR_Point2d(x0, y0), GR_Point2d(x1, y0)}, style);
    AddStroke({GR_Point2d(x1, y0), GR_Point2d(x1, y1)}, style);
    AddStroke({GR_Point2d(x1, y1), GR_Point2d(x0, y1)}, style);
    AddStroke({GR_Point2d(x0, y1), GR_Point2d(x0, y0)}, style);
}

void TestDrawing::PaintAll(int colourId)
{
    m_layer->UpdateTopology();
    for (GR_Contour* contour = m_layer->GetContourBegin(); contour;
         contour = m_layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(GR_Color::CreateWith(CM_ColorId_t(colourId)));
}

void TestDrawing::PaintStrokes(int colourId)
{
    UT_SharedPtr<GR_Color> const colour = GR_Color::CreateWith(CM_ColorId_t(colourId));
    for (GR_VectorStroke* stroke : m_layer->GetStrokes())
    {
        stroke->SetColor(GR_StrokeAttributes::StrokeSide(0), colour);
        stroke->SetColor(GR_StrokeAttributes::StrokeSide(1), colour);
    }
    PaintAll(colourId);
}

double TriangleArea(std::vector<VS_Vector> const& v)
{
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) -
                          (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) /
                2.0;
    return area;
}

} // namespace render_test
