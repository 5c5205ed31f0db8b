#include "EX_ExportSnapshotDlg.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_SnapshotExporter.h"
#include "ExportDialogsTr.h"
#include "ExportDialogsUILogging.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "UT_MessageHandler.h"

#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace
{
char const* const kSection = "ExportSnapshot";
} // namespace

EX_ExportSnapshotDlg::EX_ExportSnapshotDlg(EX_SnapshotExporter* exporter, CAnimationSetObj* project,
                                           QWidget* parent)
    : UI_DialogController(parent, "EX_ExportSnapshotDlg"), m_project(project), m_exporter(exporter)
{
    LoadDialog("forms/ExportSnapshotDlg.ui", parent, false);
    QPushButton* browse = nullptr;
    if (QDialog* const dialog = GetDialog())
    {
        dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint);
        browse = dialog->findChild<QPushButton*>(QStringLiteral("browse"));
        m_customize = dialog->findChild<QPushButton*>(QStringLiteral("customize"));
        m_filename = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    }
    if (m_filename)
        m_filename->setReadOnly(true);
    if (browse)
        connect(browse, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnBrowse);
    if (m_customize)
        connect(m_customize, &QPushButton::clicked, this, &EX_ExportSnapshotDlg::OnCustomize);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    UT_String const stored =
        PR_Preferences::LoadUserPref(UT_String(kSection), UT_String("UserPath"), UT_String("output"));
    m_fileSpec.IFileSpec(stored);
    qCDebug(lcExportDialogsUI) << "File Path: " << stored.ToQString();
    qCDebug(lcExportDialogsUI) << "FileSpec: " << m_fileSpec.GetFilePath().ToQString();
    // A bare name (the default "output") is no place: the Movies folder's "output" then.
    if (!m_fileSpec.IsValid() || !stored.ToQString().startsWith(QLatin1Char('/')))
    {
        m_fileSpec.IFileSpec(PL_FileSpec::kUserMoviesFolder);
        m_fileSpec.Add(UT_String("output"));
    }
    SetUserPath();
}

EX_ExportSnapshotDlg::~EX_ExportSnapshotDlg() = default;

void EX_ExportSnapshotDlg::SetUserPath()
{
    if (m_filename)
    {
        // A file that is not there yet (nor its folder) has no display name: its path is shown then.
        QString const shown = m_fileSpec.GetDisplayFilePath(true).ToQString();
        m_filename->setText(shown.isEmpty() ? m_fileSpec.GetFilePath().ToQString() : shown);
    }
}

void EX_ExportSnapshotDlg::filenameChanged()
{
    SetUserPath();
}

void EX_ExportSnapshotDlg::GetIterator(AS_SceneExportIterator& iterator) const
{
    CDopeSheetObj* const scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    AS_CellIterator cells(AS_GlobalCellIteratorObservable);
    if (scene && (cells.GetDopeSheet() != scene || cells.GetCompOrder() != scene->GetSPCompositionOrder()))
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
    int const frame = cells.GetCurrentFrame() + 1;
    iterator.InitIterator(m_project, true, frame, frame);
}

void EX_ExportSnapshotDlg::OnBrowse()
{
    MainApplication* const application = MainApplication::Instance();
    QWidget* const mainWindow = application ? application->GetMainWindow() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    QString const answer =
        QFileDialog::getSaveFileName(nullptr, ExportDialogsTr::EX_ExportSnapshotDlg::tr("Save As"),
                                     m_fileSpec.GetFilePath().ToQString(), QString());
    if (mainWindow)
        mainWindow->setEnabled(true);
    if (answer.isEmpty())
        return;
    m_fileSpec.IFileSpec(UT_String(answer));
    SetUserPath();
}

void EX_ExportSnapshotDlg::OnCustomize()
{
    if (!m_exporter)
        return;
    AS_SceneExportIterator frames;
    GetIterator(frames);
    PL_FileSpec const file(m_fileSpec);
    Hide();
    try
    {
        m_exporter->configureExport(EX_FourCC("grex"), file, frames, nullptr);
    }
    catch (std::exception const&)
    {
        // No image-sequence component: there are no settings to change.
    }
    Show();
}

void EX_ExportSnapshotDlg::Accept()
{
    PL_FileSpec parent(m_fileSpec);
    parent.Up();
    QString const parentPath = QDir::cleanPath(parent.GetFilePath().ToQString());
    PL_FileSpec const cleanParent{UT_String(parentPath)};
    // A name of a format the snapshot does not write is refused here, before anything is rendered.
    if (m_fileSpec.IsValid() && cleanParent.IsFolder() && QFileInfo(parentPath).isDir() &&
        EX_SnapshotExporter::IsImageFileName(m_fileSpec))
    {
        PR_Preferences::StoreUserPref(UT_String(kSection), UT_String("UserPath"), m_fileSpec.GetFilePath());
        UI_DialogController::Accept();
        return;
    }
    UT_MessageBox(
        UT_MessageHandler::eWarning, UT_String(),
        UT_String(ExportDialogsTr::EX_ExportSnapshotDlg::tr("Invalid File Name parameter.\n[E1102]")));
}
