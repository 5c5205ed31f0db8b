#include "DT_BrushTool.h"

#include "AS_CellIteratorObservable.h"
#include "CCanvas.h"
#include "CColorList.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Bitmap2Vector.h"
#include "GR_BrushShape.h"
#include "GR_DrawingAccess.h"
#include "GR_PenStyleManager.h"
#include "GR_StrokeData.h"
#include "PL_Thread.h"
#include "PR_Preferences.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include "VS_VectorizationCanvas.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int kMaskSize = 2048;
// A tracing mask is filled on at most this many threads, each given at least this many segments: fewer are
// not worth a thread's start.
constexpr std::size_t kMostMaskParts = 4;
constexpr std::size_t kLeastSegmentsPerPart = 256;
// Discretizer units per pixel when a traced stroke is flattened.
constexpr double kFlatteningPerPixel = 8.0;

GR_BezierPath2dFitter MakeFitter(double tolerance, int linearInterpolation = 1)
{
    return GR_BezierPath2dFitter(tolerance, 3, 0, 1, 1, linearInterpolation, 0, 3, 100.0);
}
} // namespace

// --- recorder ---

void DT_FreehandRecorder::SetPenAttributes(int minimum, int maximum, GR_BrushShape* shape)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_shape = shape;
}

void DT_FreehandRecorder::AddPoint(CGraphicOps const& ops, UT_Point const& point)
{
    GR_Point2d model;
    ops.DeviceToModel(point, model);
    unsigned int const n = m_path.GetNumPoints();
    if (n > 0)
    {
        GR_Point2d const last = m_path.GetPoint(n - 1);
        if (last.x == model.x && last.y == model.y)
            return;
        m_length += GR_Vector2d(last, model).GetLength();
    }
    m_path.Append(model, true);
}

void DT_FreehandRecorder::AddPoint(CGraphicOps const& ops, UT_Point const& point, float pressure)
{
    AddPoint(ops, point);
    m_pressures.Append(pressure, m_length);
}

void DT_FreehandRecorder::FitBezierPath(CGraphicOps const& ops, double smoothing)
{
    if (m_path.GetNumPointsOnCurve() < 2)
        return;
    double const scale = ops.GetDiscretizationScale();
    GR_BezierPath2dFitter fitter = MakeFitter(scale != 0.0 ? smoothing / scale : smoothing);
    GR_BezierPath2d fitted;
    fitter.Fit(m_path, fitted, false);
    if (fitted.GetNumPoints() >= 2)
    {
        m_path = fitted;
        m_fitted = true;
    }
}

double DT_FreehandRecorder::ThicknessAt(double length) const
{
    float const pressure = m_pressures.GetSize() ? m_pressures.GetPressureAt(length) : 1.0f;
    return m_minimum + (m_maximum - m_minimum) * double(pressure);
}

void DT_FreehandRecorder::GetDeviceBBox(CGraphicOps const& ops, int& left, int& top, int& right,
                                        int& bottom) const
{
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    for (unsigned int i = 0; i < m_path.GetNumPoints(); ++i)
    {
        GR_Point2d device;
        ops.ModelToDevice(m_path.GetPoint(i), device);
        minX = std::min(minX, device.x);
        minY = std::min(minY, device.y);
        maxX = std::max(maxX, device.x);
        maxY = std::max(maxY, device.y);
    }
    int const margin = static_cast<int>(std::ceil(ops.ModelToDevice(double(m_maximum)))) + 2;
    left = static_cast<int>(std::floor(minX)) - margin;
    top = static_cast<int>(std::floor(minY)) - margin;
    right = static_cast<int>(std::ceil(maxX)) + margin;
    bottom = static_cast<int>(std::ceil(maxY)) + margin;
}

void DT_FreehandRecorder::DrawSegment(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to,
                                      double fromLength, double toLength)
{
    if (m_shape)
        m_shape->draw(ops, from, to, ThicknessAt(fromLength) / 2.0, ThicknessAt(toLength) / 2.0);
}

void DT_FreehandRecorder::DrawPolyline(CGraphicOps& ops, std::vector<GR_Point2d> const& points)
{
    if (points.empty())
        return;
    if (points.size() == 1)
    {
        DrawSegment(ops, points[0], points[0], 0.0, 0.0);
        return;
    }
    // The arc length at each point, summed along the polyline.
    std::vector<double> lengths(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i)
        lengths[i] = lengths[i - 1] + GR_Vector2d(points[i - 1], points[i]).GetLength();
    if (auto* const mask = dynamic_cast<VS_VectorizationCanvas*>(VS_GetCanvas(ops)))
        if (DrawPolylineInParts(*mask, points, lengths))
            return;
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawSegment(ops, points[i - 1], points[i], lengths[i - 1], lengths[i]);
}

bool DT_FreehandRecorder::DrawPolylineInParts(VS_VectorizationCanvas& mask,
                                              std::vector<GR_Point2d> const& points,
                                              std::vector<double> const& lengths)
{
    BM_PixelMap<BM_Pixel1>* const bitmap = mask.GetBitmap();
    std::size_t const segments = points.size() - 1;
    std::size_t const cores = PL_Thread::UsableCores();
    std::size_t const parts = std::min({cores, kMostMaskParts, segments / kLeastSegmentsPerPart});
    if (!m_shape || !bitmap || parts < 2)
        return false;
    // Each point's radius once, here: a segment's ends are its points' radii.
    std::vector<double> radii(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        radii[i] = ThicknessAt(lengths[i]) / 2.0;
    VS_Matrix projection;
    VS_Matrix model;
    mask.GetProjectionMatrix(projection);
    mask.GetModelMatrix(model);
    GR_BrushShape const& shape = *m_shape;
    auto const fill = [&](VS_VectorizationCanvas& target, std::size_t from, std::size_t to)
    {
        for (std::size_t i = from; i < to; ++i)
            shape.drawInto(target, points[i], points[i + 1], radii[i], radii[i + 1]);
    };
    auto const first = [&](std::size_t part) { return segments * part / parts; };

    // Parts after the first go to masks of their own; one that could not be filled is filled here after.
    struct Part
    {
        std::unique_ptr<VS_VectorizationCanvas> mask;
        bool done = false;
    };
    std::vector<Part> others(parts - 1);
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    // Every thread is joined before the parts it fills go, however this returns.
    struct JoinAll
    {
        std::vector<std::thread>& threads;
        ~JoinAll()
        {
            for (std::thread& thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } const joinAll{threads};
    for (std::size_t k = 1; k < parts; ++k)
    {
        Part& part = others[k - 1];
        try
        {
            part.mask =
                std::make_unique<VS_VectorizationCanvas>(long(bitmap->GetWidth()), long(bitmap->GetHeight()));
            part.mask->SetProjectionMatrixImpl(projection);
            part.mask->SetModelMatrixImpl(model);
            threads.emplace_back(
                [&fill, &part, from = first(k), to = first(k + 1)]
                {
                    try
                    {
                        fill(*part.mask, from, to);
                        part.done = true;
                    }
                    catch (...)
                    {
                        part.done = false;
                    }
                });
        }
        catch (...)
        {
            part.mask.reset();
        }
    }
    fill(mask, 0, first(1));
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t k = 1; k < parts; ++k)
    {
        Part const& part = others[k - 1];
        if (!part.done || !part.mask || !mask.MergeFrom(*part.mask))
            fill(mask, first(k), first(k + 1));
    }
    return true;
}

void DT_FreehandRecorder::Draw(CGraphicOps& ops)
{
    std::vector<GR_Point2d> points;
    if (!m_fitted || m_path.GetNumPoints() < 2)
    {
        for (unsigned int i = 0; i < m_path.GetNumPoints(); ++i)
            points.push_back(m_path.GetPoint(i));
    }
    else
    {
        // The discretizer looks for bends only halfway along its steps and can step over a crest by a few of
        // its units: the path is cut that much finer than the pixels it is filled into, so that it strays
        // from the curve by no more than about a quarter of a pixel.
        GR_BezierPathDiscretizer discretizer(kFlatteningPerPixel * ops.ModelToDevice(1.0), nullptr);
        discretizer.Discretize(m_path, points);
    }
    DrawPolyline(ops, points);
}

void DT_FreehandRecorder::DrawLastSegment(CGraphicOps& ops)
{
    unsigned int const n = m_path.GetNumPoints();
    if (n == 0)
        return;
    GR_Point2d const last = m_path.GetPoint(n - 1);
    GR_Point2d const previous = m_path.GetPoint(n >= 2 ? n - 2 : 0);
    double const lastLength = GR_Vector2d(previous, last).GetLength();
    DrawSegment(ops, previous, last, m_length - lastLength, m_length);
    if (n >= 3)
    {
        GR_Point2d const before = m_path.GetPoint(n - 3);
        double const beforeLength = GR_Vector2d(before, previous).GetLength();
        DrawSegment(ops, before, previous, m_length - lastLength - beforeLength, m_length - lastLength);
    }
}

// --- brush base ---

DT_BrushTool::DT_BrushTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_BrushTool::~DT_BrushTool() = default;

void DT_BrushTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    m_recorder = std::make_unique<DT_FreehandRecorder>();
    m_drawing = true;
    CGraphicOps const* const ops = GetCurrentGrOps();
    double const pixel = ops ? ops->DeviceToModel(1.0) : 1.0;
    unsigned int const onePixel =
        static_cast<unsigned int>(std::clamp(pixel, 0.0, double(std::numeric_limits<unsigned int>::max())));
    unsigned int const low =
        m_penStyle.GetPressureFlag() ? m_penStyle.GetMinThickness() : m_penStyle.GetMaxThickness();
    m_recorder->SetPenAttributes(static_cast<int>(std::max(low, onePixel)),
                                 static_cast<int>(std::max(m_penStyle.GetMaxThickness(), onePixel)),
                                 GR_ShapeBuilderList::Instance().GetShape(m_penStyle.GetShape()));
    SetPressPoint(point);
    m_pendingClick = true;
    m_pendingFlags = flags;
    m_pendingPoint = point;
    m_pendingPressure = pressure;
}

void DT_BrushTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const* pressures,
                               unsigned count)
{
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!m_recorder || !ops)
        return;
    m_pendingClick = false;
    // The trail is drawn straight over the canvas while moving; the canvas repaints it at release.
    for (unsigned int i = 0; i < count; ++i)
    {
        m_recorder->AddPoint(*ops, points[i], pressures ? pressures[i] : 1.0f);
        VS_Canvas* const canvas = VS_GetCanvas(*ops);
        if (canvas && canvas->BeginDraw(true, false, false))
        {
            // The view is told where the trail went, so that its next draw gives back only that much of
            // its kept picture.
            canvas->WatchDrawnExtent(true);
            m_recorder->DrawLastSegment(*ops);
            VS_PixelRect extent;
            bool const bounded = canvas->GetDrawnExtent(extent);
            canvas->WatchDrawnExtent(false);
            canvas->EndDraw(true);
            if (CCanvas* const view = m_context->GetCanvas())
                view->NoteDrawnOver(canvas, bounded ? &extent : nullptr);
        }
    }
}

void DT_BrushTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    if (m_pendingClick)
    {
        // A click without a move leaves a dot.
        float const pressure = m_pendingPressure;
        UT_Point const point = m_pendingPoint;
        OnMouseMove(m_pendingFlags, &point, &pressure, 1);
    }
    m_drawing = false;
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

void DT_BrushTool::ResetTool()
{
    m_recorder.reset();
    m_workMap.reset();
    m_pendingClick = false;
    m_drawing = false;
}

float DT_BrushTool::AxisScale(int extent)
{
    if (extent <= 0)
        return 1.0f;
    if (extent > kMaskSize)
        return 1.0f / static_cast<float>(extent / kMaskSize);
    int const k = kMaskSize / extent;
    return static_cast<float>(std::min(k, 3));
}

bool DT_BrushTool::Vectorize(std::vector<GR_StrokeData*>& strokes, double smoothing, bool smoothPressure)
{
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!vector || !m_recorder || !ops)
        return false;
    VS_VectorizationCanvas* const mask = vector->GetVectCanvas();
    if (smoothing > 0)
    {
        m_recorder->FitBezierPath(*ops, smoothing);
        if (smoothPressure)
            m_recorder->SmoothPressureMap(1, static_cast<int>(std::min(smoothing, 2.0)));
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    m_recorder->GetDeviceBBox(*ops, left, top, right, bottom);
    float const sx = AxisScale(right - left);
    float const sy = AxisScale(bottom - top);
    VS_Matrix const toMask = VS_Matrix::CreateTranslate(VS_Vector(float(-left), float(-top), 0.0f)) *
                             VS_Matrix::CreateScale(VS_Vector(sx, sy, 1.0f));
    int const width = static_cast<int>(float(right - left) * sx);
    int const height = static_cast<int>(float(bottom - top) * sy);

    // A context of its own drawing into the mask: model coordinates straight to mask pixels.
    CGraphicOps maskOps(*ops);
    CColorList colours;
    colours.ApplyColorTransform(VS_RGBA(), m_penStyle.GetColorID());
    maskOps.SetColorTransform(&colours);
    DT_VectorToolContext::AimAtMask(maskOps, ops->GetModelToDeviceMatrix() * toMask);
    auto* const rend = maskOps.RendPart<CGraphicOpsRend>();
    if (!rend)
        return false;
    rend->SetVisualCanvas(mask);
    if (mask->BeginDraw(false, true, false))
    {
        m_recorder->Draw(maskOps);
        mask->EndDraw(true);
    }
    rend->SetVisualCanvas(nullptr);
    BM_PixelMap<BM_Pixel1>* const bitmap = mask->GetBitmap();
    if (!bitmap)
        return false;
    if (!m_workMap)
        m_workMap = std::make_unique<BM_PixelMap<BM_Pixel2>>(kMaskSize, kMaskSize);
    std::vector<GR_StrokeData*> traced;
    {
        GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap, *m_workMap, UT_Rect(0, 0, width, height));
        tracer.Vectorize(traced, colours, false);
    }
    // Back from mask pixels to device pixels, then to the model.
    double const tolerance = smoothing <= 0.7 ? 0.7 : std::min(smoothing, 4.0);
    // The traced outlines are fitted without linear interpolation.
    GR_BezierPath2dFitter fitter = MakeFitter(tolerance, 0);
    for (GR_StrokeData* const stroke : traced)
    {
        GR_BezierPath2d& path = stroke->GetPath();
        GR_BezierPath2dOperator::Smooth(path, 1);
        GR_BezierPath2d fitted;
        fitter.Fit(path, fitted, false);
        if (fitted.GetNumPoints() >= 2)
            path = fitted;
        for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
        {
            GR_Point2d const p = path.GetPoint(i);
            GR_Point2d const device(p.x / sx + left, p.y / sy + top);
            GR_Point2d model;
            ops->DeviceToModel(device, model);
            path.SetPoint(i, model);
        }
        strokes.push_back(stroke);
    }
    return true;
}

// --- brush ---

void CFreehandTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        SetColor(ops->ApplyColor(m_penStyle.GetColorID()));
    DT_BrushTool::OnLButtonDown(flags, point, pressure);
}

void CFreehandTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    DT_BrushTool::OnLButtonUp(flags, point);
    std::vector<GR_StrokeData*> strokes;
    if (!Vectorize(strokes, m_penStyle.GetSmoothing(), true) || strokes.empty())
    {
        for (GR_StrokeData* const stroke : strokes)
            delete stroke;
        if (CCanvas* const canvas = m_context->GetCanvas())
            canvas->Invalidate();
        return;
    }
    for (GR_StrokeData* const stroke : strokes)
        stroke->SetPenAttributes(m_penStyle);
    DT_DrawingToolManager& manager = m_context->GetManager();
    bool flushed = false;
    if (!manager.IsSelectionEmpty())
    {
        manager.FlushSelection();
        flushed = true;
    }
    NewLayerStep step;
    step.oneStepWithTheDrawing = true;
    if (!AddStrokesAsLayer(strokes, GR_Layer::eBrushLayer, UT_String(QObject::tr("Brush Tool")), step))
        return;
    if (flushed)
        if (CCanvas* const canvas = m_context->GetCanvas())
            canvas->Invalidate();
}

RM_CursorManagerInterface::Cursor CFreehandTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(15);
}

// --- eraser and brush selection ---

void DT_BrushSelectionTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure)
{
    if (m_type == eEraser)
    {
        VS_RGBA background;
        if (PR_Preferences::LoadUserPref(UT_String("UIColors"), UT_String("useSceneBGColor"), 0) != 0)
        {
            int const rgba =
                PR_Preferences::LoadUserPref(UT_String("UIColors"), UT_String("drawingViewBGColor"), -1);
            background = VS_RGBA(static_cast<unsigned long>(rgba));
        }
        else if (CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet())
            background = scene->GetBackgroundColor();
        SetColor(background);
    }
    DT_BrushTool::OnLButtonDown(flags, point, pressure);
}

void DT_BrushSelectionTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    DT_BrushTool::OnLButtonUp(flags, point);
    if (m_type == eEraser && m_context->GetDrawingObj())
    {
        m_penStyle.SetColorID(UT_Id(1));
        std::vector<GR_StrokeData*> strokes;
        if (Vectorize(strokes, 0, true))
        {
            DT_DrawingToolManager& manager = m_context->GetManager();
            if (!manager.IsSelectionEmpty())
                manager.FlushSelection();
            if (DT_UndoRedo* const recorder = SafeUndoRedo(*m_context))
            {
                recorder->BeginUndo(UT_String(QObject::tr("Eraser Tool")));
                if (GR_DrawingAccess* const access = GetDrawingAccess();
                    access && access->GetCurrentDrawing())
                    access->Erase(strokes);
                recorder->EndUndo();
            }
        }
        for (GR_StrokeData* const stroke : strokes)
            delete stroke;
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

void DT_BrushSelectionTool::ResetTool()
{
    DT_BrushTool::ResetTool();
    if (m_type == eEraser)
        GR_PenStyleManager::Instance().switchToBrushStyle();
}

void DT_BrushSelectionTool::ActivateTool()
{
    if (m_type == eEraser)
        GR_PenStyleManager::Instance().switchToEraserStyle();
}

RM_CursorManagerInterface::Cursor DT_BrushSelectionTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(m_type == eEraser ? 46 : 47);
}

// The tools of this file, for the registry the manager builds its tools from.
namespace
{
CDrawTool* MakeEraser(DT_ToolContext& context)
{
    return new DT_BrushSelectionTool(context, DT_BrushSelectionTool::eEraser);
}

CDrawTool* MakeBrushSelection(DT_ToolContext& context)
{
    return new DT_BrushSelectionTool(context, DT_BrushSelectionTool::eBrushSelection);
}
} // namespace

void DT_RegisterBrushTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::eBrushTool,
                .action = "brushTool",
                .slot = "OnBrushTool()",
                .icon = "icons/brush_tool.png",
                .cursor = RM_CursorManagerInterface::eCross,
                .factory = &DT_MakeTool<CFreehandTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 0});
    DT_AddTool({.id = DT_DrawingToolManager::eBrushSelectionTool,
                .cursor = RM_CursorManagerInterface::eInk,
                .factory = &MakeBrushSelection});
    DT_AddTool({.id = DT_DrawingToolManager::eEraserTool,
                .action = "eraserTool",
                .slot = "OnEraserTool()",
                .icon = "icons/eraser_tool.png",
                .cursor = RM_CursorManagerInterface::eEraser,
                .factory = &MakeEraser,
                .group = eEraserToolGroup,
                .placeInGroup = 0});
}
