// The Illustrator importer on real files in a private folder, into a test project's vector level.
#include "IM_IllustratorAi.h"
#include "AS_CellIterator.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CommandTestProject.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "IM_ColorPalette.h"
#include "IM_FrameworkImpl.h"
#include "IllustratorTestFiles.h"
#include "PL_FileSpec.h"
#include "SDK_Framework.h"
#include "SDK_Importers.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <string>

namespace im_illustrator_ai_test
{
using namespace command_test_project;
using namespace illustrator_test;

class IllustratorImportTest : public ::testing::Test
{
protected:
    IllustratorImportTest() : m_setter(&m_warnings)
    {
        m_folder = m_t.Folder("art").ToQString();
        m_level = m_t.AddVector("Art");
        m_t.Select(*m_level, 0);
    }

    PL_FileSpec Write(char const* name, std::string const& bytes)
    {
        QString const path = m_folder + "/" + name;
        EXPECT_TRUE(WriteFile(path, bytes));
        return PL_FileSpec(UT_String(path));
    }

    int Palettes() const { return m_t.project->GetCurrentPaletteList()->GetNumberOfPalettes(); }

    // The drawing in the level's cell at the frame.
    GR_VectorDrawingObj* DrawingAt(int frame)
    {
        m_t.Select(*m_level, frame);
        AS_DopeSheetDrawingObj* cell = m_t.Cell().GetDrawing();
        return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    }

    TestProject m_t;
    WarningRecorder m_warnings;
    UT_MsgHandlerSetter m_setter;
    QString m_folder;
    AS_VectorGraphicLevelObj* m_level = nullptr;
};

TEST_F(IllustratorImportTest, HeadersDecideWhatIsRead)
{
    std::string const body = "0 0 0 1 k\n100 200 m 150 250 L 200 200 l f\n%%PageTrailer\n";
    struct Case
    {
        char const* name;
        std::string bytes;
        int imported;
        char const* warning; // null: none
    };
    Case const cases[] = {
        {"plain.ai", "just text\n", 0,
         "The file plain.ai is not an Illustrator file: it does not begin as PostScript does.\n[E1222]"},
        {"nocreator.ai", "%!PS-Adobe-3.0\n%%EndComments\n", 0,
         "The file nocreator.ai is not an Illustrator file: it does not name the program that wrote it. Only "
         "the "
         "PostScript that Adobe Illustrator or FreeHand saves can be read, not PostScript or EPS from other "
         "programs.\n[E1223]"},
        {"other.ai", "%!PS-Adobe-3.0\n%%Creator: Some Drawer 3.0\n", 0,
         "The file other.ai is not an Illustrator or Freehand file: only the PostScript that Adobe "
         "Illustrator or "
         "FreeHand saves can be read, not PostScript or EPS from other programs.\n[E1224]"},
        {"noversion.ai", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(TM)\n", 0,
         "Could not read Illustrator version for file noversion.ai.\n[E1225]"},
        {"old.ai", IllustratorFile(body, "", "%%Creator: Adobe Illustrator(TM) 4.0"), 0, "Illustrator"},
        {"new.ai", IllustratorFile(body, "", "%%Creator: Adobe Illustrator(TM) 9.0"), 0, "Illustrator"},
        {"five.ai", IllustratorFile(body, "", "%%Creator: Adobe Illustrator(TM) 5.0"), 1, nullptr},
        {"eight.ai", IllustratorFile(body, "", "%%Creator: Adobe Illustrator(TM) 8.0"), 1, nullptr},
        {"freehand.ai", "%!PS-Adobe-3.0\n%%Creator: FreeHand 8\n%%EndSetup\n" + body, 1, nullptr},
        {"nosetup.ai", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(TM) 8.0\n" + body, 0, "Error"},
        {"nolayer.ai", "%!PS-Adobe-3.0\n%%Creator: Adobe Illustrator(TM) 8.0\n%%EndSetup\n" + body, 0,
         "Error"},
        {"broken.ai", IllustratorFile("0 0 m 1 1 m f\n%%PageTrailer\n"), 0, "Illustrator"},
    };
    for (Case const& c : cases)
    {
        m_warnings.texts.clear();
        IM_IllustratorAi importer(m_t.Cell(), {Write(c.name, c.bytes)}, m_t.project.get());
        ASSERT_TRUE(importer.IsReady());
        EXPECT_EQ(importer.Import(true, nullptr, false), c.imported) << c.name;
        if (c.warning)
            EXPECT_EQ(m_warnings.texts, std::vector<std::string>{c.warning}) << c.name;
        else
            EXPECT_TRUE(m_warnings.texts.empty()) << c.name << ": " << m_warnings.texts.front();
    }
}

TEST_F(IllustratorImportTest, PointsLandScaledAroundThePageCentreInANewCell)
{
    std::string const body = "0 0 0 1 k\n308.5 394.5 m 408.5 394.5 L 408.5 494.5 l 308.5 394.5 l f\n"
                             "%%PageTrailer\n";
    int const palettes = Palettes();
    IM_IllustratorAi importer(m_t.Cell(), {Write("square.ai", IllustratorFile(body))}, m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 1);
    EXPECT_EQ(Palettes(), palettes + 1);
    GR_VectorDrawingObj* drawing = DrawingAt(0);
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer* layer = drawing->GetLayerAt(0);
    ASSERT_EQ(layer->GetStrokes().size(), 1u) << "a closed path gets no closing stroke";
    GR_StrokeData data;
    layer->GetStrokes().front()->GetStrokeData(data);
    ASSERT_EQ(data.GetPath().GetNumPoints(), 4u);
    EXPECT_FLOAT_EQ(float(data.GetPath().GetPoint(0).x), 0.0f);
    EXPECT_FLOAT_EQ(float(data.GetPath().GetPoint(1).x), 480.0f);
    EXPECT_FLOAT_EQ(float(data.GetPath().GetPoint(2).y), 480.0f);

    // Undo takes the drawing, the cell and the palette back.
    m_t.Undo().Undo();
    EXPECT_EQ(Palettes(), palettes);
}

TEST_F(IllustratorImportTest, OneColourPerValueAndOneLayerPerGroup)
{
    std::string loose;
    for (int i = 0; i < 100; ++i)
    {
        std::string const x = std::to_string(i * 30);
        loose += "0.2 0.4 0.6 0 k\n" + x + " 0 m " + x + " 20 l " + x + ".5 20 l f\n";
    }
    std::string const grouped =
        "*u\n0 0 m 100 0 l 50 80 l S\n200 0 m 300 0 l 250 80 l S\n400 0 m 500 0 l 450 80 l S\n*U\n";
    IM_IllustratorAi importer(m_t.Cell(),
                              {Write("loose.ai", IllustratorFile(loose + "%%PageTrailer\n")),
                               Write("grouped.ai", IllustratorFile(grouped + "%%PageTrailer\n"))},
                              m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 2);
    EXPECT_EQ(importer.GetColorPalette()->GetPalette()->GetNumberOfColors(), 1);
    GR_VectorDrawingObj* first = DrawingAt(0);
    GR_VectorDrawingObj* second = DrawingAt(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetLayerCount(), 100);
    EXPECT_EQ(second->GetLayerCount(), 1);
    EXPECT_EQ(second->GetLayerAt(0)->GetStrokes().size(), 6u) << "three strokes and their closing strokes";
}

TEST_F(IllustratorImportTest, GradientDefinitionsAreReadFromTheProlog)
{
    std::string const prolog = "%AI5_BeginGradient: (Sky)\n(Sky) 0 3 Bd\n[\n0 0 0 0 1 50 100 %_Bs\n"
                               "1 0 0 0 1 0.5 0 2 50 0 %_Bs\nBD\n%AI5_EndGradient\n"
                               "%AI5_BeginGradient: (Short)\n(Short) 1 4 Bd\n[\n0.5 0 50 0 %_Bs\n";
    std::string const body = "0 0 m 100 0 l 100 100 l Bb\n2 (Sky) 0 0 90 100 1 0 0 1 0 0 Bg\nf\n"
                             "0 0 m 10 0 l Bb\n2 (Short) 0 0 0 10 1 0 0 1 0 0 Bg\nf\n%%PageTrailer\n";
    IM_IllustratorAi importer(m_t.Cell(), {Write("sky.ai", IllustratorFile(body, prolog))},
                              m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 1);
    IM_GradientContainer* sky = importer.GetColorPalette()->GetContainerFromMap(UT_String("(Sky)"));
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->m_colorType, CM_Color::eLinearGradient);
    ASSERT_EQ(sky->m_markers.size(), 2u);
    EXPECT_DOUBLE_EQ(sky->m_markers.front()->m_pos, 1.0);
    EXPECT_EQ(sky->m_markers.back()->m_rgba.r, 255) << "the RGB stop's own red";
    EXPECT_EQ(sky->m_markers.back()->m_rgba.g, 127);
    EXPECT_FALSE(importer.GetColorPalette()->IsGradientInMap(UT_String("(Short)")))
        << "a definition that ends before its stops is refused";
    // Both paths were filled with the one gradient colour: the refused one kept the fill it had.
    auto const& records = importer.GetPathRecords();
    ASSERT_EQ(records.size(), 2u);
    auto fill = [](GR_StrokeData const& data)
    {
        UT_SharedPtr<GR_Color> const first = data.GetColor(GR_StrokeData::FirstSide);
        return first ? first : data.GetColor(GR_StrokeData::SecondSide);
    };
    ASSERT_TRUE(fill(*records.front().strokeData));
    ASSERT_TRUE(fill(*records.back().strokeData));
    EXPECT_EQ(fill(*records.front().strokeData)->GetColorID(),
              fill(*records.back().strokeData)->GetColorID());
}

TEST_F(IllustratorImportTest, ARunWhereEveryFileFailsLeavesNoPalette)
{
    int const palettes = Palettes();
    {
        IM_IllustratorAi importer(m_t.Cell(), {Write("a.ai", "text\n"), Write("b.ai", "more text\n")},
                                  m_t.project.get());
        EXPECT_EQ(importer.Import(true, nullptr, false), 0);
    }
    EXPECT_EQ(Palettes(), palettes);
    EXPECT_TRUE(m_t.Undo().IsUndoListEmpty());
}

TEST_F(IllustratorImportTest, NotesAreListedOnceAfterEachFile)
{
    std::string const body = "(Hi) Tx\n0 0 m 1 1 l S\n%%PageTrailer\n";
    IM_IllustratorAi importer(
        m_t.Cell(), {Write("one.ai", IllustratorFile(body)), Write("two.ai", IllustratorFile(body))},
        m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 2);
    ASSERT_EQ(m_warnings.texts.size(), 2u);
    EXPECT_EQ(m_warnings.texts[1], "Illustrator- Text\r");
    EXPECT_EQ(m_warnings.titles[1], "Error");
}

TEST_F(IllustratorImportTest, APdfFileWithoutAPlugInIsPassedOverSilently)
{
    IM_IllustratorAi importer(m_t.Cell(), {Write("plan.ai", "%PDF-1.4\n%comment\n")}, m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 0);
    EXPECT_TRUE(m_warnings.texts.empty());
}

TEST_F(IllustratorImportTest, APdfFileNamedAiGoesToTheDrawingImporterPlugIn)
{
    // The test plug-in, loaded into the program's framework as its folder scan would, reads "pdf" and "ai".
    void* module = IM_FrameworkImpl::LoadModule(PL_FileSpec(UT_String(ZVS_IMPORT_TEST_PLUGIN)));
    ASSERT_NE(module, nullptr);
    auto init = reinterpret_cast<SDK_ImporterInitFunction>(
        IM_FrameworkImpl::GetModuleFunction(module, "SDKImporterInit"));
    ASSERT_NE(init, nullptr);
    init(IM_FrameworkImpl::GetInstance());
    PL_FileSpec const file = Write("plan.ai", "%PDF-1.4\n%comment\n");
    SDK_DrawingImporter* plugIn = IM_FrameworkImpl::GetInstance()->GetDrawingImporterFor(file);
    ASSERT_NE(plugIn, nullptr);
    {
        IM_IllustratorAi importer(m_t.Cell(), {file}, m_t.project.get());
        EXPECT_EQ(importer.Import(true, nullptr, false), 1);
    }
    IM_FrameworkImpl::GetInstance()->UnregisterDrawingImporter(plugIn);
    EXPECT_TRUE(m_warnings.texts.empty());
    EXPECT_EQ(m_level->GetCellCount(), 1) << "the plug-in's page in a new cell";
    GR_VectorDrawingObj* page = DrawingAt(0);
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->GetLayerCount(), 0);
}

// Numbers beyond any page, in the geometry and in the colours: the file is refused with the reader's warning
// at once, and the project keeps no drawing, no cell, no palette and no undo step of it. A coordinate of
// 1e38 once sent the drawing's spatial index into endless growth; colours and tints that large were turned
// into integers they do not fit.
TEST_F(IllustratorImportTest, NumbersBeyondAnyPageRefuseTheFileAtOnce)
{
    std::string const huge = "1" + std::string(38, '0');
    std::string const big = "900000000";
    struct Case
    {
        char const* name;
        std::string body;
    };
    Case const cases[] = {
        {"coordinate.ai", "0 0 0 1 k\n0 0 m " + huge + " 0 L 100 100 l f\n"},
        {"negative.ai", "0 0 m -" + huge + ".5 10 l 5 5 l S\n"},
        {"curve.ai", "0 0 m 1 1 2 2 3 " + huge + " c S\n"},
        {"colour.ai", huge + " 0 0 0 k\n0 0 m 10 0 l 10 10 l f\n"},
        {"rgb.ai", "0 " + huge + " 0 Xa\n0 0 m 10 0 l 10 10 l f\n"},
        {"grey.ai", "-" + huge + " g\n0 0 m 10 0 l 10 10 l f\n"},
        {"width.ai", huge + " w\n0 0 m 10 0 l 10 10 l S\n"},
        // Within the page numbers, but their product overflows an integer.
        {"tint.ai", "0 0 0 " + big + " (Ink) -" + big + " x\n0 0 m 10 0 l 10 10 l f\n"},
    };
    int const palettes = Palettes();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_warnings.texts.clear();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        long const peak = usage.ru_maxrss;
        auto const start = std::chrono::steady_clock::now();
        {
            IM_IllustratorAi importer(
                m_t.Cell(), {Write(c.name, IllustratorFile(c.body + "%%PageTrailer\n"))}, m_t.project.get());
            EXPECT_EQ(importer.Import(true, nullptr, false), 0);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        getrusage(RUSAGE_SELF, &usage);
        EXPECT_LT(usage.ru_maxrss - peak, 100 * 1024) << "kilobytes";
        EXPECT_EQ(m_warnings.texts, std::vector<std::string>{"Illustrator"});
        EXPECT_EQ(DrawingAt(0), nullptr);
        EXPECT_EQ(Palettes(), palettes);
        EXPECT_TRUE(m_t.Undo().IsUndoListEmpty());
    }
}

// A gradient definition whose stop or count no integer holds is refused as one cut short is: the path keeps
// the fill it had, and the file still imports.
TEST_F(IllustratorImportTest, AGradientDefinitionWithNumbersBeyondRangeIsRefused)
{
    std::string const huge = "1" + std::string(38, '0');
    std::string const prolog = "%AI5_BeginGradient: (Far)\n(Far) 0 2 Bd\n[\n0 0 0 " + huge +
                               " 1 50 100 %_Bs\n"
                               "1 0 0 0 1 0.5 0 2 50 0 %_Bs\nBD\n%AI5_EndGradient\n"
                               "%AI5_BeginGradient: (Many)\n(Many) 0 " +
                               huge +
                               " Bd\n[\n0 0 0 0 1 50 100 %_Bs\n"
                               "BD\n%AI5_EndGradient\n"
                               "%AI5_BeginGradient: (Ramp)\n(Ramp) 0 1 Bd\n[\n0 " +
                               huge +
                               " %_Bs\n"
                               "BD\n%AI5_EndGradient\n";
    std::string const body = "0 0 0 1 k\n0 0 m 100 0 l 100 100 l Bb\n2 (Far) 0 0 90 100 1 0 0 1 0 0 Bg\nf\n"
                             "0 0 m 10 0 l 10 10 l Bb\n2 (Many) 0 0 0 10 1 0 0 1 0 0 Bg\nf\n"
                             "0 0 m 20 0 l 20 20 l Bb\n2 (Ramp) 0 0 0 10 1 0 0 1 0 0 Bg\nf\n%%PageTrailer\n";
    IM_IllustratorAi importer(m_t.Cell(), {Write("far.ai", IllustratorFile(body, prolog))},
                              m_t.project.get());
    EXPECT_EQ(importer.Import(true, nullptr, false), 1);
    for (char const* name : {"(Far)", "(Many)", "(Ramp)"})
        EXPECT_FALSE(importer.GetColorPalette()->IsGradientInMap(UT_String(name))) << name;
    EXPECT_EQ(importer.GetColorPalette()->GetPalette()->GetNumberOfColors(), 1) << "the black fill only";
}

} // namespace im_illustrator_ai_test
