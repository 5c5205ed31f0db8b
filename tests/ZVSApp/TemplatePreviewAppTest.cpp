// The library browser's preview pane in the whole program, on the test's own X server with a window manager
// and real pointer input: the user's library clicked in the tree lists its template, and a click on the
// template in the list shows the template's picture in the preview box on the screen, as a rendering of the
// template apart from the browser shows it and as its thumbnail in the list shows it. A shipped template of
// several elements clicked in the shipped library shows its first frame, as its thumbnail does, and the
// preview's play button plays it: the frames on the screen change.
#include "AS_CellIterator.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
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
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "TB_CatalogRootNode.h"
#include "TB_Frame.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UI_MultipleListView.h"
#include "VS_FrameRenderer.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace template_preview_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_TEMPLATE_PREVIEW";

QColor const kFill(40, 90, 200);

// A filled square, its fill kept by the strokes' inner sides as painting leaves it.
void PaintSquare(GR_VectorDrawingObj& drawing, double half, CM_ColorId_t colour)
{
    auto* const layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(layer);
    GR_Point2d const corners[] = {GR_Point2d(-half, -half), GR_Point2d(half, -half), GR_Point2d(half, half),
                                  GR_Point2d(-half, half)};
    for (int i = 0; i < 4; ++i)
    {
        GR_BezierPath2d path;
        path.Append(corners[i], true);
        path.Append(corners[(i + 1) % 4], true);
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

// The user's library "Props" with one template, "Leaf": a level whose one drawing is a blue square in the
// middle of the camera, a good part of the preview, made in a scene of its own project as the library keeps
// levels dragged into it.
TB_ZorvaneTemplate* MakePropsLibrary(QString const& folder, TB_CatalogRootNode*& root)
{
    QDir().mkpath(folder + QStringLiteral("/Props"));
    root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(
        PL_FileSpec(UT_String(folder + QStringLiteral("/Props/Props.zvc"))), UT_String("Props"));
    if (!root)
        return nullptr;
    root->Lock(false);

    CAnimationSetObj scratch;
    auto* const scene = new CDopeSheetObj();
    AS_DopeSheetId const id = scratch.GetNextDopeSheetId();
    scene->Initialize(id, UT_String("Scratch"), scratch.GetMainPaletteList());
    scratch.AddDopeSheet(scene, -1);
    CM_PaletteList* const palettes = scratch.GetMainPaletteList();
    palettes->AddNewScene(id);
    if (palettes->GetNumberOfPalettes() == 0)
        palettes->CreateDefaultPalette();
    CM_ColorId_t const colour =
        palettes
            ->GetOrAddColor(id, CM_Rgba(static_cast<unsigned char>(kFill.red()),
                                        static_cast<unsigned char>(kFill.green()),
                                        static_cast<unsigned char>(kFill.blue()), 255))
            .front();
    auto* const level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Leaf"), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    level->CreateCells(0, false, 1);
    auto* const drawing = new GR_VectorDrawingObj;
    PaintSquare(*drawing, 2000, colour);
    AS_DopeSheetDrawingObj* const made = level->CreateDopeSheetDrawingObj(UT_String("1"));
    made->SetDrawingObj(drawing);
    level->SetCellDrawingId(made->GetDrawingId(), 0);

    auto* const descriptors = new DD_DragLevelDescriptorList;
    auto* const levels = new DD_DragLevelList(UT_String("Leaf"), id);
    auto* const descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, level->GetCellCount());
    descriptors->AddObjectDescriptor(descriptor, true);
    DD_DrawingLevelDrop drop(*level);
    DB_RegisterObjList registers;
    auto* const dragged = new DD_DragLevel;
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    dragged->AddSequence(
        0, drop.CreateSequence(0, level->GetCellCount(), registers, DD_DragMode(), id, nullptr), true);
    levels->AddLevel(dragged, true);
    DD_DragObject drag(levels, descriptors, nullptr);
    auto* const leaf = new TB_ZorvaneTemplate(root, UT_String("Leaf.zvt"), drag);
    root->AddChild(leaf);
    return leaf;
}

TB_Frame* Browser(ZVSApplication& application)
{
    return qobject_cast<TB_Frame*>(application.GetTemplateBrowserPtr());
}

QDockWidget* DockOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* const dock = qobject_cast<QDockWidget*>(w))
            return dock;
    return nullptr;
}

// What the screen shows inside the preview box (the label's frame left out).
QImage PreviewOnScreen(QLabel* label)
{
    QRect const inside = label->contentsRect();
    QImage const screen = label->screen()->grabWindow(0).toImage();
    return screen.copy(QRect(label->mapToGlobal(inside.topLeft()), inside.size()));
}

// Pixels near the template's fill colour.
long Filled(QImage const& picture)
{
    long count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            QColor const c = picture.pixelColor(x, y);
            if (std::abs(c.red() - kFill.red()) < 40 && std::abs(c.green() - kFill.green()) < 40 &&
                std::abs(c.blue() - kFill.blue()) < 40)
                ++count;
        }
    return count;
}

// The box of the pixels that differ from the picture's corner (its background) by more than a little.
QRect Content(QImage const& picture)
{
    QRect box;
    if (picture.isNull())
        return box;
    QColor const back = picture.pixelColor(0, 0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
        {
            QColor const c = picture.pixelColor(x, y);
            if (std::abs(c.red() - back.red()) + std::abs(c.green() - back.green()) +
                    std::abs(c.blue() - back.blue()) >
                60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The share of pixels that differ between what a picture shows and what the thumbnail shows, each taken
// within its own drawn box and brought to the thumbnail's size: the preview and the list draw one frame at
// two sizes and fit it into their boxes each in its own way. 1 when either shows nothing.
double ShareUnlikeThumbnail(QImage const& picture, QImage const& thumbnail)
{
    QRect const drawn = Content(picture);
    QRect const small = Content(thumbnail);
    if (drawn.width() < 4 || drawn.height() < 4 || small.width() < 4 || small.height() < 4)
        return 1;
    QImage const scaled = picture.copy(drawn)
                              .scaled(small.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    QImage const own = thumbnail.copy(small).convertToFormat(QImage::Format_RGB32);
    long const differing = DifferingPixels(scaled, own, 64);
    return differing < 0 ? 1 : double(differing) / double(long(small.width()) * small.height());
}

// The template's first frame rendered apart from the browser at `size`, on `background`: its own content
// read from the template, drawn by a frame renderer of its own as scenes are drawn into pictures.
QImage Rendering(CAnimationSetObj& project, TB_ZorvaneTemplate& node, QSize size, QColor const& background)
{
    AS_MediaManager* const manager = project.GetMediaManager();
    if (!manager)
        return QImage();
    std::unique_ptr<AS_MediaObj> const content(
        manager->CreateMediaObjPtr(node, AS_MediaManager::kFirstSceneId - 1000));
    AS_CellIterator cells;
    if (!content->Load() || !content->GetCellIterator(cells))
        return QImage();
    if (CDopeSheetObj* const scene = content->GetDopeSheet())
        scene->AddDefaultLevels(project.GetCameraWidth(), project.GetCameraHeight());
    SR_BitMapCanvasQImage canvas;
    SR_BitMapRenderer renderer(true, true, false, false, true, true, false);
    VS_FrameRenderer frames;
    frames.Setup(true, unsigned(size.width()), unsigned(size.height()), &canvas, nullptr, &renderer, 32);
    frames.SetDrawingDrawer(&AS_DecoratorDrawingDrawer::Instance());
    canvas.SetBackground(VS_RGBA(background.red(), background.green(), background.blue(), 255));
    if (!VS_RenderUtil::RenderMedia(frames, content.get(), 0) || !canvas.GetImage())
        return QImage();
    return canvas.GetImage()->copy();
}

struct Seen
{
    bool listed = false;
    long filledOnScreen = -1;
    QImage onScreen;
    QImage reference;
    QImage thumbnail;
    bool shippedShown = false;
    int shippedFrames = 0;
    QImage shippedOnScreen;
    QImage shippedThumbnail;
    bool played = false;
    int playedTo = 0;
    long playedDiffering = 0;
    std::vector<std::string> marks;
};

// The list's large picture of the item named so, once its thumbnail is made; null before.
QImage Thumbnail(TB_RightListCtrl* list, QString const& name)
{
    for (int i = 0; i < list->count(); ++i)
        if (auto* const item = dynamic_cast<TB_RightListCtrlItem*>(list->itemAt(i));
            item && item->text(0) == name && item->IsThumbnailDone() && item->GetIconEntry())
            return item->GetIconEntry()->icon().pixmap(80, 80).toImage();
    return QImage();
}
} // namespace

TEST(TemplatePreviewOnTheDisplay, AClickOnATemplateShowsItsFirstFrameInThePreviewAndPlayPlaysIt)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    // A new user's first run: the browser opens the shipped library too.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    Seen seen;
    ZVSApplication* program = nullptr;
    TB_CatalogRootNode* root = nullptr;
    TB_ZorvaneTemplate* leaf = nullptr;
    bool askedToSave = false;
    QElapsedTimer clock;
    clock.start();
    auto const mark = [&](std::string const& what)
    {
        seen.marks.push_back(what + " " + std::to_string(clock.elapsed()) + " ms");
        LiveMark(seen.marks.back());
    };
    auto const browser = [&] { return Browser(*program); };
    auto const tree = [&] { return browser()->GetTree(); };
    auto const list = [&] { return browser()->GetRightList(); };
    auto const label = [&]
    {
        TB_PreviewCtrl* const preview = browser()->GetPreview();
        return preview ? preview->findChild<QLabel*>(QStringLiteral("preview label")) : nullptr;
    };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const panelLooked = std::make_shared<QElapsedTimer>();
    // Whether `widget` is on top at its point `at` (global), bringing the floated browser back while not.
    auto const onTop = [&](QWidget* widget, QPoint at)
    {
        if (browser()->window()->isActiveWindow() && QApplication::widgetAt(at) == widget)
            return true;
        if (std::string const done = BringPanelBack(browser()->window(), input, *panelLooked); !done.empty())
            mark(done);
        return false;
    };
    auto const rootCentre = [&]
    {
        QTreeWidgetItem* const item = root ? tree()->GetItemFromGuid(root->GetId()) : nullptr;
        return item ? tree()->viewport()->mapToGlobal(tree()->visualItemRect(item).center()) : QPoint();
    };
    auto const entryCentre = [&]
    {
        QListWidget* const icons = list()->GetIconView();
        return icons->viewport()->mapToGlobal(icons->visualItemRect(icons->item(0)).center());
    };
    auto const entryNamed = [&](QString const& name) -> QPoint
    {
        for (int i = 0; i < list()->count(); ++i)
            if (auto* const item = list()->itemAt(i); item && item->text(0) == name && item->GetIconEntry())
            {
                QListWidget* const icons = list()->GetIconView();
                return icons->viewport()->mapToGlobal(icons->visualItemRect(item->GetIconEntry()).center());
            }
        return QPoint();
    };
    auto const motionCentre = [&]
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0) == QStringLiteral("Motion"))
                return tree()->viewport()->mapToGlobal(tree()->visualItemRect(*it).center());
        return QPoint();
    };
    auto const playButton = [&]
    { return browser()->GetPreview()->findChild<QToolButton*>(QStringLiteral("Play-Stop")); };
    TB_ZorvaneTemplate* shipped = nullptr;
    QImage firstFrame;
    // The screen is looked at no more than ten times a second: each look grabs the whole screen.
    QElapsedTimer looked;
    auto const quit = [&]
    {
        AnswerSaveQuestion(askedToSave);
        AnswerSaveQuestion(askedToSave);
        PressQuit(*program);
    };

    Journey journey;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            GiveUpAfter(application, kRunGiveUpMs,
                        [&]
                        {
                            mark("gave up waiting for: " + journey.Stage() + ", the preview box " +
                                 std::to_string(seen.filledOnScreen) + " pixels filled");
                        });
            journey.Then(
                "document",
                [&] { return program->GetWorkingDoc() && program->GetEditors().size() == 4 && browser(); },
                [&]
                {
                    mark("document");
                    leaf = MakePropsLibrary(sandbox.Folder() + QStringLiteral("/libraries"), root);
                    // The browser floated out of the workspace, a window of its own on the screen.
                    QWidget* top = browser()->window();
                    if (QDockWidget* const dock = DockOf(browser()))
                    {
                        dock->setFloating(true);
                        top = dock;
                    }
                    browser()->show();
                    top->show();
                    top->setGeometry(60, 60, 760, 560);
                    top->raise();
                    top->activateWindow();
                    tree()->CrtlSyncToRootNodes();
                    // The list in its large icons, where each template shows its thumbnail.
                    list()->OnViewLargeIcon();
                });
            journey.Then(
                "the library in the tree",
                [&] {
                    return leaf && idle() && !rootCentre().isNull() &&
                           onTop(tree()->viewport(), rootCentre());
                },
                [&]
                {
                    mark("library clicked");
                    input.Click(rootCentre());
                });
            journey.Then(
                "the template in the list",
                [&]
                {
                    return idle() && list()->count() == 1 && list()->GetIconView()->isVisible() &&
                           !Thumbnail(list(), QStringLiteral("Leaf.zvt")).isNull() &&
                           onTop(list()->GetIconView()->viewport(), entryCentre());
                },
                [&]
                {
                    mark("template clicked");
                    seen.listed = true;
                    seen.thumbnail = Thumbnail(list(), QStringLiteral("Leaf.zvt"));
                    input.Click(entryCentre());
                });
            // The preview box on the screen shows a good part of the template's square. A preview that never
            // comes ends the run at its bound, which says this step and how much of the box was last filled.
            journey.Then(
                "the picture in the preview",
                [&]
                {
                    QLabel* const box = label();
                    if (!box || !box->isVisible())
                        return false;
                    if (looked.isValid() && looked.elapsed() < 100)
                        return false;
                    looked.start();
                    seen.filledOnScreen = Filled(PreviewOnScreen(box));
                    long const area = long(box->contentsRect().width()) * box->contentsRect().height();
                    return seen.filledOnScreen > area / 20;
                },
                [&]
                {
                    mark("looked at the preview");
                    QLabel* const box = label();
                    seen.onScreen = PreviewOnScreen(box);
                    CAnimationSetObj* const project = program->GetWorkingDoc()->GetAnimationSet();
                    QImage const whole = Rendering(*project, *leaf, box->size(),
                                                   browser()->GetPreview()->palette().color(QPalette::Base));
                    QRect const inside = box->contentsRect();
                    seen.reference = whole.isNull() ? whole : whole.copy(QRect(QPoint(0, 0), inside.size()));
                    tree()->expandAll();
                });
            // The shipped library's folder of moving templates, then its template of two elements.
            journey.Then(
                "the shipped folder in the tree",
                [&]
                {
                    QPoint const at = motionCentre();
                    return idle() && !at.isNull() && onTop(tree()->viewport(), at);
                },
                [&]
                {
                    mark("shipped folder clicked");
                    input.Click(motionCentre());
                });
            journey.Then(
                "the shipped template in the list",
                [&]
                {
                    QPoint const at = entryNamed(QStringLiteral("Ball and Shadow.zvt"));
                    return idle() && !at.isNull() &&
                           !Thumbnail(list(), QStringLiteral("Ball and Shadow.zvt")).isNull() &&
                           onTop(list()->GetIconView()->viewport(), at);
                },
                [&]
                {
                    mark("shipped template clicked");
                    seen.shippedThumbnail = Thumbnail(list(), QStringLiteral("Ball and Shadow.zvt"));
                    for (int i = 0; i < list()->count(); ++i)
                        if (list()->itemAt(i)->text(0) == QStringLiteral("Ball and Shadow.zvt"))
                            shipped = dynamic_cast<TB_ZorvaneTemplate*>(
                                list()->Items().At(list()->GetItemId(list()->itemAt(i))).GetNode());
                    input.Click(entryNamed(QStringLiteral("Ball and Shadow.zvt")));
                });
            journey.Then(
                "the shipped template's first frame",
                [&]
                {
                    TB_PreviewCtrl* const preview = browser()->GetPreview();
                    QLabel* const box = label();
                    if (!shipped || !box || !box->isVisible() ||
                        list()->Items().At(preview->GetSelectedItemId()).GetNode() != shipped)
                        return false;
                    if (looked.isValid() && looked.elapsed() < 100)
                        return false;
                    looked.start();
                    QImage const now = PreviewOnScreen(box);
                    return ShareUnlikeThumbnail(now, seen.shippedThumbnail) < 0.15;
                },
                [&]
                {
                    mark("looked at the shipped template");
                    seen.shippedShown = true;
                    seen.shippedFrames = browser()->GetPreview()->FrameCount();
                    seen.shippedOnScreen = PreviewOnScreen(label());
                    firstFrame = seen.shippedOnScreen;
                });
            journey.Then(
                "the play button",
                [&]
                {
                    QToolButton* const button = playButton();
                    return idle() && button && button->isEnabled() &&
                           onTop(button, button->mapToGlobal(button->rect().center()));
                },
                [&]
                {
                    mark("play clicked");
                    QToolButton* const button = playButton();
                    input.Click(button->mapToGlobal(button->rect().center()));
                });
            // Playing, the preview goes on through the frames: the ball on the screen moves.
            journey.Then(
                "the frames playing",
                [&]
                {
                    TB_PreviewCtrl* const preview = browser()->GetPreview();
                    if (preview->CurrentFrame() < 3)
                        return false;
                    if (looked.isValid() && looked.elapsed() < 100)
                        return false;
                    looked.start();
                    seen.playedDiffering = DifferingPixels(PreviewOnScreen(label()), firstFrame, 24);
                    return seen.playedDiffering > 20;
                },
                [&]
                {
                    mark("saw it play: frame " + std::to_string(browser()->GetPreview()->CurrentFrame()) +
                         ", " + std::to_string(seen.playedDiffering) +
                         " pixels changed; unlike the thumbnails " +
                         std::to_string(ShareUnlikeThumbnail(seen.onScreen, seen.thumbnail)) + " and " +
                         std::to_string(ShareUnlikeThumbnail(seen.shippedOnScreen, seen.shippedThumbnail)));
                    seen.played = true;
                    seen.playedTo = browser()->GetPreview()->CurrentFrame();
                    quit();
                });
            journey.Start();
        });
    std::string marks;
    for (std::string const& m : seen.marks)
        marks += m + "\n";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(journey.Done()) << "stopped at: " << journey.Stage() << "\n" << marks;
    ASSERT_TRUE(seen.listed);
    ASSERT_FALSE(seen.reference.isNull()) << "the template renders apart from the browser";
    long const area = long(seen.onScreen.width()) * seen.onScreen.height();
    EXPECT_GT(seen.filledOnScreen, area / 20) << "the preview box shows the template's square";
    long const differing = DifferingPixels(seen.onScreen, seen.reference, 24);
    EXPECT_GE(differing, 0) << "sizes " << seen.onScreen.width() << "x" << seen.onScreen.height() << " and "
                            << seen.reference.width() << "x" << seen.reference.height();
    EXPECT_LT(differing, area / 20) << "the preview shows the template as a rendering of it does; " << marks;
    EXPECT_LT(ShareUnlikeThumbnail(seen.onScreen, seen.thumbnail), 0.15)
        << "the preview shows the template as its thumbnail does";
    EXPECT_TRUE(seen.shippedShown) << "a click on a shipped template shows it";
    EXPECT_EQ(seen.shippedFrames, 12) << "the ball and its shadow move over twelve frames";
    EXPECT_LT(ShareUnlikeThumbnail(seen.shippedOnScreen, seen.shippedThumbnail), 0.15)
        << "the first frame, as the thumbnail shows it";
    EXPECT_TRUE(seen.played) << "the play button plays the template; " << marks;
    EXPECT_GE(seen.playedTo, 3);
}

TEST(TemplatePreview, AClickOnATemplateShowsItsFirstFrameInThePreviewAndPlayPlaysItOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay,
        "TemplatePreviewOnTheDisplay.AClickOnATemplateShowsItsFirstFrameInThePreviewAndPlayPlaysIt");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace template_preview_app_test
