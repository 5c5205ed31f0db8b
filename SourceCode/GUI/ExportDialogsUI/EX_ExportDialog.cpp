#include "EX_ExportDialog.h"

#include "EX_ExportDialogInterface.h"
#include "ExportDialogsTr.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ExportPostOperations.h"
#include "EX_FlashExporter.h"
#include "EX_FlashSettingsDialog.h"
#include "EX_QuickTimeExporter.h"
#include "ExportDialogsUILogging.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "UT_MessageHandler.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace
{
char const* const kExport = "Export";
char const* const kSettingsSection = "ExportSettingsIndex";

UT_String Key(char const* text)
{
    return UT_String(text);
}

int LoadInt(char const* section, char const* key, int defaultValue)
{
    return PR_Preferences::LoadUserPref(Key(section), Key(key), defaultValue);
}

void StoreInt(char const* section, char const* key, int value)
{
    PR_Preferences::StoreUserPref(Key(section), Key(key), value);
}

// A decimal integer, 0 when the text is none.
int Number(QLineEdit const* field)
{
    bool ok = false;
    int const value = field ? field->text().trimmed().toInt(&ok) : 0;
    return ok ? value : 0;
}

// Shared by every export dialog of the run.
bool g_rememberedLaunchPlayer = false;

constexpr std::uint32_t kMovieFormat = EX_FourCC("MooV");
constexpr std::uint32_t kMpeg4Format = EX_FourCC("M4V ");
} // namespace

bool EX_ExportDialog::RememberedLaunchPlayer()
{
    return g_rememberedLaunchPlayer;
}

EX_ExportDialog::EX_ExportDialog(ExporterList const& exporters, CAnimationSetObj* project, QWidget* parent,
                                 SPO_SettingsMgr* playback)
    : UI_DialogController(parent, "EX_ExportDialog"), EX_ExportDialogInterface(exporters, project, playback),
      m_parent(parent)
{
    LoadDialog("forms/Export.ui", parent, false);
    QDialog* const dialog = GetDialog();
    if (dialog)
    {
        dialog->setWindowTitle(ExportDialogsTr::EX_ExportDialog::tr("Export"));
        auto find = [dialog]<class W>(W*& widget, char const* name)
        { widget = dialog->findChild<W*>(QLatin1String(name)); };
        find(m_browse, "browse");
        find(m_customize, "customize");
        find(m_filename, "filename");
        find(m_exportFormat, "exportFormat");
        find(m_exportSettings, "exportSettings");
        find(m_from, "from");
        find(m_to, "to");
        find(m_exportTypeBox, "exportType");
        find(m_exportRangeBox, "exportRange");
        find(m_fullMovie, "fullMovie");
        find(m_spCurrentScene, "spCurrentScene");
        find(m_dmCurrentScene, "dmCurrentScene");
        find(m_all, "all");
        find(m_frameRange, "frameRange");
        find(m_selection, "selection");
        find(m_freeRange, "freeRange");
        find(m_postExportOps, "postExportOps");
        find(m_launchPlayerBox, "_launchPlayer");
    }
    if (m_filename)
        m_filename->setReadOnly(true);

    if (m_exportSettings)
    {
        m_exportSettings->clear();
        m_exportSettings->addItem(ExportDialogsTr::EX_ExportDialog::tr("Default"), 0);
        m_exportSettings->addItem(ExportDialogsTr::EX_ExportDialog::tr("Custom"), 2);
    }
    m_rangeGroup = new QButtonGroup(this);
    m_typeGroup = new QButtonGroup(this);
    int id = 0;
    for (QRadioButton* button : {m_all, m_frameRange, m_selection, m_freeRange})
    {
        if (button)
            m_rangeGroup->addButton(button, id);
        ++id;
    }
    id = 0;
    for (QRadioButton* button : {m_fullMovie, m_spCurrentScene, m_dmCurrentScene})
    {
        if (button)
            m_typeGroup->addButton(button, id);
        ++id;
    }

    bool const templateScene = m_project && m_project->IsCurrDSaTemplate();
    if (templateScene)
    {
        if (m_fullMovie)
            m_fullMovie->hide();
        if (m_spCurrentScene)
            m_spCurrentScene->setText(ExportDialogsTr::EX_ExportDialog::tr("Timeline"));
        if (m_dmCurrentScene)
            m_dmCurrentScene->setText(ExportDialogsTr::EX_ExportDialog::tr("Exposure Sheet"));
    }

    if (m_browse)
        connect(m_browse, &QPushButton::clicked, this, &EX_ExportDialog::OnBrowse);
    if (m_customize)
        connect(m_customize, &QPushButton::clicked, this, &EX_ExportDialog::OnCustomize);
    if (m_exportFormat)
        connect(m_exportFormat, &QComboBox::activated, this, &EX_ExportDialog::OnExportFormatChange);
    if (m_exportSettings)
        connect(m_exportSettings, &QComboBox::activated, this, &EX_ExportDialog::OnExportSettingsChange);
    // The range is checked once the user leaves a field (Return or the focus going elsewhere), whatever
    // the validator thinks of the text: a number past the scene's end is Intermediate to it, and the field's
    // editingFinished never comes for such a text, so the leaving is watched as well.
    if (m_from)
        connect(m_from, &QLineEdit::editingFinished, this, &EX_ExportDialog::rangeFromChanged);
    if (m_to)
        connect(m_to, &QLineEdit::editingFinished, this, &EX_ExportDialog::rangeToChanged);
    for (QLineEdit* const field : {m_from, m_to})
        if (field)
            field->installEventFilter(this);
    connect(m_typeGroup, &QButtonGroup::idClicked, this, &EX_ExportDialog::UpdateInterface);
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, &EX_ExportDialog::UpdateInterface);
    if (m_postExportOps)
        connect(m_postExportOps, &QPushButton::clicked, this, &EX_ExportDialog::OnPostExportOpsClicked);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));

    if (m_exportFormat)
    {
        m_exportFormat->clear();
        for (auto const& [exporter, formats] : m_formats)
            for (EX_ExporterBase::FormatInfo const& format : formats)
                if (format.listed)
                    m_exportFormat->addItem(format.displayName.ToQString());
        m_exportFormat->addItem(ExportDialogsTr::EX_ExportDialog::tr("YouTube"));
        m_exportFormat->addItem(ExportDialogsTr::EX_ExportDialog::tr("Facebook"));
    }

    // The last output file is remembered, but another project's is never offered: accepted, it would
    // overwrite that show's renders.
    m_fileSpec = ProposedFile();

    if (m_exportFormat)
    {
        QString const stored =
            PR_Preferences::LoadUserPref(Key(kExport), Key("Format"), UT_String()).ToQString();
        int const index = m_exportFormat->findText(stored, Qt::MatchExactly | Qt::MatchCaseSensitive);
        m_exportFormat->setCurrentIndex(index >= 0 ? index : 0);
        OnExportFormatChange(m_exportFormat->currentIndex());
    }

    // Without a stored choice the exporter's defaults are used.
    SelectSettings(LoadInt(kSettingsSection, "index", 0) != 0 ? 2 : 0);

    int type = LoadInt(kExport, "type", 0);
    if (type == 0 && templateScene)
        type = 1;
    if (QAbstractButton* const button = m_typeGroup->button(type))
        button->setChecked(true);
    if (QAbstractButton* const button = m_rangeGroup->button(LoadInt(kExport, "range", 0)))
        button->setChecked(true);

    m_launchPlayer = LoadInt(kExport, "launchPlayer", 1) != 0;
    m_exportHTML = LoadInt(kExport, "exportHTML", 0) != 0;
    // Settings of a version that did not keep the format the page was chosen for: it was the format shown.
    m_htmlFormat =
        PR_Preferences::LoadUserPref(Key(kExport), Key("exportHTMLFormat"), UT_String()).ToQString();
    if (m_htmlFormat.isEmpty() && m_exportFormat)
        m_htmlFormat = m_exportFormat->currentText();
    if (!m_exportFormat || m_exportFormat->currentText() != m_htmlFormat)
        m_exportHTML = false;
    m_exportITunes = LoadInt(kExport, "exportITunes", 0) != 0;

    m_noSelection = false;
    initRange();
    m_rangeStart = LoadInt(kExport, "start", m_rangeStart);
    m_rangeEnd = LoadInt(kExport, "end", m_rangeEnd);
    validateRange();

    // A box the format disabled (a video site, a format without a player) stays unchecked: the remembered
    // choice would otherwise come back, unseen, as a player launched after an upload.
    if (m_launchPlayerBox && m_launchPlayerBox->isEnabled())
        m_launchPlayerBox->setChecked(m_launchPlayer);
    else if (m_launchPlayerBox)
        g_rememberedLaunchPlayer = m_launchPlayer;
    UpdateInterface();
    if (dialog)
        qCDebug(lcExportDialogsUI) << "ExportDialgo flags: " << static_cast<int>(dialog->windowFlags());
}

EX_ExportDialog::~EX_ExportDialog() = default;

bool EX_ExportDialog::Execute()
{
    return Exec() == 1;
}

void EX_ExportDialog::Show()
{
    UI_DialogController::Show();
}

void EX_ExportDialog::SetResult(int result)
{
    UI_DialogController::SetResult(result);
}

int EX_ExportDialog::GetResult()
{
    return Result();
}

bool EX_ExportDialog::IsHidden()
{
    return !IsVisible();
}

int EX_ExportDialog::SceneLastFrame() const
{
    CDopeSheetObj* const scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return 1;
    AS_CellIterator const cells(scene, scene->GetSPCompositionOrder());
    return cells.GetMaxVisibleRange() + 1;
}

void EX_ExportDialog::ShowRange()
{
    for (auto const& [field, value] : {std::pair{m_from, m_rangeStart}, std::pair{m_to, m_rangeEnd}})
    {
        if (!field)
            continue;
        bool const blocked = field->blockSignals(true);
        field->setText(QString::asprintf("%i", value));
        field->blockSignals(blocked);
    }
}

void EX_ExportDialog::initRange()
{
    m_rangeStart = 1;
    m_rangeEnd = SceneLastFrame();
    if (!m_rangeValidator)
        m_rangeValidator = new QIntValidator(this);
    m_rangeValidator->setRange(m_rangeStart, m_rangeEnd);
    if (m_from)
        m_from->setValidator(m_rangeValidator);
    if (m_to)
        m_to->setValidator(m_rangeValidator);
    m_rangeStart = PlaybackStart() + 1;
    m_rangeEnd = PlaybackEnd() + 1;
    ShowRange();
}

void EX_ExportDialog::validateRange()
{
    EX_ClampFrameRange(m_rangeStart, m_rangeEnd, SceneLastFrame());
    ShowRange();
}

void EX_ExportDialog::rangeFromChanged()
{
    m_rangeStart = Number(m_from);
    validateRange();
}

void EX_ExportDialog::rangeToChanged()
{
    m_rangeEnd = Number(m_to);
    validateRange();
}

bool EX_ExportDialog::eventFilter(QObject* watched, QEvent* event)
{
    bool leaving = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress)
    {
        int const key = static_cast<QKeyEvent*>(event)->key();
        leaving = key == Qt::Key_Return || key == Qt::Key_Enter;
    }
    if (leaving && watched == m_from && m_from)
        rangeFromChanged();
    else if (leaving && watched == m_to && m_to)
        rangeToChanged();
    return UI_DialogController::eventFilter(watched, event);
}

QString EX_ExportDialog::ProjectIdentity() const
{
    PL_FileSpec const root = m_project ? m_project->GetRootDirectory() : PL_FileSpec();
    return root.IsValid() ? QDir::cleanPath(root.GetFilePath().ToQString()) : QString();
}

namespace
{
// The preference that keeps the folder last used for a project.
UT_String ProjectFolderKey(QString const& identity)
{
    return UT_String(
        QStringLiteral("ProjectFolder-") +
        QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex()));
}
} // namespace

PL_FileSpec EX_ExportDialog::ProposedFile() const
{
    QString const identity = ProjectIdentity();
    PL_FileSpec remembered;
    remembered.IFileSpec(PR_Preferences::LoadUserPref(Key(kExport), Key("UserPath"), UT_String()));
    QString const owner =
        PR_Preferences::LoadUserPref(Key(kExport), Key("UserPathProject"), UT_String()).ToQString();
    if (remembered.IsValid() && owner == identity)
        return remembered;
    PL_FileSpec folder;
    if (!identity.isEmpty())
    {
        folder.IFileSpec(PR_Preferences::LoadUserPref(Key(kExport), ProjectFolderKey(identity), UT_String()));
        if (!folder.IsValid() || !folder.IsFolder())
            folder = m_project->GetRootDirectory();
    }
    if (!folder.IsValid() || !folder.IsFolder())
        folder.IFileSpec(PL_FileSpec::kUserMoviesFolder);
    QString name = m_project ? m_project->Get_AnimationSet_Name().ToQString().trimmed() : QString();
    CDopeSheetObj const* const scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    QString const sceneName = scene ? scene->GetName().ToQString().trimmed() : QString();
    if (!sceneName.isEmpty())
        name = name.isEmpty() ? sceneName : name + QLatin1Char('-') + sceneName;
    // One plain name in the folder, whatever the project and scene are called.
    for (QChar& c : name)
        if (QStringLiteral("/\\:?*").contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("output");
    // The format's extension replaces this one; a dot of the name itself stays part of it.
    PL_FileSpec file(folder);
    if (file.Add(UT_String(name + QStringLiteral(".mov"))) != 0)
    {
        file = folder;
        file.Add(UT_String("output.mov"));
    }
    return file;
}

void EX_ExportDialog::SelectSettings(int data)
{
    if (!m_exportSettings)
        return;
    int const index = m_exportSettings->findData(data);
    if (index >= 0)
        m_exportSettings->setCurrentIndex(index);
}

bool EX_ExportDialog::FindFormat(UT_SharedPtr<EX_ExporterBase>& exporter,
                                 EX_ExporterBase::FormatInfo& format) const
{
    if (!m_exportFormat)
        return false;
    QString const text = m_exportFormat->currentText();
    bool const web = text == ExportDialogsTr::EX_ExportDialog::tr("Facebook") ||
                     text == ExportDialogsTr::EX_ExportDialog::tr("YouTube");
    for (auto const& [candidate, formats] : m_formats)
        for (EX_ExporterBase::FormatInfo const& info : formats)
            if (web ? info.formatId == kMovieFormat : info.displayName.ToQString() == text)
            {
                exporter = candidate;
                format = info;
                return true;
            }
    return false;
}

void EX_ExportDialog::setExporter(bool& launchable)
{
    UT_SharedPtr<EX_ExporterBase> exporter;
    EX_ExporterBase::FormatInfo format;
    if (!FindFormat(exporter, format))
    {
        launchable = false;
        return;
    }
    m_exporter = exporter;
    m_format = format.formatId;
    launchable = format.launchable;
}

void EX_ExportDialog::OnExportFormatChange(int)
{
    QString const text = m_exportFormat ? m_exportFormat->currentText() : QString();
    bool const web = text == ExportDialogsTr::EX_ExportDialog::tr("Facebook") ||
                     text == ExportDialogsTr::EX_ExportDialog::tr("YouTube");
    if (web)
    {
        if (m_launchPlayerBox)
            m_launchPlayerBox->setChecked(false);
        SelectSettings(0);
    }
    if (m_exportSettings)
        m_exportSettings->setEnabled(!web);
    if (m_customize)
        m_customize->setEnabled(!web);
    if (m_postExportOps)
        m_postExportOps->setEnabled(false);
    m_webTarget = web;
    // A page chosen for another format is not written beside this one.
    if (text != m_htmlFormat)
        m_exportHTML = false;

    UT_SharedPtr<EX_ExporterBase> exporter;
    EX_ExporterBase::FormatInfo format;
    if (!FindFormat(exporter, format))
    {
        // Nothing to hand to iTunes without a format.
        m_iTunesCapable = false;
        m_htmlCapable = false;
        return;
    }
    m_fileSpec.SetExtension(format.fileExtension);
    updateLaunchPad();
    SetUserPath();
    m_iTunesCapable = (format.formatId == kMovieFormat || format.formatId == kMpeg4Format) && !web;
    // The movie exporter writes a page beside a QuickTime movie, and the Flash exporter beside a Flash movie,
    // when the HTML option is on: the option is offered for both.
    bool const flash = dynamic_cast<EX_FlashExporter*>(exporter.get()) != nullptr;
    m_htmlCapable = (format.formatId == kMovieFormat || flash) && !web;
    if ((m_iTunesCapable || m_htmlCapable) && m_postExportOps)
        m_postExportOps->setEnabled(true);
}

void EX_ExportDialog::OnExportSettingsChange(int)
{
    updateLaunchPad();
}

void EX_ExportDialog::updateLaunchPad()
{
    if (m_webTarget)
    {
        m_launchable = false;
        if (m_launchPlayerBox)
        {
            m_launchPlayerBox->setEnabled(false);
            m_launchPlayerBox->setChecked(false);
        }
        setExporter(m_launchable);
        return;
    }
    setExporter(m_launchable);
    if (!m_launchPlayerBox)
        return;
    if (m_launchable)
    {
        if (!m_launchPlayerBox->isEnabled())
        {
            m_launchPlayerBox->setEnabled(true);
            m_launchPlayerBox->setChecked(g_rememberedLaunchPlayer);
        }
        return;
    }
    if (m_launchPlayerBox->isEnabled())
    {
        g_rememberedLaunchPlayer = m_launchPlayerBox->isChecked();
        m_launchPlayerBox->setEnabled(false);
    }
    m_launchPlayerBox->setChecked(false);
}

void EX_ExportDialog::UpdateInterface()
{
    int const type = m_typeGroup->checkedId();
    auto checked = [](QRadioButton const* button) { return button && button->isChecked(); };
    auto enable = [](QRadioButton* button, bool on)
    {
        if (button)
            button->setEnabled(on);
    };
    auto check = [](QRadioButton* button)
    {
        if (button)
            button->setChecked(true);
    };
    if (type == 1)
    {
        SPO_SettingsMgr* const settings = PlaybackSettings();
        m_noSelection = !(settings && settings->IsPlaybackFreeRange());
        enable(m_selection, false);
        enable(m_freeRange, !m_noSelection);
        if (checked(m_selection))
            check(m_freeRange);
    }
    else if (type == 2)
    {
        AS_CellIterator const cells(AS_GlobalCellIteratorObservable);
        m_noSelection = cells.IsEmptySelection() || cells.IsOneCellSelection();
        enable(m_selection, !m_noSelection);
        enable(m_freeRange, false);
        if (checked(m_freeRange))
            check(m_selection);
    }
    else if (type == 0)
    {
        check(m_all);
        enable(m_freeRange, false);
        enable(m_selection, false);
    }
    if (m_noSelection && (checked(m_selection) || checked(m_freeRange)))
        check(m_all);
    enable(m_frameRange, type != 0);
    bool const ranged = checked(m_frameRange);
    if (m_from)
        m_from->setEnabled(ranged);
    if (m_to)
        m_to->setEnabled(ranged);
}

void EX_ExportDialog::SetUserPath()
{
    if (m_filename)
        m_filename->setText(m_fileSpec.GetDisplayFilePath(true).ToQString());
}

void EX_ExportDialog::filenameChanged()
{
    SetUserPath();
}

void EX_ExportDialog::OnBrowse()
{
    QDialog* const dialog = GetDialog();
    qCDebug(lcExportDialogsUI) << "EX_ExportDialog::OnBrowse() -->ExportDialgo flags: "
                               << (dialog ? static_cast<int>(dialog->windowFlags()) : 0);
    MainApplication* const application = MainApplication::Instance();
    QWidget* const mainWindow = application ? application->GetMainWindow() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    QString const answer =
        QFileDialog::getSaveFileName(nullptr, ExportDialogsTr::EX_ExportDialog::tr("Save As"),
                                     m_fileSpec.GetFilePath().ToQString(), QString());
    if (mainWindow)
        mainWindow->setEnabled(true);
    if (answer.isEmpty())
        return;
    m_fileSpec.IFileSpec(UT_String(answer));
    // A name with the extension of another format chooses that format, so that the file holds what its name
    // says (a .m4v is an MPEG-4 movie, not a QuickTime one under another name).
    QString const extension = QFileInfo(answer).suffix();
    if (m_exportFormat && !extension.isEmpty())
    {
        UT_SharedPtr<EX_ExporterBase> exporter;
        EX_ExporterBase::FormatInfo current;
        bool const chosen = FindFormat(exporter, current);
        if (!chosen || current.fileExtension.ToQString().compare(extension, Qt::CaseInsensitive) != 0)
            for (auto const& [candidate, formats] : m_formats)
                for (EX_ExporterBase::FormatInfo const& info : formats)
                    if (info.listed &&
                        info.fileExtension.ToQString().compare(extension, Qt::CaseInsensitive) == 0)
                    {
                        int const index = m_exportFormat->findText(info.displayName.ToQString(),
                                                                   Qt::MatchExactly | Qt::MatchCaseSensitive);
                        if (index >= 0 && index != m_exportFormat->currentIndex())
                        {
                            m_exportFormat->setCurrentIndex(index);
                            OnExportFormatChange(index);
                        }
                        SetUserPath();
                        return;
                    }
    }
    SetUserPath();
}

void EX_ExportDialog::TakeChoicesForCustomize()
{
    setExporter(m_launchable);
    if (m_exportSettings)
        m_settings = m_exportSettings->currentData().toInt();
    m_exportType = m_typeGroup->checkedId();
    m_rangeKind = m_rangeGroup->checkedId();
    m_rangeStart = Number(m_from);
    m_rangeEnd = Number(m_to);
    validateRange();
}

void EX_ExportDialog::OnCustomize()
{
    TakeChoicesForCustomize();
    AS_SceneExportIterator iterator;
    GetIterator(iterator);
    UT_SharedPtr<EX_ExporterBase> const exporter = GetExporter();
    if (!exporter)
        return;
    try
    {
        if (auto* const movie = dynamic_cast<EX_QuickTimeExporter*>(exporter.get()))
        {
            Hide();
            if (movie->configureExport(m_format, m_fileSpec, iterator, nullptr,
                                       EX_ExporterBase::CustomSettings, 0))
                SelectSettings(2);
            Show();
        }
        else if (dynamic_cast<EX_FlashExporter*>(exporter.get()))
        {
            EX_FlashSettingsDialog settingsWindow(m_parent);
            if (exporter->PrepareExport(m_format, m_fileSpec, iterator, nullptr,
                                        EX_ExporterBase::CustomSettings, &settingsWindow, 0,
                                        EX_ExporterBase::OrdinaryVideo))
                SelectSettings(2);
            updateLaunchPad();
        }
    }
    catch (...)
    {
        // A settings window that failed leaves the choice as it was.
        Show();
        UT_ErrorMessage(UT_String(ExportDialogsTr::EX_ExportDialog::tr("Unknown error.\n[E1236]")));
    }
}

void EX_ExportDialog::OnPostExportOpsClicked()
{
    int enabled = 0;
    if (m_launchable)
        enabled |= EX_ExportPostOperations::LaunchPlayer;
    if (m_iTunesCapable)
        enabled |= EX_ExportPostOperations::ITunes;
    if (m_htmlCapable)
        enabled |= EX_ExportPostOperations::HTMLPage;
    int checked = 0;
    if (m_launchPlayer)
        checked |= EX_ExportPostOperations::LaunchPlayer;
    if (m_exportHTML)
        checked |= EX_ExportPostOperations::HTMLPage;
    if (m_exportITunes)
        checked |= EX_ExportPostOperations::ITunes;
    EX_ExportPostOperations operations(enabled, checked, GetDialog());
    if (!operations.Exec())
        return;
    m_exportHTML = (operations.GetCheckedControlls() & EX_ExportPostOperations::HTMLPage) != 0;
    m_htmlFormat = m_exportFormat ? m_exportFormat->currentText() : QString();
    m_exportITunes = (operations.GetCheckedControlls() & EX_ExportPostOperations::ITunes) != 0;
}

void EX_ExportDialog::Accept()
{
    PL_FileSpec parent(m_fileSpec);
    parent.Up();
    QString const parentPath = QDir::cleanPath(parent.GetFilePath().ToQString());
    bool const valid = m_fileSpec.IsValid() && !m_fileSpec.IsFolder() && parent.IsValid() &&
                       parent.IsFolder() && QFileInfo(parentPath).isDir();
    if (!valid)
    {
        UT_WarningMessage(
            UT_String(ExportDialogsTr::EX_ExportDialog::tr("Invalid File Name parameter.\n[E1099]")));
        return;
    }
    // Each accepted pass states the whole choice again: a pass after a declined replacement must not keep
    // an upload of the pass before.
    m_postExportOp = 0;
    if (m_iTunesCapable && m_exportITunes)
        m_postExportOp |= EX_ExporterBase::PostExportITunes;
    QString const text = m_exportFormat ? m_exportFormat->currentText() : QString();
    if (text == ExportDialogsTr::EX_ExportDialog::tr("Facebook"))
        m_postExportOp |= EX_ExporterBase::PostExportFacebook;
    else if (text == ExportDialogsTr::EX_ExportDialog::tr("YouTube"))
        m_postExportOp |= EX_ExporterBase::PostExportYouTube;

    PR_Preferences::StoreUserPref(Key(kExport), Key("UserPath"), m_fileSpec.GetFilePath());
    QString const identity = ProjectIdentity();
    PR_Preferences::StoreUserPref(Key(kExport), Key("UserPathProject"), UT_String(identity));
    if (!identity.isEmpty())
        PR_Preferences::StoreUserPref(Key(kExport), ProjectFolderKey(identity), parent.GetFilePath());
    setExporter(m_launchable);
    PR_Preferences::StoreUserPref(Key(kExport), Key("Format"), UT_String(text));
    if (m_exportSettings && m_exportSettings->currentData().toInt() == 2)
    {
        StoreInt(kSettingsSection, "index", 2);
        m_settings = EX_ExporterBase::StoredSettings;
    }
    else
    {
        StoreInt(kSettingsSection, "index", 0);
        m_settings = EX_ExporterBase::DefaultSettings;
    }
    m_exportType = m_typeGroup->checkedId();
    StoreInt(kExport, "type", m_exportType);
    m_rangeKind = m_rangeGroup->checkedId();
    StoreInt(kExport, "range", m_rangeKind);
    // The range kept is the one the scene can give: a number typed past its end is corrected first.
    m_rangeStart = Number(m_from);
    m_rangeEnd = Number(m_to);
    validateRange();
    StoreInt(kExport, "start", m_rangeStart);
    StoreInt(kExport, "end", m_rangeEnd);
    bool const box = m_launchPlayerBox && m_launchPlayerBox->isChecked();
    StoreInt(kExport, "launchPlayer", box ? 1 : 0);
    m_launchPlayer = box && m_launchable;
    // The page goes only with the export it was chosen for.
    m_exportHTML = m_exportHTML && m_htmlCapable && text == m_htmlFormat;
    StoreInt(kExport, "exportHTML", m_exportHTML ? 1 : 0);
    PR_Preferences::StoreUserPref(Key(kExport), Key("exportHTMLFormat"), UT_String(text));
    StoreInt(kExport, "exportITunes", m_exportITunes ? 1 : 0);
    UI_DialogController::Accept();
}
