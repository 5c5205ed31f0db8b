// Files imported from the timeline's File Import: drawings and layered pictures become levels of their own,
// the other files go in through the exposure sheet's insert-files command; everything is one undo step, or
// nothing when no file came in.

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_ImportCommands.h"
#include "DS_ImportServices.h"
#include "GUT_AdvancedProgress.h"
#include "GUT_ProgressWnd.h"
#include "RM_CoreResource.h"
#include "TL_VelmarLayerList.h"
#include "UT_ImportOptionDlg.h"
#include "UT_ProgressLogger.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QPixmap>

void TL_VelmarLayerList::FileImport()
{
    CDopeSheetObj* scene = EditedScene();
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    if (scene == nullptr || importer == nullptr)
        return;
    UT_String filter;
    importer->GetAllFilterForImport(filter, DC_AbstractFileImporter::eAllKinds);
    QWidget* main = QApplication::activeWindow();
    if (main != nullptr)
        main->setEnabled(false);
    std::vector<PL_FileSpec> plain = DS_ImportServices::GetInstance().ChooseFiles(
        true, PL_FileSpec::kUserDocumentsFolder, filter, main, "LastImport", UT_String());
    if (main != nullptr)
        main->setEnabled(true);
    if (plain.empty())
        return;

    // Drawing files and layered pictures are imported apart from the rest; the options dialog shows the
    // groups the chosen files need.
    std::vector<PL_FileSpec> vector;
    std::vector<PL_FileSpec> layered;
    int groups = 0;
    bool movieSeen = false;
    for (auto file = plain.begin(); file != plain.end();)
    {
        UT_String const extension = file->GetExtension();
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eDrawing))
        {
            vector.push_back(*file);
            file = plain.erase(file);
            groups |= UT_ImportOptionDlg::eIllustratorOptions;
            continue;
        }
        if (importer->IsFormatSupported(extension, DC_AbstractFileImporter::eBitmapImporters))
        {
            layered.push_back(*file);
            file = plain.erase(file);
            groups |= UT_ImportOptionDlg::eLayeredOptions | UT_ImportOptionDlg::eImageOptions;
            continue;
        }
        if (!movieSeen && importer->IsFormatSupported(extension, DC_AbstractFileImporter::eMovie))
        {
            groups |= UT_ImportOptionDlg::eMovieOptions;
            movieSeen = true;
        }
        else if (!movieSeen && importer->IsFormatSupported(extension, DC_AbstractFileImporter::eImage))
            groups |= UT_ImportOptionDlg::eImageOptions;
        ++file;
    }
    float alphaScale = 100.0f;
    bool vectorLayers = false;
    bool imageLayers = false;
    bool imageScaled = false;
    if (groups != 0)
        if (std::unique_ptr<UT_ImportOptionDlg> options = UT_ImportOptionDlg::Make())
        {
            options->SetEnabled(groups);
            if (!options->ExecOverriden())
                return;
            alphaScale = options->GetAlphaScale();
            vectorLayers = options->GetIllustratorLayerPreserve();
            imageLayers = options->GetPsdLayerPreserve();
            imageScaled = options->GetIfImageScaled();
        }

    UT_UndoRedoManager* undo = m_set->GetUndoRedoManager();
    undo->OpenUndoMark();
    GUT_ProgressWnd progress(main, "ImportProgress", true);
    progress.hide();
    bool failed = true;
    if (!vector.empty())
    {
        GUT_AdvancedProgress advanced;
        advanced.Init(
            QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String("icons/progress_load.png")).ToQString()),
            Label(QT_TR_NOOP("Importing File")), Label(QT_TR_NOOP("Reading file structure...")),
            Label(QT_TR_NOOP("Completed...")), true);
        advanced.SetCancelMessage(Label(QT_TR_NOOP("Cancelling in progress...")),
                                  Label(QT_TR_NOOP("Please wait, this operation can take a long time...")));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep,
                                   Label(QT_TR_NOOP("Please wait, this operation can take a long time...")));
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep,
                                   Label(QT_TR_NOOP("Building Vector Drawing Objects...")));
        failed = !importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eDrawing, vector,
                                                        vectorLayers, &advanced, true, true, false);
    }
    if (!layered.empty())
    {
        bool const imported =
            importer->AddAndInsertIllustratorFile(DC_AbstractFileImporter::eBitmapImporters, layered,
                                                  imageLayers, &progress, false, true, imageScaled);
        failed = failed && !imported;
    }
    if (plain.empty())
    {
        // The work is over: its window goes before its messages come.
        progress.Hide();
        importer->ShowError(Label(QT_TR_NOOP("Following errors occurred during insertion:")));
    }
    else
    {
        progress.show();
        DC_InsertFileCommand command(m_set, true, *m_cellIterator, scene->GetDopeSheetId(), plain, alphaScale,
                                     imageScaled, &progress);
        UT_Command* const inverse = command.Execute();
        progress.Hide();
        if (inverse)
        {
            undo->AddUndo(inverse, Label(QT_TR_NOOP("Insert Files")));
            failed = false;
        }
    }
    importer->ClearError();
    if (failed)
        undo->CancelUndoMark();
    else
        undo->CloseUndoMark(Label(QT_TR_NOOP("Insert Files")));
}
