// Writes the templates of the shipped library and the library file that lists them: each template one or a
// few vector levels of filled polygons, one drawing a frame, whose colours are palette colours the drawings
// carry along, so that a scene without them still shows them.

#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DB_SaveLog.h"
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
#include "TB_CatalogNode.h"
#include "TB_CatalogRootNode.h"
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
char const kLibraryName[] = "Zorvane Templates";

using Polygon = std::vector<GR_Point2d>;

// One drawing element of a template: a level of the given frames, one filled polygon a frame.
struct Element
{
    char const* name;
    CM_Rgba colour;
    int frames;
    std::function<Polygon(int frame)> outline;
};

// A template of the library and the catalog that lists it; its elements become its levels, in order.
struct Template
{
    char const* name;
    char const* catalog;
    std::vector<Element> elements;
};

// A template of one element named as the template itself.
Template Single(char const* name, char const* catalog, CM_Rgba colour, int frames,
                std::function<Polygon(int frame)> outline)
{
    return {name, catalog, {{name, colour, frames, std::move(outline)}}};
}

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

// An ellipse of n corners about (cx, cy).
Polygon Ellipse(int n, double rx, double ry, double cx, double cy)
{
    Polygon corners;
    for (int i = 0; i < n; ++i)
    {
        double const a = 2.0 * M_PI * i / n;
        corners.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return corners;
}

// A bar of the given length and width from (x, y) towards the angle (degrees, 0 is right, 90 is up).
Polygon Bar(double x, double y, double length, double width, double degrees)
{
    double const a = degrees * M_PI / 180.0;
    double const dx = std::cos(a), dy = std::sin(a);
    double const nx = -dy * width / 2.0, ny = dx * width / 2.0;
    return {GR_Point2d(x + nx, y + ny), GR_Point2d(x - nx, y - ny),
            GR_Point2d(x + length * dx - nx, y + length * dy - ny),
            GR_Point2d(x + length * dx + nx, y + length * dy + ny)};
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

QString FileNameOf(Template const& made)
{
    return QString::fromLatin1(made.name) + QStringLiteral(".zvt");
}

bool WriteTemplate(Template const& made, QDir const& folder)
{
    CAnimationSetObj project;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    CM_PaletteList* const palettes = project.GetMainPaletteList();
    scene->Initialize(id, UT_String(made.name), palettes);
    project.AddDopeSheet(scene, -1);
    palettes->AddNewScene(id);
    CM_Palette* const palette = palettes->CreateNewPalette(UT_String(made.name), UT_String("Default"));
    palettes->SetCurrentPalette(palettes->GetPaletteIndex(palette->GetId()));

    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String(made.name), id);
    for (Element const& element : made.elements)
    {
        CM_ColorId_t const colour = palettes->GetOrAddColor(id, element.colour).front();
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String(element.name), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        level->CreateCells(0, false, element.frames);
        for (int frame = 0; frame < element.frames; ++frame)
        {
            auto* drawing = new GR_VectorDrawingObj;
            PaintPolygon(*drawing, element.outline(frame), colour);
            AS_DopeSheetDrawingObj* const drawn =
                level->CreateDopeSheetDrawingObj(UT_String(QString::number(frame + 1)));
            drawn->SetDrawingObj(drawing);
            level->SetCellDrawingId(drawn->GetDrawingId(), frame);
        }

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
    }
    DD_DragObject drag(levels, descriptors, nullptr);

    TB_ZorvaneTemplate node(nullptr, UT_String(FileNameOf(made)), drag);
    return node.SaveTemplateToDisk(PL_FileSpec(UT_String(folder.filePath(FileNameOf(made)))));
}

TB_CatalogNode* ChildCatalog(TB_CatalogNode& parent, UT_String const& name)
{
    for (auto child = parent.Begin(); child != parent.End(); ++child)
        if (TB_CatalogNode* const catalog = (*child)->AsCatalog(); catalog && catalog->GetName() == name)
            return catalog;
    auto* const catalog = new TB_CatalogNode(&parent, name, true);
    parent.AddChild(catalog);
    return catalog;
}

bool Lists(TB_CatalogNode const& catalog, UT_String const& name)
{
    for (auto child = catalog.Begin(); child != catalog.End(); ++child)
        if ((*child)->GetName() == name)
            return true;
    return false;
}

// The library file names each template in its catalog. The entries it already has are kept as they are, so
// that a project's references to them by identifier still find them; a template it does not list yet is
// added at the end of its catalog.
bool WriteLibrary(std::vector<Template> const& templates, QDir const& folder)
{
    PL_FileSpec const library(
        UT_String(folder.filePath(QString::fromLatin1(kLibraryName) + QStringLiteral(".zvc"))));
    SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> const errors = CDatabaseManager::GetErrorLog();
    std::unique_ptr<TB_CatalogRootNode> root;
    try
    {
        if (library.IsFile())
            root.reset(CDatabaseManager::LoadTemplateRoot<TB_CatalogRootNode>(library));
        else
            root = std::make_unique<TB_CatalogRootNode>(UT_String(kLibraryName));
    }
    catch (DB_Exception const& exception)
    {
        std::fprintf(stderr, "could not read %s: %s\n", library.GetFilePath().utf8().c_str(),
                     exception.GetMessage().utf8().c_str());
        return false;
    }
    if (!root)
    {
        std::fprintf(stderr, "%s is no template library\n", library.GetFilePath().utf8().c_str());
        return false;
    }
    root->SetTemplateFolder(PL_FileSpec(UT_String(folder.absolutePath())));
    for (Template const& made : templates)
    {
        TB_CatalogNode* const catalog = ChildCatalog(*root, UT_String(made.catalog));
        UT_String const name(FileNameOf(made));
        if (!Lists(*catalog, name))
            catalog->AddChild(new TB_ZorvaneTemplate(
                catalog, name, PL_FileSpec(UT_String(folder.filePath(name.ToQString())))));
    }
    try
    {
        CDatabaseManager::StoreTemplateRoot(library, root.get());
    }
    catch (DB_Exception const& exception)
    {
        saveLog->SetFailed(true);
        errors->AddErrorMessage(exception);
    }
    if (!errors->IsEmpty())
        saveLog->SetFailed(true);
    bool const written = saveLog->Execute() && !saveLog->IsFailed() && errors->IsEmpty();
    if (!written)
        std::fprintf(stderr, "could not write %s: %s\n", library.GetFilePath().utf8().c_str(),
                     saveLog->GetErrorText().utf8().c_str());
    return written;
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
    // A template of several elements is shown, and dropped into a scene, through the scene's camera, whose
    // frame is the whole drawing world, 5000 units wide: these are drawn at about half its height.
    double const k = 5.0;
    // A ball bouncing in place, on the ground at the first frame and highest at the seventh, and its shadow
    // on the ground below, wide while the ball is down and narrow while it is up. The two never overlap.
    auto const ballHeight = [](int f) { return 4.0 * (f / 12.0) * (1.0 - f / 12.0); };
    // A figure waving its arm out and back over eight frames, its body and head rising a little as the arm
    // goes up. The arm swings clear of the body and the head.
    auto const swing = [](int f) { return std::sin(2.0 * M_PI * f / 8.0); };
    auto const rise = [swing](int f) { return 6.0 * (1.0 + swing(f)); };
    std::vector<Template> const templates = {
        Single("Square", "Shapes", CM_Rgba(50, 110, 200, 255), 1,
               [](int) { return Regular(4, 200.0, 45.0); }),
        Single("Triangle", "Shapes", CM_Rgba(235, 140, 40, 255), 1,
               [](int) { return Regular(3, 220.0, 90.0); }),
        Single("Hexagon", "Shapes", CM_Rgba(60, 160, 90, 255), 1,
               [](int) { return Regular(6, 200.0, 90.0); }),
        Single("Star", "Shapes", CM_Rgba(240, 190, 30, 255), 1, [](int) { return Star(220.0, 95.0); }),
        Single("Bounce", "Motion", CM_Rgba(30, 160, 170, 255), 12,
               [](int f) { return Regular(12, 60.0, 0.0, -300.0 + 600.0 * f / 11.0, kBounceHeights[f]); }),
        Single("Spin", "Motion", CM_Rgba(140, 80, 190, 255), 8,
               [](int f) { return Regular(4, 180.0, 90.0 + 11.25 * f); }),
        Single("Pulse", "Motion", CM_Rgba(215, 60, 70, 255), 8,
               [](int f) { return Regular(16, 100.0 + 80.0 * std::sin(M_PI * f / 8.0), 0.0); }),
        {"Ball and Shadow",
         "Motion",
         {{"Shadow", CM_Rgba(60, 55, 120, 255), 12,
           [=](int f) { return Ellipse(48, k * (150.0 - 75.0 * ballHeight(f)), k * 18.0, 0.0, k * -205.0); }},
          {"Ball", CM_Rgba(230, 90, 40, 255), 12,
           [=](int f) { return Regular(40, k * 90.0, 0.0, 0.0, k * (-95.0 + 200.0 * ballHeight(f))); }}}},
        {"Waving Figure",
         "Motion",
         {{"Body", CM_Rgba(50, 120, 200, 255), 8,
           [=](int f)
           {
               double const y = rise(f);
               return Polygon{GR_Point2d(k * -50.0, k * (-200.0 + y)), GR_Point2d(k * 50.0, k * (-200.0 + y)),
                              GR_Point2d(k * 65.0, k * (40.0 + y)), GR_Point2d(k * -65.0, k * (40.0 + y))};
           }},
          {"Head", CM_Rgba(235, 180, 130, 255), 8,
           [=](int f) { return Regular(40, k * 50.0, 0.0, 0.0, k * (100.0 + rise(f))); }},
          {"Arm", CM_Rgba(30, 70, 150, 255), 8,
           [=](int f)
           { return Bar(k * 80.0, k * (20.0 + rise(f)), k * 130.0, k * 24.0, 50.0 + 30.0 * swing(f)); }}}},
    };
    int failures = 0;
    for (Template const& made : templates)
    {
        if (!WriteTemplate(made, folder))
        {
            std::fprintf(stderr, "could not write %s\n", made.name);
            ++failures;
        }
    }
    if (!failures && !WriteLibrary(templates, folder))
        ++failures;
    return failures ? 1 : 0;
}
