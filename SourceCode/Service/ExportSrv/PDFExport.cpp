#include "PDFExport.h"

#include "AS_DopeSheetId.h"
#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LineStyle.h"
#include "GR_Matrix2x3.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PDF_Framework.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class PDFExportInternal
{
public:
    bool ExportArt(GR_VectorDrawingObj* drawing, QString const& fileName, double size);
    bool ExportArt(GR_VectorDrawingObj* drawing);
    void ExportLayer(GR_Layer* layer, GR_Matrix2x3 const* layerMatrix);
    void ExportLineStyle(GR_LineStyle const& style);
    void ExportPath(GR_BezierPath2d const& path);
    QByteArray ExportColor(CM_ColorId_t const& id, bool fill);

    std::map<QString, bool> m_definedGradients;
    panda_pdf* m_document = nullptr;
    panda_page* m_page = nullptr;
    CM_PaletteList* m_paletteList = nullptr;
    GR_Matrix2x3 m_pageTransform;
    GR_Matrix2x3 m_inversePageTransform;
    double m_strokeScale = 1.0;
    SP_CameraFrame m_frame;
    AS_DopeSheetId m_sceneId = AS_DopeSheetId(-1);
};

namespace
{
int Trunc(double v)
{
    return int(std::trunc(v));
}

// A region's boundary as one path, walked from its first stroke access: each stroke forwards when the walk
// heads for its end, backwards otherwise.
void BoundaryPath(GR_Contour const& contour, GR_BezierPath2d& path)
{
    contour.GetBezierPath(path);
}
} // namespace

PDFExport::PDFExport() : m_internal(new PDFExportInternal) {}

PDFExport::~PDFExport()
{
    delete m_internal;
}

void PDFExport::setPaletteList(CM_PaletteList* list)
{
    m_internal->m_paletteList = list;
}

void PDFExport::setSceneId(AS_DopeSheetId const& scene)
{
    m_internal->m_sceneId = scene;
}

void PDFExport::setCameraFrame(SP_CameraFrame const& frame)
{
    if (frame.halfWidth > 0.0 && frame.pixelWidth > 0.0 && frame.pixelHeight > 0.0)
        m_internal->m_frame = frame;
}

bool PDFExport::ExportZVG(GR_VectorDrawingObj* drawing, QString const& fileName, double size)
{
    if (!PDF_Framework::frameworkIsValid())
        return false;
    return m_internal->ExportArt(drawing, fileName, size);
}

bool PDFExportInternal::ExportArt(GR_VectorDrawingObj* drawing, QString const& fileName, double size)
{
    m_definedGradients.clear();
    if (!drawing)
        return false;
    // The file system's own bytes of the name (UTF-8), so that any name the user can type is written.
    QByteArray const name = QFile::encodeName(fileName);
    m_document = PDF_Framework::panda_open(name.constData(), "w");
    if (!m_document)
        return false;

    // Page points per drawing unit: size inches for 5000 units. The frame box is the camera's frame.
    double const k = size * 72.0 * 0.0002;
    double const left = m_frame.centreX - m_frame.halfWidth;
    double const bottom = m_frame.centreY - m_frame.HalfHeight();
    double const right = m_frame.centreX + m_frame.halfWidth;
    double const top = m_frame.centreY + m_frame.HalfHeight();
    // Whole points: a new camera's frame, 12 fields at 30 degrees, is 12 x 9 inches to within a hundredth of
    // a point.
    double const w = std::round((right - left) * k);
    double const h = std::round((top - bottom) * k);

    GR_Box2d const B = drawing->GetBox();
    double minX = left, minY = bottom, maxX = right, maxY = top;
    if (!B.IsEmpty())
    {
        minX = std::min(minX, B.GetMin().x);
        minY = std::min(minY, B.GetMin().y);
        maxX = std::max(maxX, B.GetMax().x);
        maxY = std::max(maxY, B.GetMax().y);
    }
    double const boxMinX = B.IsEmpty() ? left : B.GetMin().x;
    double const boxMinY = B.IsEmpty() ? bottom : B.GetMin().y;
    double const dx = std::trunc(left - std::trunc(std::min(boxMinX, left)));
    double const dy = std::trunc(bottom - std::trunc(std::min(boxMinY, bottom)));

    char frameBox[96];
    std::snprintf(frameBox, sizeof frameBox, "[%d %d %d %d]", Trunc(dx * k), Trunc(dy * k), Trunc(w + dx * k),
                  Trunc(h + dy * k));
    char pageBox[96];
    std::snprintf(pageBox, sizeof pageBox, "[0 0 %d %d]", Trunc(std::round((maxX - minX) * k)),
                  Trunc(std::round((maxY - minY) * k)));

    m_pageTransform = GR_Matrix2x3::CreateTranslate(GR_Vector2d(-minX, -maxY)) *
                      GR_Matrix2x3::CreateScale(GR_Vector2d(k, -k));
    m_inversePageTransform.MatrixInverse(m_pageTransform);
    m_strokeScale = k;

    m_page = PDF_Framework::panda_newpage(m_document, pageBox, frameBox, 0);
    bool const result = ExportArt(drawing);
    PDF_Framework::panda_close(m_document);
    m_document = nullptr;
    m_page = nullptr;
    return result;
}

bool PDFExportInternal::ExportArt(GR_VectorDrawingObj* drawing)
{
    for (GR_LayerNode* node = drawing->LayerBegin(); node; node = node->GetNextLayerNode())
        if (GR_Layer* layer = node->GetLayer())
            ExportLayer(layer, nullptr);
    for (GR_TextNode* node = drawing->TextLayerBegin(); node; node = node->GetNextTextNode())
    {
        GR_TextLayer* const text = node->GetTextLayer();
        if (!text)
            continue;
        std::unique_ptr<GR_VectorDrawingObj> const outlines(text->getTransfoDrawing());
        if (!outlines)
            continue;
        GR_Matrix2x3 const transform = text->getTransform();
        if (GR_Layer* top = outlines->GetTopLayer())
            ExportLayer(top, &transform);
    }
    return true;
}

void PDFExportInternal::ExportLayer(GR_Layer* layer, GR_Matrix2x3 const* layerMatrix)
{
    for (GR_Contour* contour = layer->GetContourBegin(); contour != layer->GetContourEnd();
         contour = layer->GetNextContour(contour, false))
    {
        if (contour->IsOutlineContour() || !contour->GetInsideColor())
            continue;
        PDF_Framework::panda_setlinewidth(m_page, 0.0);
        GR_BezierPath2d path;
        BoundaryPath(*contour, path);
        GR_Color const& inside = *contour->GetInsideColor();
        QByteArray const name = ExportColor(inside.GetColorID(), true);
        GR_Matrix2x3 G;
        if (!name.isEmpty())
        {
            G = inside.GetMatrix();
            if (layerMatrix)
                G = G * *layerMatrix;
            G = G * m_pageTransform;
        }
        // Outer boundaries go out with a non-positive area and holes with a non-negative one, so that the
        // non-zero winding rule leaves the holes empty.
        if (path.GetPolygonArea() > 0)
            path.Reverse();
        if (layerMatrix)
            path *= *layerMatrix;
        ExportPath(path);
        PDF_Framework::panda_closeline(m_page);
        for (GR_Layer::ComponentConstIterator it = contour->GetChildrenComponentBegin(); it.GetContour();
             it.Increment())
        {
            GR_BezierPath2d hole;
            BoundaryPath(*it.GetContour(), hole);
            if (hole.GetPolygonArea() < 0)
                hole.Reverse();
            if (layerMatrix)
                hole *= *layerMatrix;
            ExportPath(hole);
            PDF_Framework::panda_closeline(m_page);
        }
        if (name.isEmpty())
        {
            PDF_Framework::panda_fillline(m_page);
        }
        else
        {
            float const matrix[6] = {float(G.m00), float(G.m01), float(G.m10),
                                     float(G.m11), float(G.tx),  float(G.ty)};
            PDF_Framework::panda_fillwithgradient(m_page, name.constData(), matrix);
        }
        PDF_Framework::panda_endline(m_page);
    }

    for (GR_VectorStroke* stroke : layer->GetStrokes())
    {
        GR_LineStyle const& style = stroke->GetLineStyle();
        if (style.GetLineType() != GR_LineStyle::Hairline && style.GetLineType() != GR_LineStyle::Thick)
            continue;
        ExportLineStyle(style);
        ExportPath(stroke->GetBezierPath());
        PDF_Framework::panda_strokeline(m_page);
        PDF_Framework::panda_endline(m_page);
    }
}

void PDFExportInternal::ExportLineStyle(GR_LineStyle const& style)
{
    ExportColor(style.GetColorID(), false);
    // A line's thickness is its half-width, as the views draw it; the page gets the whole width in points,
    // unrounded.
    double const width =
        style.GetLineType() == GR_LineStyle::Thick ? 2.0 * double(style.GetThickness()) * m_strokeScale : 1.0;
    PDF_Framework::panda_setlinewidth(m_page, width);
    PDF_Framework::panda_setlinecap(m_page, 1);
    PDF_Framework::panda_setlinejoin(m_page, 1);
}

void PDFExportInternal::ExportPath(GR_BezierPath2d const& path)
{
    if (path.IsEmpty())
        return;
    // Points of the page, unrounded: an outline keeps the drawing's own precision at any resolution.
    auto point = [this](GR_Point2d const& p, double& x, double& y)
    {
        GR_Point2d const q = m_pageTransform.Transform(p);
        x = q.x;
        y = q.y;
    };
    double x, y;
    point(path.GetFromPoint(), x, y);
    PDF_Framework::panda_setlinestart(m_page, x, y);
    int const n = path.GetNumPointsOnCurve();
    for (int i = 0; i + 1 < n; ++i)
    {
        GR_Bezier2d piece;
        path.GetBezier(i, piece);
        if (piece.GetDegree() == 2)
            piece.IncrementDegree(1);
        if (piece.GetDegree() == 1)
        {
            point(piece.GetToPoint(), x, y);
            PDF_Framework::panda_addlinesegment(m_page, x, y);
        }
        else if (piece.GetDegree() == 3)
        {
            double x1, y1, x2, y2;
            point(piece.GetToPoint(), x, y);
            point(piece.GetPoint(1), x1, y1);
            point(piece.GetPoint(2), x2, y2);
            PDF_Framework::panda_addcubiccurvesegment(m_page, x, y, x1, y1, x2, y2);
        }
    }
}

QByteArray PDFExportInternal::ExportColor(CM_ColorId_t const& id, bool fill)
{
    auto set = [this, fill](int r, int g, int b, int a)
    {
        if (fill)
            PDF_Framework::panda_setfillcolor(m_page, r, g, b, a);
        else
            PDF_Framework::panda_setlinecolor(m_page, r, g, b, a);
    };
    if (!m_paletteList)
    {
        set(255, 0, 0, 255);
        return QByteArray();
    }
    CM_StylizedColor const found = m_paletteList->GetColor(m_sceneId, id);
    CM_BaseColorObj const* const object = found.GetColor();
    if (!object)
    {
        set(255, 0, 0, 255);
        return QByteArray();
    }
    if (object->GetKindOfColor() == 1)
    {
        static bool warned = false;
        if (!warned)
        {
            warned = true;
            std::fputs("Textures and gradients are not supported yet\n", stderr);
        }
        set(255, 255, 0, 255);
        return QByteArray();
    }
    auto const* const colour = dynamic_cast<CM_Color const*>(object);
    if (!colour)
    {
        set(255, 255, 0, 255);
        return QByteArray();
    }
    CM_StyleId const& style = found.GetStyle();
    switch (int(colour->GetColorType()))
    {
    case 0:
    {
        CM_Rgba const c = colour->GetColor(style);
        set(c.r, c.g, c.b, c.a);
        return QByteArray();
    }
    case 1:
    case 2:
    {
        QByteArray const name = colour->GetColorId().AsString().ToQString().toLatin1();
        QString const key = QString::fromLatin1(name);
        if (m_definedGradients.find(key) == m_definedGradients.end())
        {
            m_definedGradients[key] = true;
            // Every stop is passed on, however many the gradient has.
            std::vector<panda_gradientstop> stops;
            for (auto it = colour->Begin(style); it != colour->End(style); ++it)
                stops.push_back(panda_gradientstop{float(it->m_pos), it->m_rgba.r, it->m_rgba.g, it->m_rgba.b,
                                                   it->m_rgba.a});
            PDF_Framework::panda_definegradientfill(m_document, m_page, name.constData(),
                                                    colour->GetColorType() == 2 ? 1 : 0, stops.data(),
                                                    int(stops.size()));
        }
        return name;
    }
    default:
        return QByteArray();
    }
}
