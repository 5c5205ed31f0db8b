// A library template whose ball is filled orange, written to its file and read back, dropped as a copy onto
// the drawing editor of a project that has never had that colour, in the whole program: the ball is orange
// in the project, Ctrl+Z takes the level and the colour away, Ctrl+Shift+Z brings both back, and the colour
// is still there after Save As, Close and Open.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "DB_RegisterObjList.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_QtDragSource.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "ScopedTempRoot.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace template_copy_colours_app_test
{

using namespace app_test;

namespace
{
long long const kOrangeId = 7700;
CM_Rgba const kOrange(230, 120, 20, 255);

// "Ball": one drawing, a square filled with "orange" of the palette "Ball Colours" of its own project,
// written to `file` as a library template.
bool WriteBallTemplate(PL_FileSpec const& file)
{
    CAnimationSetObj scratch;
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = scratch.GetNextDopeSheetId();
    CM_PaletteList* palettes = scratch.GetMainPaletteList();
    scene->Initialize(id, UT_String("Scratch"), palettes);
    scratch.AddDopeSheet(scene, -1);
    palettes->AddNewScene(id);
    CM_Palette* ball = palettes->CreateNewPalette(UT_String("Ball Colours"), UT_String("Day"));
    CM_StyleId const day = ball->GetStyleFromNdx(0);
    auto* orange = new CM_Color(day, UT_String("orange"), CM_Color::eSolidColor, kOrangeId, true);
    orange->AddColorMarker(day, CM_GradientData(0.0, kOrange));
    ball->AddColor(orange);

    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ball"), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    auto* drawing = new GR_VectorDrawingObj;
    level->CreateDopeSheetDrawingObj(UT_String("1"))->SetDrawingObj(drawing);
    level->CreateCells(0, false, 1);
    level->SetCellDrawingId(level->GetDrawing(UT_String("1"))->GetDrawingId(), 0);
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    auto* square = new GR_StrokeData();
    for (GR_Point2d const& p : {GR_Point2d(0, 0), GR_Point2d(40, 0), GR_Point2d(40, 40), GR_Point2d(0, 0)})
        square->GetPath().Append(p, true);
    square->SetColor(GR_StrokeData::SecondSide, GR_Color::CreateWith(CM_ColorId_t::FromInt64(kOrangeId)));
    std::vector<GR_StrokeData*> records{square};
    access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
    access.EndOperations(true);

    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("Ball"), id);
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
    TB_ZorvaneTemplate written(nullptr, UT_String("Ball.zvt"), drag);
    return written.SaveTemplateToDisk(file);
}

// What the current scene shows of the ball: "no Ball level", "unfilled", "no colour" when the project's
// palettes lack the fill's colour, else its red, green and blue.
std::string BallFill(CAnimationSetObj* project)
{
    CDopeSheetObj* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return "no scene";
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
    {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(elem.GetLevel());
        if (!level || elem.IsDeleted() || level->GetLevelName() != UT_String("Ball"))
            continue;
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0);
        auto* vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
        if (!vector)
            return "no drawing";
        for (GR_Layer const* layer : vector->GetLayers())
            for (GR_VectorStroke const* stroke : layer->GetStrokes())
                if (GR_Color const* fill = stroke->GetColor(GR_StrokeData::SecondSide))
                {
                    CM_PaletteList const* palettes = project->GetMainPaletteList();
                    if (!palettes->GetPaletteForColor(fill->GetColorID()))
                        return "no colour";
                    CM_StylizedColor const found =
                        palettes->GetColor(scene->GetDopeSheetId(), fill->GetColorID());
                    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
                    if (!colour)
                        return "no colour";
                    CM_Rgba const value = colour->GetColor(found.GetStyle());
                    return std::to_string(value.r) + " " + std::to_string(value.g) + " " +
                           std::to_string(value.b);
                }
        return "unfilled";
    }
    return "no Ball level";
}

bool HasOrange(CAnimationSetObj* project)
{
    return project && project->GetMainPaletteList()->GetPaletteForColor(CM_ColorId_t::FromInt64(kOrangeId));
}

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetDrawingEnvironment())
            return editor;
    return nullptr;
}
} // namespace

TEST(TemplateCopyColours, ACopiedTemplateIsFilledUndoesWithItsColourAndKeepsItThroughSaveAndOpen)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/ball");
    QString const projectFile = base + QStringLiteral(".zvpd/ball.zvp");
    PL_FileSpec const templateFile(UT_String(sandbox.Folder() + QStringLiteral("/Ball.zvt")));
    std::optional<test_support::ScopedTempRoot> temp;
    std::unique_ptr<TB_ZorvaneTemplate> ball;

    bool written = false, hadOrange = true, accepted = false, undoneHasOrange = true, savedAs = false;
    bool askedToSave = false;
    std::string dropped, undone, redone, reopened;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            When([&application]
                 { return application.GetWorkingDoc() && application.GetEditors().size() == 4; },
                 [&]
                 {
                     auto project = [&application] {
                         return application.GetWorkingDoc() ? application.GetWorkingDoc()->GetAnimationSet()
                                                            : nullptr;
                     };
                     hadOrange = HasOrange(project());
                     written = WriteBallTemplate(templateFile);
                     // The library reads the template from its file.
                     ball =
                         std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Ball.zvt"), templateFile);
                     TB_NodeRegistry::GetCurrent()->InsertTemplateNode(ball.get());

                     CScrollDrawView* const editor = DrawingEditor(application);
                     QWidget* const canvas = editor ? editor->GetCanvasWidget() : nullptr;
                     if (!written || !canvas)
                     {
                         PressQuit(application);
                         return;
                     }
                     // A copy with the default options, as the library's list offers it.
                     DD_DragSource source;
                     DD_QtDragSource const qtSource(source, canvas);
                     DD_DropMode mode;
                     mode.m_copy = true;
                     DD_DragObject const object(new DD_DragFile(ball->GetId(), UT_String("Ball.zvt")),
                                                ball->CreateDragFileDescriptor(), nullptr);
                     std::unique_ptr<QMimeData> const data(qtSource.CreateMimeData(mode, object));
                     QPointF const at(canvas->rect().center());
                     QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                           Qt::NoModifier);
                     QApplication::sendEvent(canvas, &enter);
                     QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton,
                                         Qt::NoModifier);
                     QApplication::sendEvent(canvas, &move);
                     QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
                     QApplication::sendEvent(canvas, &drop);
                     accepted = drop.isAccepted();
                     dropped = BallFill(project());

                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
                     undone = BallFill(project());
                     undoneHasOrange = HasOrange(project());
                     QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                     redone = BallFill(project());
                     TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(ball->GetId());

                     auto* const document = dynamic_cast<ZVSDocument*>(application.GetWorkingDoc());
                     savedAs = document && document->SaveAsTo(PL_FileSpec(UT_String(base)));
                     AnswerSaveQuestion(askedToSave);
                     application.OnFileClose();
                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                          [&]
                          {
                              application.fileOpen(PL_FileSpec(UT_String(projectFile)));
                              When([&application] { return application.GetWorkingDoc() != nullptr; },
                                   [&]
                                   {
                                       reopened = BallFill(application.GetWorkingDoc()->GetAnimationSet());
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    ball.reset();
    temp.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(written);
    EXPECT_FALSE(hadOrange) << "the project starts without the template's colour";
    EXPECT_TRUE(accepted);
    EXPECT_EQ(dropped, "230 120 20") << "the ball is orange, not unfilled";
    EXPECT_EQ(undone, "no Ball level");
    EXPECT_FALSE(undoneHasOrange) << "the colour went with the drop's undo";
    EXPECT_EQ(redone, "230 120 20");
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(reopened, "230 120 20");
}

} // namespace template_copy_colours_app_test
