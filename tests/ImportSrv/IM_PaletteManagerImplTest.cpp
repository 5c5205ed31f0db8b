// The palette manager and message handlers importers report through: colours and gradients reused or added
// with undo, new palettes named uniquely and tidied after a file, the report of unsupported features, the
// collecting message handler and the cancel adapter.

#include "IM_PaletteManagerImpl.h"
#include "CAnimationSetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CommandTestProject.h"
#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace im_palette_manager_impl_test
{
using namespace command_test_project;

class PaletteManagerTest : public ::testing::Test
{
protected:
    PaletteManagerTest()
    {
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(m_t.project.get());
        m_list = m_t.project->GetCurrentPaletteList();
    }
    ~PaletteManagerTest() override
    {
        m_palettes.ResetUndoRedo();
        IM_FrameworkImpl::GetInstance()->SetCurrentProject(nullptr);
    }

    static SDK_RGBA_Base<unsigned char> Rgba(unsigned char r, unsigned char g, unsigned char b)
    {
        SDK_RGBA_Base<unsigned char> color;
        color.red = r;
        color.green = g;
        color.blue = b;
        return color;
    }

    TestProject m_t;
    CM_PaletteList* m_list = nullptr;
    IM_PaletteManagerImpl m_palettes;
};

TEST_F(PaletteManagerTest, ColoursAreReusedFromThePaletteOrTheCacheAndAddedOnceWithTheirUndo)
{
    ASSERT_NE(m_list, nullptr);
    SDK_Palette* existing = m_palettes.FindOrAddPalette("Imported");
    ASSERT_NE(existing, nullptr);
    m_palettes.AddColor(existing, Rgba(0, 0, 0));
    m_palettes.ResetUndoRedo(); // the palette now stands as one the project had before the file
    int const colours = IM_PaletteManagerImpl::PaletteOf(existing)->GetNumberOfColors();
    SDK_ColorID* red = m_palettes.FindOrAddColor(existing, Rgba(255, 0, 0));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(m_palettes.FindOrAddColor(existing, Rgba(255, 0, 0)), red);
    EXPECT_EQ(IM_PaletteManagerImpl::PaletteOf(existing)->GetNumberOfColors(), colours + 1);
    EXPECT_EQ(m_t.Undo().GetUndoLabel().utf8(), "Remove Colour");

    // A new file: the colour is found in the palette itself, with no new undo entry.
    m_palettes.ResetUndoRedo();
    std::size_t const entries = m_t.Undo().GetUndoCount();
    EXPECT_EQ(m_palettes.FindOrAddColor(existing, Rgba(255, 0, 0)), red);
    EXPECT_EQ(m_t.Undo().GetUndoCount(), entries);

    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(IM_PaletteManagerImpl::PaletteOf(existing)->GetNumberOfColors(), colours)
        << "undo takes it out";
}

TEST_F(PaletteManagerTest, GradientsAreCachedByValueAndTakeTheirShapeFromTheKind)
{
    SDK_Palette* palette = m_palettes.AddPalette("Gradients");
    SDK_Gradient gradient;
    gradient.kind = 0;
    gradient.markerCount = 2;
    gradient.colors[1] = Rgba(0, 0, 255);
    gradient.positions[1] = 1.0f;
    SDK_GradientID* radial = m_palettes.FindOrAddGradient(palette, gradient);
    EXPECT_EQ(m_palettes.FindOrAddGradient(palette, gradient), radial);
    SDK_Gradient linear = gradient;
    linear.kind = 1;
    SDK_GradientID* other = m_palettes.FindOrAddGradient(palette, linear);
    EXPECT_NE(other, radial);
    EXPECT_EQ(IM_PaletteManagerImpl::PaletteOf(palette)->GetNumberOfColors(), 2);
    EXPECT_EQ(reinterpret_cast<CM_Color*>(radial)->GetColorType(), CM_Color::eRadialGradient);
    EXPECT_EQ(reinterpret_cast<CM_Color*>(other)->GetColorType(), CM_Color::eLinearGradient);
}

TEST_F(PaletteManagerTest, NewPalettesAreNamedUniquelyAndAnEmptyOneGoesAfterTheFile)
{
    SDK_Palette* first = m_palettes.AddPalette("Imported");
    SDK_Palette* second = m_palettes.AddPalette("Imported");
    EXPECT_EQ(IM_PaletteManagerImpl::PaletteOf(second)->GetName().utf8(), "Imported 2");
    m_palettes.AddColor(first, Rgba(1, 2, 3));
    EXPECT_EQ(m_palettes.FindOrAddPalette("Imported"), first);
    int const palettes = m_list->GetNumberOfPalettes();
    m_palettes.ResetUndoRedo();
    EXPECT_EQ(m_list->GetNumberOfPalettes(), palettes - 1);
    EXPECT_EQ(m_list->GetPaletteByName(UT_String("Imported 2")), nullptr);
    EXPECT_NE(m_list->GetPaletteByName(UT_String("Imported")), nullptr);
}

TEST(MessageHandlerTest, UnsupportedFeaturesAreReportedOnceEachInOrder)
{
    IM_MessageHandlerImpl handler;
    UT_String report;
    int count = -1;
    handler.GetReport(report, count);
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(count, 0);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eShading);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eText);
    handler.HandleUnsupportedFeatureWarning(SDK_MessageHandler::eText);
    handler.HandleUnsupportedFeatureWarning(static_cast<SDK_MessageHandler::UnsupportedFeature>(9));
    handler.HandleMessage(SDK_MessageHandler::eNoFlags, u"kept, never shown");
    handler.GetReport(report, count);
    EXPECT_EQ(report.utf8(), "\nUnsupported Features:\nText\nShading Type\n\n");
    EXPECT_EQ(count, 2);
    std::set<SDK_MessageHandler::UnsupportedFeature> into;
    handler.Reset(into);
    EXPECT_EQ(into.size(), 2u);
    handler.GetReport(report, count);
    EXPECT_EQ(count, 0);
}

TEST(MessageHandlerTest, TheCollectingHandlerKeepsEachTextOnceAndAnswersQuestionsNo)
{
    Import_MessageHandler handler;
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eWarning, UT_String(), UT_String("Bad font"),
                                    UT_String(), UT_String(), UT_String()),
              1);
    handler.HandleMessage(UT_MessageHandler::eWarning, UT_String(), UT_String("Bad font"), UT_String(),
                          UT_String(), UT_String());
    EXPECT_EQ(handler.HandleMessage(UT_MessageHandler::eInfo, UT_String(), UT_String("Go on?"),
                                    UT_String("Yes"), UT_String("No"), UT_String()),
              0);
    UT_String out;
    int count = 0;
    EXPECT_TRUE(handler.GetMessages(out, count));
    EXPECT_EQ(out.utf8(), "Bad font\n");
    EXPECT_EQ(count, 1);
}

class Cancellable : public SDK_CancellableInterface
{
public:
    void SetCancel(bool cancel) override { calls.push_back(cancel); }
    std::vector<bool> calls;
};

class ManualProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    bool Cancelled() const override { return false; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
};

TEST(CancellationTest, TheAdapterTellsTheImporterItStartsAndThatTheUserCancelled)
{
    Cancellable importer;
    ManualProgress progress;
    {
        IM_CancellationAdapter adapter(&importer, &progress);
        progress.UpdateObserverForCancel();
    }
    progress.UpdateObserverForCancel();
    EXPECT_EQ(importer.calls, (std::vector<bool>{false, true})) << "nothing after the adapter has gone";
    IM_CancellationAdapter nobody(nullptr, &progress);
    progress.UpdateObserverForCancel();
}

} // namespace im_palette_manager_impl_test
