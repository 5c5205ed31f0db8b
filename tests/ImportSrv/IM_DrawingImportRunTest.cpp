// The drawing import run: which importer gets each file, the report, and where collected pages land.
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CommandTestProject.h"
#include "GR_VectorDrawingObj.h"
#include "IM_DrawingFactoryImpl.h"
#include "IllustratorTestFiles.h"
#include "PL_FileSpec.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace im_drawing_import_run_test
{
using namespace command_test_project;
using namespace illustrator_test;

class DrawingImportRunTest : public ::testing::Test
{
protected:
    DrawingImportRunTest() : m_setter(&m_warnings)
    {
        m_folder = m_t.Folder("drawings").ToQString();
        m_level = m_t.AddVector("Art");
        m_t.Select(*m_level, 0);
    }

    PL_FileSpec Spec(std::string const& name) const
    {
        return PL_FileSpec(UT_String(m_folder + "/" + QString::fromStdString(name)));
    }

    std::vector<std::string> LevelNames() const
    {
        std::vector<std::string> names;
        for (auto const& entry : m_t.scene->GetLevelList())
            if (entry.GetLevel())
                names.push_back(entry.GetLevel()->GetLevelName().utf8());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A page list of `layers` kept layers, each an empty drawing.
    static IM_DrawingFactoryImpl::PageList Layers(int layers)
    {
        IM_DrawingFactoryImpl::PageList page;
        for (int i = 0; i < layers; ++i)
            page.emplace_back(IM_DrawingFactoryImpl::SLayerInfo{UT_String("Layer"), false},
                              new GR_VectorDrawingObj());
        return page;
    }

    TestProject m_t;
    WarningRecorder m_warnings;
    UT_MsgHandlerSetter m_setter;
    QString m_folder;
    AS_VectorGraphicLevelObj* m_level = nullptr;
};

TEST_F(DrawingImportRunTest, FilesWithoutAnImporterAreListedUpToTheBudget)
{
    std::vector<PL_FileSpec> files;
    for (int i = 0; i < 45; ++i)
        files.push_back(Spec("file" + std::to_string(i) + ".xyz"));
    UT_String report;
    EXPECT_FALSE(IM_DrawingFactoryImpl::ImportDrawingsFromList(m_t.Cell(), files, m_t.project.get(), report,
                                                               false, nullptr));
    std::string expected = "\n";
    for (int i = 0; i < 40; ++i)
        expected += "The file " + Spec("file" + std::to_string(i) + ".xyz").GetFilePath().utf8() +
                    " is of an unsupported file format.\n[E1213]\n";
    expected += "...";
    EXPECT_EQ(report.utf8(), expected);
}

TEST_F(DrawingImportRunTest, IllustratorFilesGoToTheBuiltInImporterWhateverTheCase)
{
    std::string const body = "0 0 0 1 k\n0 0 m 100 0 l 50 80 l f\n%%PageTrailer\n";
    ASSERT_TRUE(WriteFile(Spec("logo.AI").GetFilePath().ToQString(), IllustratorFile(body)));
    UT_String report;
    EXPECT_TRUE(IM_DrawingFactoryImpl::ImportDrawingsFromList(m_t.Cell(), {Spec("logo.AI"), Spec("plan.xyz")},
                                                              m_t.project.get(), report, false, nullptr));
    EXPECT_EQ(report.utf8(), "\nThe file " + Spec("plan.xyz").GetFilePath().utf8() +
                                 " is of an unsupported file format.\n[E1213]\n");
    EXPECT_EQ(m_level->GetCellCount(), 1);
    EXPECT_TRUE(m_warnings.texts.empty()) << "the run's messages are collected, not shown";
}

// An EPS file that ghostscript wrote is named as PostScript this program does not read, in the message's own
// words; the import dialog's filter offers only the Illustrator files that are read.
TEST_F(DrawingImportRunTest, PostScriptOfOtherProgramsIsRefusedInWordsThatSaySo)
{
    QString const eps = Spec("sketch.eps").GetFilePath().ToQString();
    QProcess gs;
    gs.start("gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=eps2write", "-sOutputFile=" + eps,
                    "-c", "newpath 10 10 moveto 100 80 lineto stroke showpage"});
    if (!gs.waitForStarted(10000))
        GTEST_SKIP() << "ghostscript is not installed";
    ASSERT_TRUE(gs.waitForFinished(60000) && gs.exitCode() == 0);
    UT_String report;
    EXPECT_FALSE(IM_DrawingFactoryImpl::ImportDrawingsFromList(m_t.Cell(), {Spec("sketch.eps")},
                                                               m_t.project.get(), report, false, nullptr));
    EXPECT_EQ(report.utf8(),
              "\nThe file " + Spec("sketch.eps").GetFilePath().utf8() +
                  " is of an unsupported file format: PostScript and EPS files are not read. Only the "
                  "PostScript that Adobe Illustrator or FreeHand saves as an Illustrator file (.ai) "
                  "can be imported.\n[E1213]\n");
    // Renamed .ai, the same bytes reach the Illustrator reader, which says whose PostScript it reads.
    QString const renamed = Spec("sketch.ai").GetFilePath().ToQString();
    ASSERT_TRUE(QFile::copy(eps, renamed));
    UT_String second;
    EXPECT_FALSE(IM_DrawingFactoryImpl::ImportDrawingsFromList(m_t.Cell(), {Spec("sketch.ai")},
                                                               m_t.project.get(), second, false, nullptr));
    std::string said = second.utf8();
    for (std::string const& text : m_warnings.texts)
        said += text;
    EXPECT_NE(said.find("not PostScript or EPS from other programs"), std::string::npos) << said;
    EXPECT_EQ(m_level->GetCellCount(), 0);
}

TEST_F(DrawingImportRunTest, KeptLayersOfOnePageAreNumbered)
{
    std::vector<IM_DrawingFactoryImpl::PageList> pages{Layers(3)};
    AS_CellIterator position = m_t.Cell();
    IM_DrawingFactoryImpl::InsertDrawings(m_t.project.get(), position, pages);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(LevelNames(), (std::vector<std::string>{"Art (1)", "Art (2)", "Art (3)"}));
    EXPECT_EQ(position.GetCurrentFrame(), 1);
}

TEST_F(DrawingImportRunTest, KeptLayersOfTwoPagesNameTheirPage)
{
    std::vector<IM_DrawingFactoryImpl::PageList> pages{Layers(2), Layers(2)};
    AS_CellIterator position = m_t.Cell();
    IM_DrawingFactoryImpl::InsertDrawings(m_t.project.get(), position, pages);
    EXPECT_EQ(LevelNames(),
              (std::vector<std::string>{"Art (p.1-1)", "Art (p.1-2)", "Art (p.2-1)", "Art (p.2-2)"}));
}

TEST_F(DrawingImportRunTest, WholePagesFillConsecutiveFrames)
{
    std::vector<IM_DrawingFactoryImpl::PageList> pages(3);
    for (auto& page : pages)
        page.emplace_back(IM_DrawingFactoryImpl::SLayerInfo{UT_String("Page"), true},
                          new GR_VectorDrawingObj());
    AS_CellIterator position = m_t.Cell();
    IM_DrawingFactoryImpl::InsertDrawings(m_t.project.get(), position, pages);
    EXPECT_EQ(m_level->GetCellCount(), 3);
    EXPECT_EQ(position.GetCurrentFrame(), 3);
    EXPECT_EQ(LevelNames(), std::vector<std::string>{"Art"});
}

} // namespace im_drawing_import_run_test
