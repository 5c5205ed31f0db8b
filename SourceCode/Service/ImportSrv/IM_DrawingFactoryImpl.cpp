#include "IM_DrawingFactoryImpl.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CM_BaseColorObj.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_Matrix2x3.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "IM_FrameworkImpl.h"
#include "UT_Progress.h"
#include "UT_ProgressLogger.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace
{

// The palette list's built-in colours: the eraser and the default colour.
constexpr int kEraserColour = 1;
constexpr int kDefaultColour = 2;
constexpr GR_DrawingAccess::FillType kImportFill = static_cast<GR_DrawingAccess::FillType>(1);

GR_StrokeData::StrokeSide SideOf(SDK_DrawingFactory::StrokeSide side)
{
    return side == SDK_DrawingFactory::eSide1 ? GR_StrokeData::SecondSide : GR_StrokeData::FirstSide;
}

GR_Layer* LayerOf(SDK_LayerID* layer)
{
    return reinterpret_cast<GR_Layer*>(layer);
}

GR_VectorStroke* StrokeOf(SDK_StrokeID* stroke)
{
    return reinterpret_cast<GR_VectorStroke*>(stroke);
}

SDK_StrokeID* HandleOf(GR_VectorStroke* stroke)
{
    return reinterpret_cast<SDK_StrokeID*>(stroke);
}

CM_BaseColorObj const* ColourOf(void const* handle)
{
    return static_cast<CM_BaseColorObj const*>(handle);
}

GR_Matrix2x3 MatrixOf(SDK_Matrix2x3 const& matrix)
{
    GR_Matrix2x3 result;
    result.m00 = matrix.m[0];
    result.m01 = matrix.m[1];
    result.m10 = matrix.m[2];
    result.m11 = matrix.m[3];
    result.tx = matrix.m[4];
    result.ty = matrix.m[5];
    return result;
}

UT_String NameOf(char16_t const* name)
{
    return name ? UT_String(QString::fromUtf16(name)) : UT_String();
}

} // namespace

IM_DrawingFactoryImpl::IM_DrawingFactoryImpl(bool multiLayer, UT_Progress* progress)
    : m_ops(std::make_unique<CGraphicOps>()), m_access(m_ops.get()), m_progress(progress),
      m_multiLayer(multiLayer)
{
}

IM_DrawingFactoryImpl::~IM_DrawingFactoryImpl()
{
    m_access.SetCurrentDrawing(nullptr);
    for (PageList& page : m_pages)
        for (auto& entry : page)
            delete entry.second;
    m_pages.clear();
    m_drawing.reset();
    m_shaders.clear();
}

void IM_DrawingFactoryImpl::AttachPalettes()
{
    CAnimationSetObj* project = IM_FrameworkImpl::GetInstance()->GetCurrentProject();
    if (!project)
        return;
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    m_ops->AttachPalettes(project->GetCurrentPaletteList(),
                          scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
}

void IM_DrawingFactoryImpl::NewDrawing()
{
    m_access.SetCurrentDrawing(nullptr);
    AttachPalettes();
    m_drawing = std::make_unique<GR_VectorDrawingObj>();
    m_access.SetCurrentDrawing(m_drawing.get());
}

void IM_DrawingFactoryImpl::BeginDrawing()
{
    ++m_pageCount;
    m_pages.emplace_back();
    NewDrawing();
}

void IM_DrawingFactoryImpl::BeginLayer()
{
    if (m_multiLayer)
        NewDrawing();
}

void IM_DrawingFactoryImpl::End(char16_t const* name, bool wholeDrawing)
{
    m_access.SetCurrentDrawing(nullptr);
    std::unique_ptr<GR_VectorDrawingObj> drawing = std::move(m_drawing);
    // A drawing without any layer, or ended before any page began, is dropped.
    if (drawing && drawing->GetBottomLayerNode() && !m_pages.empty())
        m_pages.back().emplace_back(SLayerInfo{NameOf(name), wholeDrawing}, drawing.release());
}

void IM_DrawingFactoryImpl::EndDrawing(char16_t const* name)
{
    End(name, true);
}

void IM_DrawingFactoryImpl::EndLayer(char16_t const* name)
{
    if (m_multiLayer)
        End(name, false);
}

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, SDK_ColorID const* color)
{
    CM_BaseColorObj const* colour = ColourOf(color);
    m_strokeData.SetColor(SideOf(side),
                          colour ? GR_Color::CreateWith(colour->GetColorId()) : UT_SharedPtr<GR_Color>());
}

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, SDK_GradientID const* gradient,
                                            SDK_Matrix2x3 const& matrix)
{
    CM_BaseColorObj const* colour = ColourOf(gradient);
    m_strokeData.SetColor(SideOf(side), colour ? GR_Color::CreateWith(colour->GetColorId(), MatrixOf(matrix))
                                               : UT_SharedPtr<GR_Color>());
}

void IM_DrawingFactoryImpl::SetCurrentColor(StrokeSide side, SDK_TextureID const* texture,
                                            SDK_Matrix2x3 const& matrix)
{
    CM_BaseColorObj const* colour = ColourOf(texture);
    m_strokeData.SetColor(SideOf(side), colour ? GR_Color::CreateWith(colour->GetColorId(), MatrixOf(matrix))
                                               : UT_SharedPtr<GR_Color>());
}

void IM_DrawingFactoryImpl::SetCurrentStrokeStyle(StrokeStyle style)
{
    if (style < eStyle0 || style > eStyle4)
        return;
    GR_LineStyle line = m_strokeData.GetLineStyle();
    line.SetLineType(static_cast<GR_LineStyle::LineType>(style));
    m_strokeData.SetLineStyle(line);
}

void IM_DrawingFactoryImpl::SetCurrentStrokeColor(SDK_ColorID const* color)
{
    GR_LineStyle line = m_strokeData.GetLineStyle();
    CM_BaseColorObj const* colour = ColourOf(color);
    line.SetColorID(colour ? colour->GetColorId() : CM_ColorId_t(-1));
    m_strokeData.SetLineStyle(line);
}

void IM_DrawingFactoryImpl::SetCurrentStrokeWidth(float width)
{
    GR_LineStyle line = m_strokeData.GetLineStyle();
    line.SetThickness(width);
    m_strokeData.SetLineStyle(line);
}

SDK_StrokeID* IM_DrawingFactoryImpl::AddStroke(SDK_LayerID* layer, int anchorCount, int const* anchors,
                                               SDK_Point* points)
{
    if (anchorCount < 2 || !anchors || !points || !layer || !m_drawing)
        return nullptr;
    GR_BezierPath2d& path = m_strokeData.GetPath();
    path.Clear();
    for (int i = 0; i + 1 < anchorCount; ++i)
        for (int k = anchors[i]; k < anchors[i + 1]; ++k)
            path.Append(GR_Point2d(points[k].x, points[k].y), k == anchors[i]);
    SDK_Point const& last = points[anchors[anchorCount - 1]];
    path.Append(GR_Point2d(last.x, last.y), true);
    return HandleOf(m_access.Insert(m_strokeData, LayerOf(layer)));
}

SDK_StrokeID* IM_DrawingFactoryImpl::copyStroke(SDK_LayerID* layer, SDK_StrokeID* stroke)
{
    if (!layer || !stroke || !m_drawing)
        return nullptr;
    return HandleOf(m_access.Copy(StrokeOf(stroke), LayerOf(layer)));
}

int IM_DrawingFactoryImpl::getLayerType(SDK_LayerID* layer)
{
    return layer ? static_cast<int>(LayerOf(layer)->GetLayerType()) : 0;
}

void IM_DrawingFactoryImpl::beginOperations()
{
    if (m_drawing)
        m_access.BeginOperations(kImportFill);
}

SDK_LayerID* IM_DrawingFactoryImpl::createLayerAbove(int type)
{
    if (!m_drawing)
        return nullptr;
    // A type the program does not know would make the saved drawing unreadable (its reader refuses such a
    // layer): a plug-in's own type becomes the generic one.
    GR_Layer::LayerType const known =
        GR_Layer::IsKnownType(type) ? static_cast<GR_Layer::LayerType>(type) : GR_Layer::eGenericLayer;
    return reinterpret_cast<SDK_LayerID*>(m_access.CreateLayerAbove(known, nullptr));
}

void IM_DrawingFactoryImpl::endOperations()
{
    if (m_drawing)
        m_access.EndOperations(true);
}

SDK_LayerID* IM_DrawingFactoryImpl::getDrawingLayer(int index)
{
    return m_drawing ? reinterpret_cast<SDK_LayerID*>(m_drawing->GetLayerAt(index)) : nullptr;
}

int IM_DrawingFactoryImpl::getNumLayer()
{
    return m_drawing ? m_drawing->GetLayerCount() : 0;
}

SDK_StrokeID* IM_DrawingFactoryImpl::getFirstStroke(SDK_LayerID* layer)
{
    if (!layer || LayerOf(layer)->GetStrokes().empty())
        return nullptr;
    return HandleOf(LayerOf(layer)->GetStrokes().front());
}

SDK_StrokeID* IM_DrawingFactoryImpl::getNextStroke(SDK_LayerID* layer, SDK_StrokeID* stroke)
{
    if (!layer || !stroke)
        return nullptr;
    GR_Layer::StrokeList const& strokes = LayerOf(layer)->GetStrokes();
    auto at = std::find(strokes.begin(), strokes.end(), StrokeOf(stroke));
    if (at == strokes.end() || std::next(at) == strokes.end())
        return nullptr;
    return HandleOf(*std::next(at));
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(SDK_ColorID const* color)
{
    return createShaderWith(ColourOf(color), GR_Matrix2x3());
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(SDK_GradientID const* gradient,
                                                      SDK_Matrix2x3 const& matrix)
{
    return createShaderWith(ColourOf(gradient), MatrixOf(matrix));
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(SDK_TextureID const* texture,
                                                      SDK_Matrix2x3 const& matrix)
{
    return createShaderWith(ColourOf(texture), MatrixOf(matrix));
}

SDK_ShaderID* IM_DrawingFactoryImpl::createShaderWith(CM_BaseColorObj const* color,
                                                      GR_Matrix2x3 const& matrix)
{
    if (!color)
        return nullptr;
    return Keep(GR_Color::CreateWith(color->GetColorId(), matrix));
}

SDK_ShaderID* IM_DrawingFactoryImpl::Keep(UT_SharedPtr<GR_Color> const& shader)
{
    m_shaders.push_back(shader);
    return reinterpret_cast<SDK_ShaderID*>(shader.get());
}

SDK_ShaderID* IM_DrawingFactoryImpl::BuiltInShader(int colourId)
{
    return Keep(GR_Color::CreateWith(CM_ColorId_t(colourId)));
}

SDK_ShaderID* IM_DrawingFactoryImpl::createEraser()
{
    return BuiltInShader(kEraserColour);
}

SDK_ShaderID* IM_DrawingFactoryImpl::createClipShader()
{
    return BuiltInShader(kDefaultColour);
}

SDK_Framework* IM_DrawingFactoryImpl::GetFramework()
{
    return IM_FrameworkImpl::GetInstance();
}

bool IM_DrawingFactoryImpl::CancelImport()
{
    if (!m_progress)
        return UT_ProgressLogger::Canceled();
    m_progress->PeekAndPump();
    return m_progress->Cancelled();
}

SDK_box IM_DrawingFactoryImpl::getModelBox()
{
    SDK_box box{true, 0.0f, 0.0f, 0.0f, 0.0f};
    if (!m_drawing)
        return box;
    GR_Box2d const bounds = m_drawing->GetBox();
    box.empty = bounds.IsEmpty();
    box.minX = static_cast<float>(bounds.GetMin().x);
    box.minY = static_cast<float>(bounds.GetMin().y);
    box.maxX = static_cast<float>(bounds.GetMax().x);
    box.maxY = static_cast<float>(bounds.GetMax().y);
    return box;
}

void IM_DrawingFactoryImpl::changeLineStyle(SDK_StrokeID* stroke, StrokeStyle style)
{
    if (stroke)
        m_access.SetLineStyle(StrokeOf(stroke), GR_LineStyle(static_cast<GR_LineStyle::LineType>(style),
                                                             CM_ColorId_t(0), 1.0f, true));
}

void IM_DrawingFactoryImpl::setShader(SDK_StrokeID* stroke, StrokeSide side, SDK_ShaderID* shader)
{
    if (stroke)
        m_access.SetColor(StrokeOf(stroke), UT_SharedPtr<GR_Color>(reinterpret_cast<GR_Color*>(shader)),
                          SideOf(side));
}

SDK_ShaderID* IM_DrawingFactoryImpl::getCurrentColor(StrokeSide side)
{
    return reinterpret_cast<SDK_ShaderID*>(m_strokeData.GetColor(SideOf(side)).get());
}

void IM_DrawingFactoryImpl::getStrokeData(SDK_StrokeID* stroke)
{
    if (stroke)
        StrokeOf(stroke)->GetStrokeData(m_strokeData);
}

SDK_StrokeID* IM_DrawingFactoryImpl::InsertStroke(SDK_LayerID* layer)
{
    if (!layer || !m_drawing)
        return nullptr;
    return HandleOf(m_access.Insert(m_strokeData, LayerOf(layer)));
}

void IM_DrawingFactoryImpl::setCurrentShader(StrokeSide side, SDK_ShaderID* shader)
{
    m_strokeData.SetColor(SideOf(side), UT_SharedPtr<GR_Color>(reinterpret_cast<GR_Color*>(shader)));
}

void IM_DrawingFactoryImpl::clearStrokeData()
{
    m_strokeData.GetPath().Clear();
}

void IM_DrawingFactoryImpl::AppendPoint(SDK_Point const& point, bool onCurve)
{
    m_strokeData.GetPath().Append(GR_Point2d(point.x, point.y), onCurve);
}

bool IM_DrawingFactoryImpl::closePath()
{
    GR_BezierPath2d& path = m_strokeData.GetPath();
    unsigned const count = path.GetNumPoints();
    if (count < 2)
        return false;
    int first = -1;
    for (unsigned i = 0; i < count && first < 0; ++i)
        if (path.IsOnCurve(static_cast<int>(i)))
            first = static_cast<int>(i);
    if (first < 0)
        return false;
    GR_Point2d const start = path.GetPoint(static_cast<unsigned>(first));
    GR_Point2d const end = path.GetPoint(count - 1);
    if (start.x == end.x && start.y == end.y)
        return false;
    path.ClosePath();
    return true;
}
