// Writes the templates of the shipped library: each a vector level of filled polygons, one drawing a frame,
// whose colour is a palette colour the drawings carry along, so that a scene without it still shows it.

#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "PL_FileSpec.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "ZVSCoreConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using Polygon = std::vector<GR_Point2d>;

struct Shape
{
    char const* name;
    CM_Rgba colour;
    int frames;
    std::function<Polygon(int frame)> outline;
};

// n corners on a circle of radius r about (cx, cy), the first at the given angle (degrees, 90 is up).
Polygon Regular(int n, double r, double firstDegrees, double cx = 0.0, double cy = 0.0)
{
    Polygon corners;
    for (int i = 0; i < n; ++i)
    {
        double const a = (firstDegrees + 360.0 * i / n) * M_PI / 180.0;
        corners.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return corners;
}

Polygon Star(double outer, double inner)
{
    Polygon corners;
    for (int i = 0; i < 10; ++i)
    {
        double const a = (90.0 + 36.0 * i) * M_PI / 180.0;
        double const r = i % 2 ? inner : outer;
        corners.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return corners;
}

// The polygon's edges as strokes without line, its inside painted with the colour: the fill lives on the
// strokes' inner sides, as the paint tool leaves it.
void PaintPolygon(GR_VectorDrawingObj& drawing, Polygon const& corners, CM_ColorId_t colour)
{
    auto* layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(layer);
    for (std::size_t i = 0; i < corners.size(); ++i)
    {
        GR_BezierPath2d path;
        path.Append(corners[i], true);
        path.Append(corners[(i + 1) % corners.size()], true);
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        layer->InsertStroke(data);
    }
    layer->UpdateTopology();
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(colour);
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
    {
        if (contour->IsOutlineContour())
            continue;
        std::vector<GR_StrokeAccess> boundary;
        contour->GetBoundary(boundary);
        for (GR_StrokeAccess const& side : boundary)
            side.GetStroke()->SetColor(static_cast<GR_StrokeData::StrokeSide>(side.GetExtremity() & 1), fill);
        contour->SetInsideColor(fill);
    }
}

bool WriteTemplate(Shape const& shape, QDir const& folder)
{
    CAnimationSetObj project;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    CM_PaletteList* const palettes = project.GetMainPaletteList();
    scene->Initialize(id, UT_String(shape.name), palettes);
    project.AddDopeSheet(scene, -1);
    palettes->AddNewScene(id);
    CM_Palette* const palette = palettes->CreateNewPalette(UT_String(shape.name), UT_String("Default"));
    palettes->SetCurrentPalette(palettes->GetPaletteIndex(palette->GetId()));
    CM_ColorId_t const colour = palettes->GetOrAddColor(id, shape.colour).front();

    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(shape.name), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    level->CreateCells(0, false, shape.frames);
    for (int frame = 0; frame < shape.frames; ++frame)
    {
        auto* drawing = new GR_VectorDrawingObj;
        PaintPolygon(*drawing, shape.outline(frame), colour);
        AS_DopeSheetDrawingObj* const made =
            level->CreateDopeSheetDrawingObj(UT_String(QString::number(frame + 1)));
        made->SetDrawingObj(drawing);
        level->SetCellDrawingId(made->GetDrawingId(), frame);
    }

    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String(shape.name), id);
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, level->GetCellCount());
    descriptors->AddObjectDescriptor(descriptor, true);
    DD_DrawingLevelDrop drop(*level);
    DB_RegisterObjList registers;
    auto* dragged = new DD_DragLevel;
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    dragged->AddSequence(
        0, drop.CreateSequence(0, level->GetCellCount(), registers, DD_DragMode(), id, nullptr), true);
    levels->AddLevel(dragged, true);
    DD_DragObject drag(levels, descriptors, nullptr);

    QString const file = folder.filePath(QString::fromLatin1(shape.name) + QStringLiteral(".zvt"));
    TB_ZorvaneTemplate node(nullptr, UT_String(QString::fromLatin1(shape.name) + QStringLiteral(".zvt")),
                            drag);
    return node.SaveTemplateToDisk(PL_FileSpec(UT_String(file)));
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <templates folder>\n", argv[0]);
        return 2;
    }
    QDir const folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists())
    {
        std::fprintf(stderr, "no folder %s\n", argv[1]);
        return 2;
    }
    // The artist and copyright texts come from the preferences: private ones give the defaults.
    QTemporaryDir settings;
    UserSettings::SetStoreFiles(settings.filePath(QStringLiteral("user.conf")),
                                settings.filePath(QStringLiteral("system.conf")));
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    BM_System::InstallDefault();
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();

    // Where the ball is at each frame: it falls, bounces and falls off to the right.
    static double const kBounceHeights[] = {150.0, 108.0, 25.0, -79.3, -116.6, -32.0,
                                            19.8,  33.6,  12.2, -34.6, -93.4,  -150.0};
    Shape const shapes[] = {
        {"Square", CM_Rgba(50, 110, 200, 255), 1, [](int) { return Regular(4, 200.0, 45.0); }},
        {"Triangle", CM_Rgba(235, 140, 40, 255), 1, [](int) { return Regular(3, 220.0, 90.0); }},
        {"Hexagon", CM_Rgba(60, 160, 90, 255), 1, [](int) { return Regular(6, 200.0, 90.0); }},
        {"Star", CM_Rgba(240, 190, 30, 255), 1, [](int) { return Star(220.0, 95.0); }},
        {"Bounce", CM_Rgba(30, 160, 170, 255), 12,
         [](int f) { return Regular(12, 60.0, 0.0, -300.0 + 600.0 * f / 11.0, kBounceHeights[f]); }},
        {"Spin", CM_Rgba(140, 80, 190, 255), 8, [](int f) { return Regular(4, 180.0, 90.0 + 11.25 * f); }},
        {"Pulse", CM_Rgba(215, 60, 70, 255), 8,
         [](int f) { return Regular(16, 100.0 + 80.0 * std::sin(M_PI * f / 8.0), 0.0); }},
    };
    int failures = 0;
    for (Shape const& shape : shapes)
    {
        if (!WriteTemplate(shape, folder))
        {
            std::fprintf(stderr, "could not write %s\n", shape.name);
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
