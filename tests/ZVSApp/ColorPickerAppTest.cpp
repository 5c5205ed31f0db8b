// One colour edit, end to end, in the whole program on the test's own X server with real pointer input: a
// double click on a gradient colour's swatch in the palette panel opens the shared picker; a drag in the
// picker's colour square is one "Edit Colour" step however many colours it passes; a click in the marker band
// adds a third marker. Save As, Close and Open: the palette holds the picked colour and the three markers.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "CUI_ColorPickerCtrl.h"
#include "CUI_ColorPickerQt.h"
#include "CUI_GradientView.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace color_picker_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_COLOR_PICKER";
CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
int const kDoubleClickTries = 5;

CUI_ColorDlg* PalettePanel(MainApplication const& application)
{
    return qobject_cast<CUI_ColorDlg*>(application.GetPanel(ZVS_Window::kColorWindow));
}

CUI_ColorPickerQt* PickerWindow()
{
    CUI_ColorPickerCtrl* const control = CUI_ColorPickerCtrl::GetInstance();
    return control ? dynamic_cast<CUI_ColorPickerQt*>(control->GetInterface()) : nullptr;
}

QWidget* ColourSquare(QColorDialog& dialog)
{
    for (QWidget* const child : dialog.findChildren<QWidget*>())
        if (QByteArray(child->metaObject()->className()).endsWith("QColorPicker"))
            return child;
    return nullptr;
}

CM_Color* ColourNamed(CM_PaletteList const& list, char const* name)
{
    for (int p = 0; p < list.GetNumberOfPalettes(); ++p)
    {
        CM_Palette const* const palette = list.GetPalette(static_cast<unsigned>(p));
        for (auto it = palette->Begin(); it != palette->End(); ++it)
            if ((*it)->GetName() == UT_String(name))
                return dynamic_cast<CM_Color*>(it->get());
    }
    return nullptr;
}

std::vector<CM_Rgba> MarkerColours(CM_PaletteList const& list, CM_Color const& colour)
{
    CM_StyleId const style = list.GetPaletteForColor(colour.GetColorId())->GetStyleFromNdx(0);
    std::vector<CM_Rgba> colours;
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
        colours.push_back(it->m_rgba);
    return colours;
}
} // namespace

TEST(ColorPickerOnTheDisplay, OneColourEditEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/colours");
    QString const projectFile = base + QStringLiteral(".zvpd/colours.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    bool pickerOpened = false;
    QString openedOn;
    std::size_t stepsBeforeDrag = 0;
    std::size_t stepsAfterDrag = 0;
    QString dragLabel;
    QColor picked;
    std::size_t markersAfterClick = 0;
    bool savedAs = false;
    bool dirtyAfterSave = true;
    bool reopened = false;
    std::vector<CM_Rgba> reopenedMarkers;
    // The steps that follow the colour's double click, held here since they run after the set-up has
    // returned.
    CM_ColorId_t skyId(-1);
    int doubleClicks = 0;
    std::function<void()> doubleClickSky;
    std::function<void()> editSky;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // Whatever goes wrong, the program ends.
            GiveUpAfter(application, kRunGiveUpMs);
            When(
                [&application]
                {
                    CUI_ColorDlg* const panel = PalettePanel(application);
                    return application.GetWorkingDoc() && panel && panel->isVisible() &&
                           panel->GetColorList()->GetPalette();
                },
                [&]
                {
                    LiveMark("the palette up");
                    // The palette gets a red-to-blue gradient, as an earlier session would have left it.
                    CUI_ColorListBox& list = *PalettePanel(application)->GetColorList();
                    CM_Palette& palette = *list.GetPalette();
                    CM_StyleId const style = palette.GetStyleFromNdx(0);
                    auto* const colour = new CM_Color(style, UT_String("Sky"), eLinearGradient, -1, false);
                    colour->AddColorMarker(style, CM_GradientData(0.0, kRed));
                    colour->AddColorMarker(style, CM_GradientData(1.0, kBlue));
                    palette.AddColor(colour);
                    list.SetPalette(list.GetPaletteList(), palette.GetId());
                    skyId = colour->GetColorId();
                    editSky = [&]
                    {
                        LiveMark("the picker open");
                        pickerOpened = true;
                        openedOn = CUI_ColorPickerCtrl::GetInstance()
                                       ->GetCurrentColor()
                                       .GetColor()
                                       .GetName()
                                       .ToQString();
                        UT_UndoRedoManager& undo =
                            *application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager();
                        stepsBeforeDrag = undo.GetUndoCount();
                        QColorDialog& dialog = *PickerWindow()->ColorDialog();
                        QWidget* const square = ColourSquare(dialog);
                        ASSERT_NE(square, nullptr);
                        input.Drag(square->mapToGlobal(QPoint(20, 20)),
                                   square->mapToGlobal(QPoint(square->width() / 2, square->height() / 3)),
                                   12);
                        // The drag has ended when the dialog shows the colour under its end.
                        When(
                            [&dialog] {
                                return QApplication::mouseButtons() == Qt::NoButton &&
                                       dialog.currentColor() != QColor(Qt::red);
                            },
                            [&]
                            {
                                LiveMark("dragged in the colour square");
                                picked = dialog.currentColor();
                                stepsAfterDrag = undo.GetUndoCount();
                                dragLabel = undo.GetUndoLabel().ToQString();
                                CUI_GradientView& band = *PickerWindow()->GradientView();
                                QPoint const onBand =
                                    band.mapToGlobal(QPoint(band.width() / 2, band.height() - 5));
                                // A busy window manager may restack the picker under the main window
                                // while it settles: the click goes once the band is on top there.
                                auto looked = std::make_shared<QElapsedTimer>();
                                When(
                                    [&input, &band, onBand, looked]
                                    {
                                        if (QApplication::widgetAt(onBand) == &band)
                                            return true;
                                        if (std::string const done =
                                                BringPanelBack(band.window(), input, *looked);
                                            !done.empty())
                                            LiveMark("the band not under the pointer: " + done);
                                        return false;
                                    },
                                    [&, onBand] { input.Click(onBand); });
                                When(
                                    [&]
                                    {
                                        if (!application.GetWorkingDoc())
                                            return false;
                                        CM_PaletteList const& palettes = *application.GetWorkingDoc()
                                                                              ->GetAnimationSet()
                                                                              ->GetCurrentPaletteList();
                                        CM_Color const* const sky = ColourNamed(palettes, "Sky");
                                        return sky && MarkerColours(palettes, *sky).size() == 3;
                                    },
                                    [&]
                                    {
                                        LiveMark("a marker added");
                                        markersAfterClick = 3;
                                        PickerWindow()->Window()->close();
                                        AnswerFileDialog(base);
                                        savedAs = application.GetWorkingDoc()->saveAs();
                                        dirtyAfterSave = application.GetWorkingDoc()->IsDocumentDirty();
                                        application.OnFileClose();
                                        When([&application]
                                             { return application.GetWorkingDoc() == nullptr; },
                                             [&]
                                             {
                                                 LiveMark("closed");
                                                 AnswerFileDialog(projectFile);
                                                 application.OnFileOpen();
                                                 When([&application]
                                                      { return application.GetWorkingDoc() != nullptr; },
                                                      [&]
                                                      {
                                                          LiveMark("reopened");
                                                          reopened = true;
                                                          CM_PaletteList const& palettes =
                                                              *application.GetWorkingDoc()
                                                                   ->GetAnimationSet()
                                                                   ->GetCurrentPaletteList();
                                                          if (CM_Color const* const sky =
                                                                  ColourNamed(palettes, "Sky"))
                                                              reopenedMarkers = MarkerColours(palettes, *sky);
                                                          PressQuit(application);
                                                      });
                                             });
                                    });
                            });
                    };
                    // The double click goes where the list shows Sky now. A busy window manager may still
                    // move the window or lay its panels out again before the click arrives, which then lands
                    // on a neighbour: the picker opens on that colour, and the user closes it and clicks
                    // again.
                    doubleClickSky = [&]
                    {
                        ++doubleClicks;
                        CUI_ColorListBox& shown = *PalettePanel(application)->GetColorList();
                        int const row = shown.GetIndex(skyId);
                        ASSERT_GE(row, 0);
                        shown.scrollToItem(shown.item(row));
                        QRect const rect = shown.visualItemRect(shown.item(row));
                        input.DoubleClick(shown.viewport()->mapToGlobal(QPoint(8, rect.center().y())));
                        When(
                            []
                            {
                                CUI_ColorPickerQt* const picker = PickerWindow();
                                return picker && picker->Window() && picker->Window()->isVisible() &&
                                       picker->Window()->isActiveWindow();
                            },
                            [&]
                            {
                                if (PalettePanel(application)->GetCurrentColorId() == skyId ||
                                    doubleClicks >= kDoubleClickTries)
                                {
                                    editSky();
                                    return;
                                }
                                LiveMark("the double click opened the picker on another colour: again");
                                PickerWindow()->Window()->close();
                                When([] { return !PickerWindow()->Window()->isVisible(); }, doubleClickSky);
                            });
                    };
                    doubleClickSky();
                });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(pickerOpened);
    EXPECT_EQ(openedOn, QStringLiteral("Sky")) << "after " << doubleClicks << " double clicks";
    EXPECT_EQ(stepsAfterDrag, stepsBeforeDrag + 1) << "the whole drag is one step";
    EXPECT_EQ(dragLabel, QStringLiteral("Edit Colour"));
    EXPECT_EQ(markersAfterClick, 3u);
    EXPECT_TRUE(savedAs);
    EXPECT_FALSE(dirtyAfterSave) << "a saved project asks nothing before closing";
    ASSERT_TRUE(reopened);
    ASSERT_EQ(reopenedMarkers.size(), 3u);
    CM_Rgba const pickedRgba(static_cast<unsigned char>(picked.red()),
                             static_cast<unsigned char>(picked.green()),
                             static_cast<unsigned char>(picked.blue()), 255);
    EXPECT_EQ(reopenedMarkers.front(), pickedRgba) << "the first marker was selected when the picker opened";
    EXPECT_EQ(reopenedMarkers.back(), kBlue);
}

TEST(ColorPicker, OneColourEditEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ColorPickerOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace color_picker_app_test
