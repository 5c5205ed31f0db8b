// The controller's imports: files read by importer plug-ins and Illustrator files, images and movies, placed
// at the current cell and recorded as one undo step.
#include "AS_CellIteratorObservable.h"
#include "BM_BmpVectorizeBase.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_ImportCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_ImportServices.h"
#include "DS_VectorizeCommands.h"
#include "GUT_AdvancedProgress.h"
#include "GUT_ProgressWnd.h"
#include "RM_CoreResource.h"
#include "UT_AnnoyingMessage.h"
#include "UT_ComplexCommand.h"
#include "UT_ImportOptionDlg.h"
#include "UT_ProgressLogger.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPixmap>

#include <memory>

namespace
{

// The kinds of importer that read layered and Illustrator files.
constexpr int kLayeredKinds = 50;

CAnimationSetObj* Project()
{
    return CAnimationSetObj::s_pAS;
}

UT_String Label(char const* text)
{
    return UT_String(QCoreApplication::translate("DS_DopeSheetViewImpl", text));
}

QWidget* MainWindow()
{
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(top) && top->objectName() != QLatin1String("DopeSheetView"))
            return top;
    return nullptr;
}

} // namespace

void DS_DopeSheetViewImpl::DopeSheetImportFromPlugin()
{
    DC_AbstractFileImporter* const importer = DC_AbstractFileImporter::_instance;
    if (!Project() || !importer || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DS_ImportServices& services = DS_ImportServices::GetInstance();
    UT_String filter;
    importer->GetAllFilterForImport(filter, DC_AbstractFileImporter::eDrawing);
    std::vector<PL_FileSpec> const files = services.ChooseFiles(
        true, PL_FileSpec::kUserDocumentsFolder, filter, MainWindow(), "PluginImport", UT_String());
    if (files.empty())
        return;
    UT_AnnoyingInfoMessage(
        Label("It is possible to import an Illustrator file while preserving its layers by using "
              "\"Import and Vectorize from File...\" in the timeline's Import and Vectorize menu."));
    AS_CellIterator const saved(AS_GlobalCellIteratorObservable);
    UT_UndoRedoManager* const undo = Project()->GetUndoRedoManager();
    undo->OpenUndoMark();
    {
        auto progress = std::make_unique<GUT_AdvancedProgress>();
        progress->Init(
            QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String("icons/progress_load.png")).ToQString()),
            Label("Importing File"), Label("Reading file structure..."), Label("Completed..."), true);
        progress->SetCancelMessage(Label("Cancelling in progress..."),
                                   Label("Please wait, this operation can take a long time..."));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep,
                                   Label("Please wait, this operation can take a long time..."));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep,
                                   Label("Building Vector Drawing Objects..."));
        importer->ImportIllustratorFile(files, AS_GlobalCellIteratorObservable, true, false, progress.get());
    }
    undo->CloseUndoMark(Label("Insert Files"), nullptr);
    // The imports moved the current cell; the user goes on where the import started.
    AS_COVisIdx const column = saved.GetCurrentPos().m_idx;
    int const frame = saved.GetCurrentFrame();
    AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
    AS_GlobalCellIteratorObservable.SetSelection(frame, column, frame, column);
    AS_GlobalCellIteratorObservable.SetCurrentPos(frame, column);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    importer->ShowError(Label("Following errors occurred during insertion:"));
}

void DS_DopeSheetViewImpl::DopeSheetImportImages()
{
    DC_AbstractFileImporter* const importer = DC_AbstractFileImporter::_instance;
    BM_System* const bitmaps = BM_System::GetInstance();
    if (!Project() || !importer || !bitmaps || !bitmaps->Initialize() ||
        !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DS_ImportServices& services = DS_ImportServices::GetInstance();
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    std::vector<PL_FileSpec> images = services.ChooseFiles(true, PL_FileSpec::kUserPicturesFolder, filter,
                                                           MainWindow(), "ImageImport", UT_String());
    if (images.empty())
        return;
    std::vector<PL_FileSpec> layered;
    for (auto file = images.begin(); file != images.end();)
        if (importer->IsFormatSupported(file->GetExtension(), kLayeredKinds))
        {
            layered.push_back(*file);
            file = images.erase(file);
        }
        else
            ++file;

    // A layered document offers its layers: the import options say whether they stay apart, each in a level
    // of its own named after it, or the document comes in flattened like any other image.
    bool keepLayers = false;
    if (!layered.empty())
        if (std::unique_ptr<UT_ImportOptionDlg> options = UT_ImportOptionDlg::Make())
        {
            options->SetEnabled(UT_ImportOptionDlg::eLayeredOptions);
            if (!options->ExecOverriden())
                return;
            keepLayers = options->GetPsdLayerPreserve();
        }

    UT_UndoRedoManager* const undo = Project()->GetUndoRedoManager();
    undo->OpenUndoMark();
    bool layeredDone = false;
    bool imagesDone = false;
    if (!layered.empty())
    {
        GUT_ProgressWnd progress(nullptr, "ImportProgress", true);
        layeredDone = importer->AddAndInsertIllustratorFile(kLayeredKinds, layered, keepLayers, &progress,
                                                            true, keepLayers, false);
        progress.Hide();
    }
    if (!images.empty())
    {
        auto command = std::make_unique<UT_ComplexCommand>();
        bool imported = false;
        {
            GUT_ProgressWnd progress(MainWindow(), "ImportProgress", true);
            imported = importer->ImportImageFile(images, AS_GlobalCellIteratorObservable, command.get(), true,
                                                 &progress, false);
            progress.Hide();
        }
        if (imported && !command->IsEmpty())
        {
            undo->AddUndo(std::move(command), Label("Insert Files"));
            imagesDone = true;
        }
    }
    // One step holds whatever was imported; only an import that brought nothing leaves none, so a failed part
    // never drops the step of the part that worked.
    if (layeredDone || imagesDone)
        undo->CloseUndoMark(Label("Insert Files"), nullptr);
    else
        undo->CancelUndoMark();
    importer->ShowError(Label("Following errors occurred during insertion:"));
}

void DS_DopeSheetViewImpl::DopeSheetImportMovie()
{
    DC_AbstractFileImporter* const importer = DC_AbstractFileImporter::_instance;
    if (!Project() || !importer || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DS_ImportServices& services = DS_ImportServices::GetInstance();
    if (!services.InitializeMultimedia())
        return;
    UT_String filter;
    services.MovieImportFilter(filter);
    std::vector<PL_FileSpec> const files = services.ChooseFiles(false, PL_FileSpec::kUserMoviesFolder, filter,
                                                                MainWindow(), "MovieImport", UT_String());
    if (files.empty())
        return;
    float alphaScale = 100.0f;
    if (!services.AskMovieOptions(MainWindow(), alphaScale))
        return;
    auto command = std::make_unique<UT_ComplexCommand>();
    bool imported = false;
    {
        GUT_ProgressWnd progress(MainWindow(), "ImportProgress", true);
        imported = importer->ImportMovieFile(files, AS_GlobalCellIteratorObservable, command.get(),
                                             alphaScale, true, &progress, true, false);
        progress.Hide();
    }
    if (imported)
        Project()->GetUndoRedoManager()->AddUndo(std::move(command), Label("Insert Files"));
    importer->ShowError(Label("Following errors occurred during insertion:"));
}

void DS_DopeSheetViewImpl::DopeSheetTWAINAcquire(bool newElement)
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    // The element the images go into is made before the scan, and is part of the scan's one undo step; a
    // scan that brings no image takes it away again and records nothing.
    std::unique_ptr<UT_Command> madeElement;
    if (newElement)
    {
        int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
        UT_String const name =
            scene->UniqLevelName(UT_String(QCoreApplication::translate("QObject", "Twain Acquisition")));
        AS_COVisIdx const front(AS_COVisIdx::eAllGroup, 0);
        DC_CreateLevelCommand command(Project(), true, 1, name, AS_DopeSheetLevelType::eBitmapDrawing, false,
                                      front, 1, scene->GetDopeSheetId(), true);
        madeElement.reset(command.Execute());
        // The scanned image goes into the new element, at the frame that was current.
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, front);
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    }
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    DD_DropMode dropMode = DD_DropMode::GetClipBoardDefault();
    dropMode.m_writeMode = DD_DropMode::eInsert;
    DC_TWAINAcquireImageCommandCreator creator(Project(), true, &copy, dropMode, scene->GetDopeSheetId());
    creator.SetLeadingInverse(std::move(madeElement));
    DS_ImportServices::GetInstance().Scan(creator);
}

void DS_DopeSheetViewImpl::DopeSheetVectorizeBitmapLevel()
{
    CDopeSheetObj* const scene = GetCurrentDopeSheet();
    if (!scene || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    AS_CellIterator copy(AS_GlobalCellIteratorObservable);
    copy.SetCurrentFrame(0);
    std::unique_ptr<BM_BmpVectorizeBase> const vectoriser =
        DS_ImportServices::GetInstance().LevelVectoriser(copy, Project());
    if (!vectoriser)
        return;
    GUT_ProgressWnd progress(nullptr, "VectorizeProgress", true);
    AS_CellIterator iterator(AS_GlobalCellIteratorObservable);
    DS_VectorizeBmpLevelCmd command(Project(), true, scene->GetDopeSheetId(), &iterator, vectoriser.get(),
                                    UT_String(), &progress);
    if (UT_Command* const inverse = command.Execute())
        Project()->GetUndoRedoManager()->AddUndo(inverse, Label("Bitmap Vectorization Import"));
    progress.Hide();
}

void DS_DopeSheetViewImpl::DopeSheetImportVectorizeWithTexture(bool withTexture)
{
    BM_System* const bitmaps = BM_System::GetInstance();
    if (!Project() || !bitmaps || !bitmaps->Initialize() || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    DS_ImportServices& services = DS_ImportServices::GetInstance();
    UT_String extension;
    UT_String filter;
    bitmaps->GetExtensionAndFilterForImport(extension, filter);
    std::vector<PL_FileSpec> const files = services.ChooseFiles(
        false, PL_FileSpec::kUserPicturesFolder, filter, MainWindow(), "ImageImport", Label("Import"));
    if (files.empty())
        return;
    GUT_ProgressWnd progress(nullptr, "VectorizeProgress", true);
    services.ImportVectorized(files, AS_GlobalCellIteratorObservable, Project(), withTexture, &progress);
    progress.Hide();
}
