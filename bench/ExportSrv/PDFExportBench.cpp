// The PDF export of a drawing of 2,025 regions filled with four gradients (each region one path and one
// gradient fill, the page boxes written afterwards) beside cairo's PDF surface drawing the same paths with
// the same gradients directly, in this binary. The goal: within 1.2x of cairo.

#include "AS_DopeSheetId.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "PDFExport.h"
#include "PDF_Framework.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kSide = 45; // 45 x 45 regions
constexpr int kScene = 3;
constexpr double kStep = 100.0;
constexpr double kSize = 80.0;

struct Region
{
    std::array<double, 4> box; // x0, y0, x1, y1 in drawing units
    int gradient;
};

struct Fixture
{
    Fixture()
    {
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        CM_Palette* const palette = palettes.CreateNewPalette(UT_String("Bench"), UT_String("Day"));
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        for (int g = 0; g < 4; ++g)
        {
            auto* colour =
                new CM_Color(day, UT_String("g"),
                             g % 2 ? CM_Color::eRadialGradient : CM_Color::eLinearGradient, 900 + g, true);
            colour->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(255, 40 * g, 0, 255)));
            colour->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(0, 60, 40 * g, 255)));
            palette->AddColor(colour);
        }
        palette->SetCurrentType(0);
        palettes.AddNewScene(AS_DopeSheetId(kScene));

        auto* layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
        drawing.AppendLayer(layer);
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
            {
                double const x0 = -2250 + i * kStep, y0 = -2250 + j * kStep;
                double const x1 = x0 + kSize, y1 = y0 + kSize;
                GR_Point2d const corners[4] = {GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x1, y1),
                                               GR_Point2d(x0, y1)};
                for (int k = 0; k < 4; ++k)
                {
                    GR_BezierPath2d path;
                    path.Append(corners[k], true);
                    path.Append(corners[(k + 1) % 4], true);
                    GR_StrokeData data;
                    data.SetPath(path);
                    data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
                    layer->InsertStroke(data);
                }
                regions.push_back({{x0, y0, x1, y1}, (i + j) % 4});
            }
        layer->UpdateTopology();
        for (GR_Contour* c = layer->GetContourBegin(); c; c = layer->GetNextContour(c, false))
        {
            if (c->IsOutlineContour())
                continue;
            GR_BezierPath2d path;
            c->GetBezierPath(path);
            GR_Box2d const box = path.GetBox();
            int const i = int(std::lround((box.GetMin().x + 2250) / kStep));
            int const j = int(std::lround((box.GetMin().y + 2250) / kStep));
            int const g = (i + j) % 4;
            c->SetInsideColor(GR_Color::CreateWith(
                CM_ColorId_t(900 + g), GR_Matrix2x3(kSize, 0, 0, kSize, box.GetMin().x, box.GetMin().y)));
        }
        QByteArray const library = QByteArrayLiteral(ZVS_PDFWRITER_FOLDER "/vezuzida");
        bound = PDF_Framework::initFramework(library.constData());
    }

    GR_VectorDrawingObj drawing;
    CM_PaletteList palettes;
    std::vector<Region> regions;
    bool bound = false;
    QTemporaryDir folder;
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_PdfExport(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.bound)
    {
        state.SkipWithError("the PDF-writing library is not built");
        return;
    }
    QString const file = f.folder.filePath(QStringLiteral("ours.pdf"));
    for (auto _ : state)
    {
        PDFExport exporter;
        exporter.setPaletteList(&f.palettes);
        exporter.setSceneId(AS_DopeSheetId(kScene));
        benchmark::DoNotOptimize(exporter.ExportZVG(&f.drawing, file, 12.0));
    }
}

// The same page, paths and gradients straight onto cairo's PDF surface. The regions reach above and below the
// camera frame, so the export's page grows to 774 points with the frame 62 points below its top; the same
// page here draws every region, as the export does, rather than only those on the frame.
void BM_CairoReference(benchmark::State& state)
{
    Fixture& f = TheFixture();
    QByteArray const file = QFile::encodeName(f.folder.filePath(QStringLiteral("cairo.pdf")));
    double const k = 864 * 0.0002;
    constexpr double kPageHeight = 774;
    constexpr double kFrameTop = 62;
    for (auto _ : state)
    {
        cairo_surface_t* surface = cairo_pdf_surface_create(file.constData(), 864, kPageHeight);
        cairo_t* cr = cairo_create(surface);
        cairo_pattern_t* patterns[4];
        for (int g = 0; g < 4; ++g)
        {
            patterns[g] = g % 2 ? cairo_pattern_create_radial(0, 0, 0, 0, 0, 1)
                                : cairo_pattern_create_linear(0, 0, 1, 0);
            cairo_pattern_add_color_stop_rgba(patterns[g], 0, 1, 40 * g / 255.0, 0, 1);
            cairo_pattern_add_color_stop_rgba(patterns[g], 1, 0, 60 / 255.0, 40 * g / 255.0, 1);
            cairo_pattern_set_extend(patterns[g], CAIRO_EXTEND_PAD);
        }
        for (Region const& r : f.regions)
        {
            auto x = [&](double v) { return std::trunc((v + 2500) * k); };
            auto y = [&](double v) { return kFrameTop + std::trunc((1875 - v) * k); };
            cairo_move_to(cr, x(r.box[0]), y(r.box[1]));
            cairo_line_to(cr, x(r.box[0]), y(r.box[3]));
            cairo_line_to(cr, x(r.box[2]), y(r.box[3]));
            cairo_line_to(cr, x(r.box[2]), y(r.box[1]));
            cairo_close_path(cr);
            cairo_matrix_t m;
            cairo_matrix_init(&m, kSize * k, 0, 0, -kSize * k, (r.box[0] + 2500) * k,
                              kFrameTop + (1875 - r.box[1]) * k);
            cairo_matrix_invert(&m);
            cairo_pattern_set_matrix(patterns[r.gradient], &m);
            cairo_set_source(cr, patterns[r.gradient]);
            cairo_fill(cr);
        }
        for (cairo_pattern_t* p : patterns)
            cairo_pattern_destroy(p);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }
}

BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CairoReference)->Unit(benchmark::kMillisecond);
} // namespace
