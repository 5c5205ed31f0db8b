// Colours recreated for pasted artwork are part of the project's undo history in the running program: the
// recovery a paste makes into the open project's palettes is one undo step, and undoing it takes the colours
// away again. Palettes that are not the project's (a template's, a preview's) record nothing.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListCmd.h"
#include "CM_RecoverColors.h"
#include "MainApplication.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace colour_recovery_undo_app_test
{

using namespace app_test;

namespace
{
CM_ColorId_t const kPastedId(770011);

// The map a drawing copied from another project carries: one colour of a palette this project lacks.
CM_RecoverColors ForeignMap(AS_DopeSheetId const& scene)
{
    CM_PaletteList foreign;
    foreign.AddNewScene(scene);
    CM_Palette* palette = foreign.CreateNewPalette(UT_String("Props"), UT_String("Day"));
    CM_StyleId const day = palette->GetStyleFromNdx(0);
    auto* colour = new CM_Color(day, UT_String("lamp"), CM_Color::eSolidColor, kPastedId.AsInt64(), true);
    colour->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(250, 200, 40, 255)));
    palette->AddColor(colour);
    CM_RecoverColors map;
    map.AddFromList(foreign, scene, kPastedId);
    return map;
}
} // namespace

TEST(ColourRecoveryUndo, ARecoveryIntoTheProjectIsOneUndoStepAndOthersRecordNothing)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    bool ran = false;
    bool recovered = false;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    std::string label;
    bool goneAfterUndo = false;
    bool backAfterRedo = false;
    std::size_t stepsAfterForeign = 0;
    bool askedToSave = false;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                ran = true;
                                CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                                AS_DopeSheetId const scene = project.GetCurrentDopeSheet()->GetDopeSheetId();
                                CM_PaletteList* palettes = project.GetCurrentPaletteList();
                                UT_UndoRedoManager& undo = *project.GetUndoRedoManager();
                                stepsBefore = undo.GetUndoCount();
                                recovered =
                                    CM_PaletteListCmd::RecoverPalette(palettes, ForeignMap(scene), scene);
                                stepsAfter = undo.GetUndoCount();
                                label = undo.GetUndoLabel().utf8();
                                undo.Undo();
                                goneAfterUndo = palettes->GetPaletteForColor(kPastedId) == nullptr;
                                undo.Redo();
                                backAfterRedo = palettes->GetPaletteForColor(kPastedId) != nullptr;

                                CM_PaletteList other;
                                other.AddNewScene(scene);
                                other.CreateNewPalette(UT_String("Preview"), UT_String("Only"));
                                CM_PaletteListCmd::RecoverPalette(&other, ForeignMap(scene), scene);
                                stepsAfterForeign = undo.GetUndoCount();
                                // The recovered colour is a change: quitting asks whether to save it.
                                AnswerSaveQuestion(askedToSave);
                                PressQuit(application);
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(ran);
    EXPECT_TRUE(recovered);
    EXPECT_EQ(stepsAfter, stepsBefore + 1);
    EXPECT_EQ(label, "Colour Recovery");
    EXPECT_TRUE(goneAfterUndo);
    EXPECT_TRUE(backAfterRedo);
    EXPECT_EQ(stepsAfterForeign, stepsAfter) << "palettes outside the project are not its history";
    EXPECT_TRUE(askedToSave);
}

} // namespace colour_recovery_undo_app_test
