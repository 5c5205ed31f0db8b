#include "EX_ExportPrint.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ComicPageExporter.h"
#include "EX_Export.h"
#include "EX_ExportPrinterDlg.h"
#include "EX_ExportSnapshotDlg.h"
#include "EX_FlashSettingsDialog.h"
#include "EX_SnapshotExporter.h"
#include "ExportDialogsTr.h"
#include "ExportDialogsUILogging.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_ProgressWnd.h"
#include "PDFExport.h"
#include "PDF_Framework.h"
#include "PL_Dll.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "SP_CameraFrame.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "VS_RGBA.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>

#include <cstdio>
#include <exception>
#include <memory>

namespace
{
void Info(QString const& text)
{
    UT_MessageBox(UT_MessageHandler::eInfo, UT_String(), UT_String(text));
}

QString PlatformSaveDialog(QWidget* parent, QString const& caption, QString const& start,
                           QString const& filter)
{
    QString selected = QStringLiteral("pdf");
    return QFileDialog::getSaveFileName(parent, caption, start, filter,
                                        filter.isEmpty() ? nullptr : &selected,
                                        QFileDialog::DontConfirmOverwrite);
}

EX_ExportPrint::SaveDialog g_saveDialog = &PlatformSaveDialog;

// The scene's background is printed white when the configuration asks for it; the colour goes back after.
class BackgroundForPrinting
{
public:
    explicit BackgroundForPrinting(CAnimationSetObj* project)
    {
        if (!UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PrintSceneBackground) || !project)
            return;
        m_scene = project->GetCurrentDopeSheet();
        if (!m_scene)
            return;
        m_colour = m_scene->GetBackgroundColor();
        m_scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255)); // -1: opaque white
    }
    ~BackgroundForPrinting()
    {
        if (m_scene)
            m_scene->SetBackgroundColor(m_colour);
    }

private:
    CDopeSheetObj* m_scene = nullptr;
    VS_RGBA m_colour;
};

unsigned FrameUnits(CAnimationSetObj* project, AS_SceneExportIterator const& frames)
{
    unsigned const height = project ? unsigned(std::max(0, project->GetCameraHeight())) : 0;
    return height * unsigned(std::max(0, frames.GetTotalNbOfFrames()));
}

void RunWithProgress(EX_ExporterBase& exporter, char const* caption, unsigned range, UT_String* report,
                     QWidget* parent, bool* done = nullptr)
{
    auto progress = std::make_unique<GUT_ProgressWnd>(parent, nullptr, true);
    progress->setCaption(UT_String(ExportDialogsTr::EX_Export::tr(caption)));
    progress->SetRange(0, range, 1);
    progress->SetPos(0);
    progress->Show();
    progress->PeekAndPump();
    bool result = false;
    try
    {
        result = exporter.DoExport(progress.get(), report, 0, EX_ExporterBase::OrdinaryVideo);
    }
    catch (std::exception const&)
    {
        result = false;
    }
    if (done)
        *done = result;
    if (!result && done)
        progress->Hide();
}
} // namespace

void EX_ExportPrint::SetSaveDialog(SaveDialog dialog)
{
    g_saveDialog = dialog ? dialog : &PlatformSaveDialog;
}

void EX_ExportPrint::GetExporterList(ExporterList& list)
{
    list.clear();
    if (EX_Export::Application* const application = EX_Export::GetApplication())
        application->GetExporterList(list);
}

bool EX_ExportPrint::openFrameWork()
{
    QString const name = DllBuildFrameworkName("vezuzida");
    QByteArray const path = name.toUtf8();
    if (PDF_Framework::initFramework(path.constData()))
        return true;
    char const* const error = DllError();
    qCWarning(lcExportDialogsUI).noquote()
        << "PDF export failed.... could not initialize pdf exporter (" << QString::fromUtf8(path) << ")"
        << QString::fromUtf8(error ? error : "");
    return false;
}

void EX_ExportPrint::DoPdfExport(CAnimationSetObj* project, VL_DrawingView*, PL_FileSpec& file,
                                 bool& launchPlayer, UT_String&, QWidget*)
{
    launchPlayer = false;
    AS_CellIterator const cells(AS_GlobalCellIteratorObservable);
    AS_DopeSheetLevelObj* const level = cells.GetCurrentLevelPtr();
    if (!level)
    {
        QApplication::beep();
        Info(ExportDialogsTr::EX_Export::tr(
            "You must first select a drawing column in the timeline or the XSheet.\n[E1089]"));
        return;
    }
    auto* const vector = dynamic_cast<AS_VectorGraphicLevelObj*>(level);
    if (!vector)
    {
        QApplication::beep();
        Info(ExportDialogsTr::EX_Export::tr("The selected column must be a vector drawing column.\n[E1090]"));
        return;
    }
    AS_DopeSheetDrawingObj* const cell = vector->GetDrawing(cells.GetCurrentFrame());
    auto* const drawing = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    if (!drawing)
    {
        QApplication::beep();
        Info(ExportDialogsTr::EX_Export::tr("Cell is empty, nothing to export.\n[E1091]"));
        return;
    }
    AS_CommonDrawingLevel* const common = vector->GetCommon();
    CM_PaletteList* const palettes = common ? common->GetPalettes() : vector->GetPalettes();

    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    PL_FileSpec const remembered =
        PR_Preferences::LoadUserPathPref(UT_String("UserFilePath"), UT_String("PDF_Export"), documents);
    for (;;)
    {
        file = remembered;
        QString const answer =
            g_saveDialog(nullptr, ExportDialogsTr::EX_Export::tr("Save As"), file.GetFilePath().ToQString(),
                         ExportDialogsTr::EX_Export::tr("Adobe PDF files (*.pdf)"));
        if (answer.isEmpty())
            return;
        file.IFileSpec(UT_String(answer));
        if (!file.HasExtension(UT_String("pdf")))
            file.SetExtension(UT_String("pdf"));
        if (file.TestAccess(false) != 0)
            break;
        UT_String const question = UT_FormatMessage(
            ExportDialogsTr::EX_Export::tr("%1$S already exists.  Do you want to replace it?"),
            file.GetName(true));
        if (UT_MessageBox(UT_MessageHandler::eWarning, UT_String(ExportDialogsTr::EX_Export::tr("Save As")),
                          question, UT_String(ExportDialogsTr::EX_Export::tr("Yes")),
                          UT_String(ExportDialogsTr::EX_Export::tr("No"))) == 1)
            break;
    }
    PR_Preferences::StoreUserPathPref(UT_String("UserFilePath"), UT_String("PDF_Export"), file);
    if (!openFrameWork())
        return;
    PDFExport exporter;
    exporter.setPaletteList(palettes);
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    exporter.setSceneId(scene ? scene->GetDopeSheetId() : AS_DopeSheetId(-1));
    // The page frames what the scene's camera frames.
    if (AS_DopeSheetLevelObj* const camera =
            scene ? (scene->GetCurrentCamera() ? scene->GetCurrentCamera() : scene->GetDefaultCamera())
                  : nullptr)
        exporter.setCameraFrame(SP_CameraFrame::Of(camera, cells.GetCurrentFrame()));
    if (exporter.ExportZVG(drawing, file.GetFilePath().ToQString(), 12.0))
        Info(ExportDialogsTr::EX_Export::tr("Drawing exported to: ") + file.GetFilePath().ToQString());
    else
        Info(ExportDialogsTr::EX_Export::tr(
            "Export failed, the file might be in use by another application.\n[E1092]"));
}

void EX_ExportPrint::DoSnapshotExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                                      UT_String& report, QWidget* parent)
{
    UT_SharedPtr<EX_ExporterBase> const held(new EX_SnapshotExporter);
    auto* const exporter = static_cast<EX_SnapshotExporter*>(held.get());
    auto dialog = std::make_unique<EX_ExportSnapshotDlg>(exporter, project, parent);
    dialog->Show();
    dialog->SetResult(3);
    while (dialog->Result() != 1 && dialog->Result() != 0)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // A window closed another way than by its buttons is a cancel.
        if (dialog->Result() == 3 && !dialog->IsVisible())
            dialog->SetResult(0);
    }
    if (dialog->Result() != 1)
        return;
    dialog->GetFileSpec(file);
    AS_SceneExportIterator frames;
    dialog->GetIterator(frames);
    if (frames.GetTotalNbOfFrames() == 0)
    {
        Info(ExportDialogsTr::EX_Export::tr("No frame to export.\n[E1093]"));
        return;
    }
    bool prepared = false;
    try
    {
        prepared =
            exporter->PrepareExport(EX_FourCC("grex"), file, frames, view, dialog->GetExporterSettings(),
                                    nullptr, 0, EX_ExporterBase::OrdinaryVideo);
    }
    catch (std::exception const&)
    {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(ExportDialogsTr::EX_Export::tr("Unknown error.\n[E1236]")));
        prepared = false;
    }
    if (prepared)
        RunWithProgress(*exporter, QT_TRANSLATE_NOOP("EX_Export", "Exporting"),
                        project ? unsigned(std::max(0, project->GetCameraHeight())) : 0u, &report, parent);
}

void EX_ExportPrint::DoPrinterExport(CAnimationSetObj* project, VL_DrawingView* view, UT_String& report,
                                     QWidget* parent)
{
    ExporterList list;
    GetExporterList(list);
    AS_SceneExportIterator frames;
    auto dialog = std::make_unique<EX_ExportPrinterDlg>(project, list, parent);
    if (QDialog* const window = dialog->GetDialog())
        window->setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                               Qt::CustomizeWindowHint);
    if (dialog->Exec() != 1)
        return;
    dialog->GetIterator(frames);
    if (frames.GetTotalNbOfFrames() == 0)
    {
        Info(ExportDialogsTr::EX_Export::tr("No frame to export.\n[E1094]"));
        return;
    }
    UT_SharedPtr<EX_ExporterBase> const exporter = dialog->GetExporter();
    // A booklet needs a comic-page exporter, which the program may not have: then there is nothing to print.
    if (!exporter)
    {
        UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"),
                      UT_String("Cannot print the current frame."));
        return;
    }
    BackgroundForPrinting const background(project);
    EX_FlashSettingsDialog settingsWindow(parent);
    bool prepared = false;
    try
    {
        if (dialog->IsBookletExport())
            prepared = exporter->PrepareExport(dialog->GetComicStripExportFormatInfo(), dialog->GetFileSpec(),
                                               frames, view, EX_ExporterBase::DefaultSettings,
                                               &settingsWindow, 0, EX_ExporterBase::OrdinaryVideo);
        else
            prepared = exporter->PrepareExport(EX_FourCC("grex"), PL_FileSpec(), frames, view,
                                               EX_ExporterBase::DefaultSettings, nullptr, 0,
                                               EX_ExporterBase::OrdinaryVideo);
    }
    catch (std::exception const&)
    {
        prepared = false;
    }
    if (prepared)
        RunWithProgress(*exporter, QT_TRANSLATE_NOOP("EX_Export", "Print..."), FrameUnits(project, frames),
                        &report, parent);
}

bool FindComicStripExporter(std::vector<UT_SharedPtr<EX_ExporterBase>> const& exporters,
                            unsigned long const& format, UT_SharedPtr<EX_ExporterBase>& exporter,
                            EX_ExporterBase::FormatInfo& info)
{
    for (UT_SharedPtr<EX_ExporterBase> const& candidate : exporters)
    {
        if (!dynamic_cast<EX_ComicPageExporter*>(candidate.get()))
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        candidate->GetFormatsInfo(formats);
        for (EX_ExporterBase::FormatInfo const& entry : formats)
            if (entry.formatId == format)
            {
                info = entry;
                exporter = candidate;
                break;
            }
    }
    return bool(exporter);
}

UT_SharedPtr<EX_ExporterBase> EX_ExportPrint::DoExportToJpg(ExporterList const& exporters, PL_FileSpec& file,
                                                            QWidget* parent)
{
    UT_SharedPtr<EX_ExporterBase> exporter;
    EX_ExporterBase::FormatInfo info;
    // Without a comic-page exporter of the format there is nothing to ask for.
    if (!FindComicStripExporter(exporters, EX_ExporterBase::ComicJpegPagesFormat, exporter, info))
        return UT_SharedPtr<EX_ExporterBase>();
    file.IFileSpec(PR_Preferences::LoadUserPref(UT_String("Export"), UT_String("UserPath"), UT_String()));
    if (!file.IsValid())
    {
        file.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
        file.Add(UT_String(ExportDialogsTr::EX_Export::tr("My comic")));
    }
    file.SetExtension(info.fileExtension);
    QString answer;
    for (;;)
    {
        answer = g_saveDialog(parent, ExportDialogsTr::EX_Export::tr("Save As"),
                              file.GetFilePath().ToQString(), QString());
        if (answer.isEmpty())
            return UT_SharedPtr<EX_ExporterBase>();
        PL_FileSpec chosen{UT_String(answer)};
        chosen.SetExtension(info.fileExtension);
        if (exporter->CanUseFileNameFor(EX_ExporterBase::ComicJpegPagesFormat, chosen.GetFilePath()))
        {
            file = chosen;
            break;
        }
    }
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), file.GetFilePath());
    PR_Preferences::StoreUserPref(UT_String("General"), UT_String("exportID"),
                                  int(EX_ExporterBase::ComicJpegPagesFormat));
    return exporter;
}

void EX_ExportPrint::DoJpgExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                                 QWidget* parent)
{
    file.IFileSpec();
    ExporterList list;
    GetExporterList(list);
    AS_SceneExportIterator frames;
    frames.InitIterator(project, 0);
    if (frames.GetTotalNbOfFrames() == 0)
    {
        Info(ExportDialogsTr::EX_Export::tr("No frame to export.\n[E1096]"));
        return;
    }
    UT_SharedPtr<EX_ExporterBase> const exporter = DoExportToJpg(list, file, parent);
    if (!exporter)
        return;
    bool prepared = false;
    {
        EX_FlashSettingsDialog settingsWindow(parent);
        try
        {
            prepared = exporter->PrepareExport(EX_ExporterBase::ComicJpegPagesFormat, file, frames, view,
                                               EX_ExporterBase::DefaultSettings, &settingsWindow, 0,
                                               EX_ExporterBase::OrdinaryVideo);
        }
        catch (std::exception const&)
        {
            prepared = false;
        }
    }
    if (!prepared)
        return;
    bool done = false;
    RunWithProgress(*exporter, QT_TRANSLATE_NOOP("EX_Export", "Exporting"), FrameUnits(project, frames),
                    nullptr, parent, &done);
    if (!done)
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(ExportDialogsTr::EX_Export::tr(
                          "Export failed, the file might be in use by another application.\n[E1097]")));
}

void EX_ExportPrint::DoDefaultPrinterExport(CAnimationSetObj* project, VL_DrawingView* view,
                                            UT_String& report, QWidget* parent)
{
    ExporterList list;
    GetExporterList(list);
    AS_SceneExportIterator frames;
    frames.InitIterator(project, false, 0, 0, -1);
    if (frames.GetTotalNbOfFrames() == 0)
    {
        Info(ExportDialogsTr::EX_Export::tr("No frame to export.\n[E1098]"));
        return;
    }
    if (UT_MessageBox(UT_MessageHandler::eInfo, UT_String(ExportDialogsTr::EX_Export::tr("Print")),
                      UT_String(ExportDialogsTr::EX_Export::tr("Do you want to print the current page?")),
                      UT_String(ExportDialogsTr::EX_Export::tr("Yes")),
                      UT_String(ExportDialogsTr::EX_Export::tr("No"))) != 1)
        return;
    UT_SharedPtr<EX_ExporterBase> exporter;
    EX_ExporterBase::FormatInfo info;
    if (!FindComicStripExporter(list, EX_ExporterBase::ComicPrintPageFormat, exporter, info))
    {
        UT_MessageBox(UT_MessageHandler::eError, UT_String("Error"),
                      UT_String("Cannot print the current frame."));
        return;
    }
    BackgroundForPrinting const background(project);
    try
    {
        exporter->PrepareExport(EX_ExporterBase::ComicPrintPageFormat, PL_FileSpec(), frames, view,
                                EX_ExporterBase::DefaultSettings, nullptr, 0, EX_ExporterBase::OrdinaryVideo);
    }
    catch (std::exception const&)
    {
        return;
    }
    RunWithProgress(*exporter, QT_TRANSLATE_NOOP("EX_Export", "Print..."), FrameUnits(project, frames),
                    &report, parent);
}
