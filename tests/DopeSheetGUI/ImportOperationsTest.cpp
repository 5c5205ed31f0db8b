// The exposure sheet's imports with the file importer and the services faked: which road each file takes,
// what one import leaves in the undo list, and where the current cell ends.
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DC_AbstractFileImporter.h"
#include "DC_CellCommands.h"
#include "DS_CommandRules.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ImportServices.h"
#include "GUT_CmdUI.h"
#include "OperationsFixture.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_TWAINListener.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace ImportOperationsTest
{

using operations_test::SheetWindow;

// An importer whose image road writes one blank cell per file at the iterator, or fails.
class FakeImporter : public DC_AbstractFileImporter
{
public:
    FakeImporter() { _instance = this; }
    ~FakeImporter() override { _instance = nullptr; }

    bool IsFormatSupported(UT_String const& extension, int kind) const override
    {
        return kind == 50 && (extension == UT_String("ai") || extension == UT_String("AI") ||
                              extension == UT_String("psd"));
    }
    bool AddBitmapElement(int, UT_String const&, int, AS_CellIterator&, bool, UT_ComplexCommand*,
                          bool) override
    {
        return false;
    }
    bool AddElement(int, UT_String const&, int, bool, int, AS_CellIterator&, bool, UT_ComplexCommand*,
                    bool) override
    {
        return false;
    }
    bool ImportImageFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* command, bool, UT_Progress*, bool) override
    {
        for (PL_FileSpec const& file : files)
            images.push_back(file.GetName(true).utf8());
        if (!imagesWork)
        {
            errors.push_back("cannot read");
            return false;
        }
        DD_DropMode mode;
        DC_CreateCellsCommand cells(CAnimationSetObj::s_pAS, true, static_cast<unsigned>(files.size()), true,
                                    iterator, mode, iterator.GetDopeSheet()->GetDopeSheetId(), true);
        if (UT_Command* const inverse = cells.Execute())
            command->AddCommand(inverse);
        return true;
    }
    bool ImportSoundFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportFlashFile(std::vector<PL_FileSpec> const&, AS_CellIterator&, UT_ComplexCommand*, bool,
                         UT_Progress*) override
    {
        return false;
    }
    bool ImportMovieFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                         UT_ComplexCommand* command, float scale, bool notify, UT_Progress* progress, bool,
                         bool) override
    {
        alphaScale = scale;
        return ImportImageFile(files, iterator, command, notify, progress, false);
    }
    int NumberOfAddedLevels() const override { return 0; }
    void ShowError(UT_String const& heading) override
    {
        headings.push_back(heading.utf8());
        errors.clear();
    }

    bool ImportIllustratorFile(std::vector<PL_FileSpec> const& files, AS_CellIterator const&, bool, bool,
                               UT_Progress*) override
    {
        for (PL_FileSpec const& file : files)
            illustrator.push_back(file.GetName(true).utf8());
        // The import moves the application's current cell.
        AS_GlobalCellIteratorObservable.SetCurrentFrame(AS_GlobalCellIteratorObservable.GetCurrentFrame() +
                                                        5);
        return true;
    }
    bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool keepLayers,
                                     UT_Progress*, bool, bool createElement, bool) override
    {
        kinds.push_back(kind);
        layerRoads.emplace_back(keepLayers, createElement);
        for (PL_FileSpec const& file : files)
            illustrator.push_back(file.GetName(true).utf8());
        if (!illustratorWorks)
            return false;
        // A step of its own in the open mark, as the importer records its commands.
        AS_CellIterator copy(AS_GlobalCellIteratorObservable);
        DD_DropMode mode;
        DC_CreateCellsCommand cells(CAnimationSetObj::s_pAS, true, 1, true, copy, mode,
                                    copy.GetDopeSheet()->GetDopeSheetId(), true);
        CAnimationSetObj::s_pAS->GetUndoRedoManager()->AddUndo(cells.Execute(), UT_String("Illustrator"));
        return true;
    }

    bool imagesWork = true;
    bool illustratorWorks = true;
    float alphaScale = 0.0f;
    std::vector<std::string> illustrator;
    std::vector<int> kinds;
    // Per layered import: whether the layers stay apart, and whether they get levels of their own.
    std::vector<std::pair<bool, bool>> layerRoads;
    std::vector<std::string> images;
    std::vector<std::string> errors;
    std::vector<std::string> headings;
};

// The file choice and the Illustrator road of the services.
class FakeServices : public DS_ImportServices
{
public:
    FakeServices() { Register(this); }
    ~FakeServices() override { Register(nullptr); }

    std::vector<PL_FileSpec> ChooseFiles(bool multiple, PL_FileSpec::SpecialFolderType, UT_String const&,
                                         QWidget*, char const* folderKey, UT_String const&) override
    {
        keys.push_back(std::string(folderKey) + (multiple ? " many" : " one"));
        std::vector<PL_FileSpec> files;
        for (std::string const& name : chosen)
            files.emplace_back(UT_String(("/tmp/" + name).c_str()));
        return files;
    }
    bool CanImportSounds() const override { return true; }
    bool CanImportMovies() const override { return true; }
    bool CanScan() const override { return true; }
    bool CanVectorize() const override { return true; }
    bool InitializeMultimedia() override { return true; }
    bool AskMovieOptions(QWidget*, float& alphaScale) override
    {
        alphaScale = 50.0f;
        return true;
    }
    // As the scanner client drives a listener: a page brings one image; a cancel before the first page
    // starts nothing, one after it ends the session without an image.
    enum class ScanOutcome
    {
        eCancelledBeforeStart,
        eCancelledAfterStart,
        eOnePage
    };
    bool Scan(UT_TWAINListener& listener) override
    {
        ++scans;
        if (outcome == ScanOutcome::eCancelledBeforeStart)
            return false;
        listener.Start();
        if (outcome == ScanOutcome::eOnePage)
            listener.AddImage(new BM_PixelMap<BM_PixelRgb24>(16, 12));
        listener.End();
        return outcome == ScanOutcome::eOnePage;
    }

    int scans = 0;
    ScanOutcome outcome = ScanOutcome::eOnePage;
    std::vector<std::string> chosen;
    std::vector<std::string> keys;
};

class ImportOperations : public ::testing::Test
{
protected:
    ImportOperations() : w(1) { w.sheet.Select(0, 0, 0); }
    SheetWindow w;
    FakeImporter importer;
    FakeServices services;
};

TEST_F(ImportOperations, AnIllustratorFileAndAPictureTakeTheirTwoRoadsInOneStep)
{
    services.chosen = {"drawing.ai", "picture.png"};
    w.Controller().DopeSheetImportImages();
    EXPECT_EQ(services.keys, std::vector<std::string>{"ImageImport many"});
    EXPECT_EQ(importer.illustrator, std::vector<std::string>{"drawing.ai"});
    EXPECT_EQ(importer.kinds, std::vector<int>{50});
    EXPECT_EQ(importer.images, std::vector<std::string>{"picture.png"});
    ASSERT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Insert Files");
    EXPECT_EQ(importer.headings, std::vector<std::string>{"Following errors occurred during insertion:"});
    // One undo takes both back.
    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(w.sheet.levels[0]->GetCellCount(), 0);
}

// The import options as a user answers them: the groups the dialog was asked to show are kept.
class AnsweringOptions : public UT_ImportOptionDlg
{
public:
    AnsweringOptions(bool accept, bool keepLayers, std::vector<int>& shown)
        : m_accept(accept), m_keep(keepLayers), m_shown(shown)
    {
    }
    bool ExecOverriden() override { return m_accept; }
    void SetEnabled(int groups) override { m_shown.push_back(groups); }
    int GetEnabled() override { return m_shown.empty() ? 0 : m_shown.back(); }
    int GetChecked() override { return m_keep ? eLayeredOptions : 0; }
    float GetAlphaScale() override { return 100.0f; }
    bool GetIllustratorLayerPreserve() override { return false; }
    bool GetPsdLayerPreserve() override { return m_keep; }
    bool GetIfImageScaled() override { return false; }
    float GetImageScaleFactor() override { return 1.0f; }

private:
    bool m_accept;
    bool m_keep;
    std::vector<int>& m_shown;
};

TEST_F(ImportOperations, ALayeredDocumentOffersItsLayersAndKeepsThemInLevelsOfTheirOwnWhenAsked)
{
    struct Case
    {
        bool accept;
        bool keep;
        std::vector<std::pair<bool, bool>> roads;
    };
    for (Case const& c :
         {Case{true, true, {{true, true}}}, Case{true, false, {{false, false}}}, Case{false, true, {}}})
    {
        std::vector<int> shown;
        UT_ImportOptionDlg::SetMaker([&]
                                     { return std::make_unique<AnsweringOptions>(c.accept, c.keep, shown); });
        importer.layerRoads.clear();
        w.Undo().ClearAll();
        services.chosen = {"layers.psd"};
        w.Controller().DopeSheetImportImages();
        UT_ImportOptionDlg::SetMaker(nullptr);
        EXPECT_EQ(shown, std::vector<int>{UT_ImportOptionDlg::eLayeredOptions}) << c.accept << c.keep;
        EXPECT_EQ(importer.layerRoads, c.roads) << c.accept << c.keep;
        // Cancelling the options imports nothing and leaves no step.
        EXPECT_EQ(w.Undo().GetUndoCount(), c.accept ? 1u : 0u);
    }
    // Plain pictures alone are not asked about.
    std::vector<int> shown;
    UT_ImportOptionDlg::SetMaker([&] { return std::make_unique<AnsweringOptions>(true, true, shown); });
    services.chosen = {"picture.png"};
    w.Controller().DopeSheetImportImages();
    UT_ImportOptionDlg::SetMaker(nullptr);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ImportOperations, ImportImagesIsOfferedOnABitmapElementWhateverTheSelectionAround)
{
    // The images go in at the current cell of the bitmap element, so a selection of several cells there
    // changes nothing; a vector element takes no images.
    auto* const pictures =
        AS_BitmapLevelObj::BuildLevel(UT_String("Pictures"), w.sheet.scene->GetNextLevelId());
    w.sheet.scene->AddLevel(pictures, false);
    AS_SPCompositionOrder* const order = w.sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(pictures->GetLevelId()), -1);
    struct Case
    {
        int column;
        int lastFrame;
        bool enabled;
    };
    for (Case const c : {Case{1, 0, true}, Case{1, 4, true}, Case{0, 0, false}, Case{0, 4, false}})
    {
        w.sheet.Select(c.column, 0, c.lastFrame);
        GUT_CmdUI ui;
        DS_CommandRules::Apply(DS_CommandRules::eDopeSheetImportImages, &w.Controller(), ui);
        EXPECT_EQ(ui.m_enabled, c.enabled) << "column " << c.column << " to frame " << c.lastFrame;
    }
}

TEST_F(ImportOperations, WhatWasImportedStaysOneStepWhicheverPartFailed)
{
    struct Case
    {
        bool illustratorWorks;
        bool imagesWork;
        std::size_t entries;
    };
    for (Case const c : {Case{true, false, 1}, Case{false, true, 1}, Case{false, false, 0}})
    {
        w.Undo().ClearAll();
        importer.illustratorWorks = c.illustratorWorks;
        importer.imagesWork = c.imagesWork;
        services.chosen = {"drawing.ai", "picture.png"};
        w.Controller().DopeSheetImportImages();
        EXPECT_FALSE(w.Undo().IsUndoMarkOpen());
        ASSERT_EQ(w.Undo().GetUndoCount(), c.entries) << c.illustratorWorks << c.imagesWork;
        if (c.entries)
        {
            EXPECT_EQ(w.TopLabel(), "Insert Files");
            // The step holds all that was done: undoing it leaves no cell.
            ASSERT_TRUE(w.Undo().Undo());
            EXPECT_EQ(w.sheet.levels[0]->GetCellCount(), 0) << c.illustratorWorks << c.imagesWork;
        }
    }
}

TEST_F(ImportOperations, ACancelledChoiceImportsNothing)
{
    services.chosen.clear();
    w.Controller().DopeSheetImportImages();
    w.Controller().DopeSheetImportMovie();
    w.Controller().DopeSheetImportFromPlugin();
    EXPECT_TRUE(importer.images.empty());
    EXPECT_TRUE(importer.illustrator.empty());
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    EXPECT_TRUE(importer.headings.empty());
}

TEST_F(ImportOperations, AMovieIsOneStepWithTheChosenScale)
{
    services.chosen = {"clip.mov"};
    w.Controller().DopeSheetImportMovie();
    EXPECT_EQ(services.keys, std::vector<std::string>{"MovieImport one"});
    EXPECT_FLOAT_EQ(importer.alphaScale, 50.0f);
    ASSERT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Insert Files");
}

TEST_F(ImportOperations, AfterAPlugInImportTheCurrentCellIsWhereItStarted)
{
    w.sheet.Select(0, 3, 3);
    services.chosen = {"a.ai", "b.eps"};
    struct Listener : AS_CellIteratorObserverInterface
    {
        void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override
        {
            states.push_back(data.m_state);
        }
        std::vector<int> states;
    } listener;
    AS_GlobalCellIteratorObservable.AddObserver(&listener);
    w.Controller().DopeSheetImportFromPlugin();
    AS_GlobalCellIteratorObservable.RemoveObserver(&listener);
    EXPECT_EQ(services.keys, std::vector<std::string>{"PluginImport many"});
    EXPECT_EQ(importer.illustrator, (std::vector<std::string>{"a.ai", "b.eps"}));
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetCurrentFrame(), 3);
    EXPECT_TRUE(AS_GlobalCellIteratorObservable.IsOneCellSelection());
    EXPECT_FALSE(listener.states.empty());
    EXPECT_EQ(importer.headings.size(), 1u);
}

TEST_F(ImportOperations, AScanIntoANewElementIsOneStepAndACancelledOneLeavesTheSceneAsItWas)
{
    AS_SPCompositionOrder const* const order = w.sheet.scene->GetSPCompositionOrder();
    int const levels = order->GetSize();
    for (auto const outcome :
         {FakeServices::ScanOutcome::eCancelledBeforeStart, FakeServices::ScanOutcome::eCancelledAfterStart})
    {
        services.outcome = outcome;
        w.sheet.Select(0, 4, 4);
        w.view->OnMenuTWAINAcquire();
        EXPECT_EQ(order->GetSize(), levels) << "no empty element is left behind";
        EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
        EXPECT_EQ(w.Undo().GetRedoCount(), 0u);
    }

    services.outcome = FakeServices::ScanOutcome::eOnePage;
    w.sheet.Select(0, 4, 4);
    w.view->OnMenuTWAINAcquire();
    w.view->OnMenuTWAINAcquire();
    EXPECT_EQ(services.scans, 4);
    ASSERT_EQ(w.Undo().GetUndoCount(), 2u) << "each scan with its element is one step";
    EXPECT_EQ(w.TopLabel(), "Import Image");
    ASSERT_EQ(order->GetSize(), levels + 2);
    std::string const first = order->GetLevelPtr(1)->GetLevelName().utf8();
    std::string const second = order->GetLevelPtr(0)->GetLevelName().utf8();
    EXPECT_EQ(first, "Twain Acquisition");
    EXPECT_NE(second, first);
    EXPECT_EQ(second.rfind("Twain Acquisition", 0), 0u);
    // The image went into the new element, at the frame that was current.
    auto const* scanned = dynamic_cast<AS_DrawingLevelObj const*>(order->GetLevelPtr(0));
    ASSERT_NE(scanned, nullptr);
    EXPECT_NE(scanned->GetDrawing(4), nullptr);

    // One undo takes the image and its element away together.
    ASSERT_TRUE(w.Undo().Undo());
    EXPECT_EQ(order->GetSize(), levels + 1);
}

TEST_F(ImportOperations, ImportCommandsAreOfferedOnlyWithTheImportServices)
{
    w.sheet.Select(0, 0, 0);
    auto enabled = [this](void (CDopeSheetView::*handler)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        ui.m_enabled = true;
        (w.view.get()->*handler)(&ui);
        return ui.m_enabled;
    };
    EXPECT_TRUE(enabled(&CDopeSheetView::OnUpdateImportFromPlugin));
    EXPECT_TRUE(enabled(&CDopeSheetView::OnUpdateImportAndVectorizeTextureOnly));
    EXPECT_TRUE(enabled(&CDopeSheetView::OnUpdateMenuTWAINAcquire));
    // Without the services' scanner and vectoriser their commands go; the importer's stay.
    DS_ImportServices::Register(nullptr);
    EXPECT_TRUE(enabled(&CDopeSheetView::OnUpdateImportFromPlugin));
    EXPECT_FALSE(enabled(&CDopeSheetView::OnUpdateImportAndVectorizeTextureOnly));
    EXPECT_FALSE(enabled(&CDopeSheetView::OnUpdateMenuTWAINAcquire));
    DS_ImportServices::Register(&services);
    // Without the file importer no file import is offered.
    DC_AbstractFileImporter::_instance = nullptr;
    EXPECT_FALSE(enabled(&CDopeSheetView::OnUpdateImportFromPlugin));
    DC_AbstractFileImporter::_instance = &importer;
}

} // namespace ImportOperationsTest
