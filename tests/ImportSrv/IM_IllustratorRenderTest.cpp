// Hand-written Illustrator 5 to 8 and FreeHand files: their prologs define the painting operators, so
// Ghostscript draws each page as an independent interpreter; the drawing the importer makes of each, drawn by
// the software renderer on the same page grid, must match that picture.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_PaletteList.h"
#include "CommandTestProject.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "IM_IllustratorAi.h"
#include "IllustratorTestFiles.h"
#include "PL_FileSpec.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "UT_Rect.h"
#include "VS_Matrix.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace im_illustrator_render_test
{
using namespace command_test_project;
using namespace illustrator_test;

// The page grid: 612 x 792 points at 36 dots per inch, on a square picture (the renderer scales both axes
// alike), the page on its left.
constexpr int kWidth = 396;
constexpr int kHeight = 396;
constexpr double kDotsPerPoint = 36.0 / 72.0;

QString Fixture(char const* name)
{
    return QString(ZVS_TEST_DATA_DIR) + "/illustrator/" + name;
}

// Ghostscript's picture of the file, or a null image when it could not draw it.
QImage GhostscriptPicture(QString const& file, QString const& folder)
{
    QString const output = folder + "/gs.png";
    QProcess gs;
    gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-dUseFastColor=true", "-sDEVICE=png16m", "-r36",
                    QString("-g%1x%2").arg(kWidth).arg(kHeight), "-sOutputFile=" + output, file});
    if (!gs.waitForFinished(60000) || gs.exitCode() != 0)
        return QImage();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}

// The drawing drawn by the software renderer: a file point (x, y) lands where Ghostscript puts it.
QImage SoftwarePicture(GR_VectorDrawingObj& drawing, CM_PaletteList* palettes, AS_DopeSheetId const& scene)
{
    SR_BitMapCanvasQImage canvas;
    if (!canvas.Create(kWidth, kHeight, 32))
        return QImage();
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    canvas.BeginDraw(false, true, false);
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, kWidth, kHeight));
    // World x is (x - 308.5) * 4.8; device x is x * kDotsPerPoint; NDC is 2 * device / width - 1.
    double const perWorld = kDotsPerPoint / 4.8;
    VS_Matrix projection;
    projection.ScaleMatrix(float(2.0 * perWorld / kWidth), float(2.0 * perWorld / kHeight), 1.0f);
    projection.Translate(float(2.0 * 308.5 * kDotsPerPoint / kWidth - 1.0),
                         float(2.0 * 394.5 * kDotsPerPoint / kHeight - 1.0), 0.0f);
    ops.SetProjectionMatrix(projection);
    ops.AttachPalettes(palettes, scene);
    GR_GetRendPart(ops)->SetVisualCanvas(&canvas);
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    renderer.Attach(&canvas);
    renderer.StartNewImage();
    for (int i = 0; i < drawing.GetLayerCount(); ++i)
        renderer.DrawVector(ops, drawing.GetLayerAt(i));
    if (!renderer.FinishImage(nullptr))
        return QImage();
    return canvas.GetImage()->convertToFormat(QImage::Format_RGB32);
}

// The share of pixels whose colours differ by more than a quarter of the range in some channel.
double DifferentShare(QImage const& a, QImage const& b)
{
    int different = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            int const d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            if (d > 64)
                ++different;
        }
    return double(different) / double(kWidth * kHeight);
}

int InkedPixels(QImage const& image)
{
    int inked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu)
                ++inked;
    return inked;
}

TEST(IllustratorRenderTest, ImportedDrawingsLookAsGhostscriptDrawsTheFiles)
{
    for (char const* name : {"ai5.ai", "ai6.ai", "ai7.ai", "ai8.ai", "freehand.ai", "walk.ai"})
    {
        TestProject t;
        AS_VectorGraphicLevelObj* level = t.AddVector("Art");
        t.Select(*level, 0);
        QString const folder = t.Folder("render").ToQString();
        QImage const reference = GhostscriptPicture(Fixture(name), folder);
        ASSERT_FALSE(reference.isNull()) << name << ": Ghostscript did not draw the file";
        ASSERT_EQ(reference.size(), QSize(kWidth, kHeight)) << name;
        ASSERT_GT(InkedPixels(reference), 1000) << name;

        WarningRecorder warnings;
        UT_MsgHandlerSetter setter(&warnings);
        IM_IllustratorAi importer(t.Cell(), {PL_FileSpec(UT_String(Fixture(name)))}, t.project.get());
        ASSERT_EQ(importer.Import(true, nullptr, false), 1) << name;
        EXPECT_TRUE(warnings.texts.empty()) << name;
        t.Select(*level, 0);
        AS_DopeSheetDrawingObj* cell = t.Cell().GetDrawing();
        ASSERT_NE(cell, nullptr) << name;
        auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
        ASSERT_NE(drawing, nullptr) << name;
        QImage const ours =
            SoftwarePicture(*drawing, t.project->GetCurrentPaletteList(), t.scene->GetDopeSheetId());
        ASSERT_FALSE(ours.isNull()) << name;
        double const share = DifferentShare(reference, ours);
        if (share >= 0.02)
        {
            ours.save(folder + "/ours.png");
            reference.save(folder + "/reference.png");
        }
        EXPECT_LT(share, 0.02) << name << ": " << share * 100 << "% of the pixels differ (pictures in "
                               << folder.toStdString() << ")";
    }
}

} // namespace im_illustrator_render_test
