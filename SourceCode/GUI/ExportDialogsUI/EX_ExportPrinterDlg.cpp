#include "EX_ExportPrinterDlg.h"

#include "EX_ExportDialogInterface.h"
#include "ExportDialogsTr.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ComicPageExporter.h"
#include "EX_PrinterExporter.h"
#include "ExportDialogsUILogging.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "SPO_SettingsMgr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_PageFormat.h"
#include "WUI_DocumentInterface.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

char const* const EX_ExportPrinterDlg::kSection = "ExportToPrinter";

namespace
{
int LoadInt(char const* key, int defaultValue)
{
    return PR_Preferences::LoadUserPref(UT_String(EX_ExportPrinterDlg::kSection), UT_String(key),
                                        defaultValue);
}

void StoreInt(char const* key, int value)
{
    PR_Preferences::StoreUserPref(UT_String(EX_ExportPrinterDlg::kSection), UT_String(key), value);
}

QString LoadText(char const* key, QString const& defaultValue)
{
    return PR_Preferences::LoadUserPref(UT_String(EX_ExportPrinterDlg::kSection), UT_String(key),
                                        UT_String(defaultValue))
        .ToQString();
}

void StoreText(char const* key, QString const& value)
{
    PR_Preferences::StoreUserPref(UT_String(EX_ExportPrinterDlg::kSection), UT_String(key), UT_String(value));
}

int Number(QLineEdit const* field)
{
    bool ok = false;
    int const value = field ? field->text().trimmed().toInt(&ok) : 0;
    return ok ? value : 0;
}

bool Checked(QAbstractButton const* button)
{
    return button && button->isChecked();
}

void Enable(QWidget* widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

void Check(QAbstractButton* button, bool checked = true)
{
    if (button)
        button->setChecked(checked);
}
} // namespace

EX_ExportPrinterDlg::EX_ExportPrinterDlg(CAnimationSetObj* project, ExporterList const& exporters,
                                         QWidget* parent, SPO_SettingsMgr* playback)
    : UI_DialogController(parent, "EX_ExportPrinterDlg"), m_project(project), m_playback(playback),
      m_printerExporter(new EX_PrinterExporter), m_printerReference(m_printerExporter), m_exporters(exporters)
{
    LoadDialog("forms/ExportPrinterDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    QAbstractButton* all = nullptr;
    QAbstractButton* frameRange = nullptr;
    QAbstractButton* selection = nullptr;
    QAbstractButton* freeRange = nullptr;
    QAbstractButton* types[4] = {};
    QAbstractButton* layouts[4] = {};
    if (dialog)
    {
        auto find = [dialog]<class W>(W*& widget, char const* name)
        { widget = dialog->findChild<W*>(QLatin1String(name)); };
        find(m_printerList, "printerList");
        find(m_printToFile, "printToFile");
        find(m_filename, "filename");
        find(m_browse, "browse");
        find(m_asPdf, "asPdf");
        find(m_pageProps, "pageProps");
        find(m_copiesGroup, "copies");
        find(m_numCopies, "numCopies");
        find(m_collate, "collate");
        find(m_collateImage, "_collateImage");
        find(m_rangeBox, "exportRange");
        find(m_typeBox, "exportType");
        find(m_layoutBox, "layout");
        find(m_decorationBox, "decoration");
        if (m_rangeBox)
        {
            find(m_from, "from");
            find(m_to, "to");
            find(all, "all");
            find(frameRange, "frameRange");
            find(selection, "selection");
            find(freeRange, "freeRange");
            find(m_individDrawingsOnly, "individDrawingsOnly");
            find(m_keyFramesOnly, "keyFramesOnly");
        }
        if (m_typeBox)
        {
            find(types[0], "fullMovie");
            find(types[1], "spCurrentScene");
            find(types[2], "dmCurrentScene");
            find(types[3], "dmCurrentLevel");
        }
        if (m_layoutBox)
        {
            find(layouts[0], "singlePage");
            find(layouts[1], "multiDrawings");
            find(layouts[2], "flipbook");
            find(layouts[3], "booklet");
            m_multiDrawings = layouts[1];
            m_booklet = layouts[3];
            if (m_multiDrawings)
            {
                find(m_rows, "layoutRowNum");
                find(m_columns, "layoutColNum");
            }
        }
        if (m_decorationBox)
            find(m_sceneBorder, "isSceneBorder");
    }

    if (m_printerList)
    {
        QStringList printers;
        GetPrinterList(printers);
        m_printerList->addItems(printers);
        if (printers.isEmpty())
            Enable(m_pageProps, false);
        connect(m_printerList, &QComboBox::currentTextChanged, this, &EX_ExportPrinterDlg::ChangePrinter);
    }
    else
        Enable(m_pageProps, false);
    if (m_printToFile)
        connect(m_printToFile, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::printToFileChanged);
    if (m_browse)
        connect(m_browse, &QPushButton::clicked, this, &EX_ExportPrinterDlg::OnBrowse);
    if (m_asPdf)
        connect(m_asPdf, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::asPdfChanged);
    if (m_pageProps)
        connect(m_pageProps, &QPushButton::clicked, this, &EX_ExportPrinterDlg::SetUpPrinter);
    if (m_numCopies)
        connect(m_numCopies, &QSpinBox::valueChanged, this, &EX_ExportPrinterDlg::SetNumCopies);
    if (m_collate)
        connect(m_collate, &QCheckBox::stateChanged, this, &EX_ExportPrinterDlg::collateChanged);
    if (m_rangeBox)
    {
        m_rangeGroup = new QButtonGroup(this);
        int id = 0;
        for (QAbstractButton* button : {all, frameRange, selection, freeRange})
        {
            if (button)
                m_rangeGroup->addButton(button, id);
            ++id;
        }
        connect(m_rangeGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateExportInterface);
        if (m_from)
            connect(m_from, &QLineEdit::editingFinished, this, &EX_ExportPrinterDlg::rangeFromChanged);
        if (m_to)
            connect(m_to, &QLineEdit::editingFinished, this, &EX_ExportPrinterDlg::rangeToChanged);
        if (m_individDrawingsOnly)
            connect(m_individDrawingsOnly, &QCheckBox::stateChanged, this,
                    &EX_ExportPrinterDlg::individDrawingsChanged);
    }
    if (m_typeBox)
    {
        m_typeGroup = new QButtonGroup(this);
        for (int id = 0; id < 4; ++id)
            if (types[id])
                m_typeGroup->addButton(types[id], id);
        connect(m_typeGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateExportInterface);
    }
    if (m_layoutBox)
    {
        m_layoutGroup = new QButtonGroup(this);
        for (int id = 0; id < 4; ++id)
            if (layouts[id])
                m_layoutGroup->addButton(layouts[id], id);
        connect(m_layoutGroup, &QButtonGroup::idClicked, this, &EX_ExportPrinterDlg::UpdateLayoutInterface);
    }
    if (m_filename)
        m_filename->setReadOnly(true);
    // A booklet needs a comic-page exporter that prints booklets; without one the choice is not offered.
    if (m_booklet && !HasBookletExporter())
        m_booklet->setEnabled(false);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    LoadPreferences();
}

EX_ExportPrinterDlg::~EX_ExportPrinterDlg() = default;

void EX_ExportPrinterDlg::GetPrinterList(QStringList& printers)
{
    printers.append(QPrinterInfo::availablePrinterNames());
}

SPO_SettingsMgr* EX_ExportPrinterDlg::PlaybackSettings() const
{
    if (m_playback)
        return m_playback;
    MainApplication* const application = MainApplication::Instance();
    WUI_DocumentInterface* const document = application ? application->GetWorkingDoc() : nullptr;
    return document ? document->GetSPOSettingMgr() : nullptr;
}

int EX_ExportPrinterDlg::PlaybackStart() const
{
    SPO_SettingsMgr* const settings = PlaybackSettings();
    return settings ? settings->GetPlaybackStartFrame() : 0;
}

int EX_ExportPrinterDlg::PlaybackEnd() const
{
    SPO_SettingsMgr* const settings = PlaybackSettings();
    return settings ? settings->GetPlaybackEndFrame() : 0;
}

int EX_ExportPrinterDlg::SceneLastFrame() const
{
    CDopeSheetObj* const scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return 1;
    AS_CellIterator const cells(scene, scene->GetSPCompositionOrder());
    return cells.GetMaxVisibleRange() + 1;
}

void EX_ExportPrinterDlg::ShowRange()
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

void EX_ExportPrinterDlg::initRange()
{
    if (!m_rangeValidator)
        m_rangeValidator = new QIntValidator(this);
    m_rangeValidator->setRange(1, SceneLastFrame());
    if (m_from)
        m_from->setValidator(m_rangeValidator);
    if (m_to)
        m_to->setValidator(m_rangeValidator);
    m_rangeStart = PlaybackStart() + 1;
    m_rangeEnd = PlaybackEnd() + 1;
    ShowRange();
}

void EX_ExportPrinterDlg::validateRange()
{
    EX_ClampFrameRange(m_rangeStart, m_rangeEnd, SceneLastFrame());
    ShowRange();
}

void EX_ExportPrinterDlg::rangeFromChanged()
{
    m_rangeStart = Number(m_from);
    validateRange();
}

void EX_ExportPrinterDlg::rangeToChanged()
{
    m_rangeEnd = Number(m_to);
    validateRange();
}

void EX_ExportPrinterDlg::RecordPrinterRects()
{
    QPrinter* const printer = m_printerExporter->GetPrinter();
    m_pageRect = printer->pageRect(QPrinter::DevicePixel);
    m_paperRect = printer->paperRect(QPrinter::DevicePixel);
    m_orientation = int(printer->pageLayout().orientation());
}

void EX_ExportPrinterDlg::LoadPreferences()
{
    QPrinter* const printer = m_printerExporter->GetPrinter();
    m_savedOutputFormat = int(printer->outputFormat());
    if (m_printerList)
    {
        int const index = m_printerList->findText(LoadText("printerName", printer->printerName()));
        if (index >= 0)
            m_printerList->setCurrentIndex(index);
        ChangePrinter(m_printerList->currentText());
    }
    printer->setOutputFormat(QPrinter::NativeFormat);
    if (m_collate)
    {
        m_collate->setChecked(LoadInt("collateCopies", m_collate->isChecked()) != 0);
        collateChanged(m_collate->checkState());
    }
    if (m_numCopies)
    {
        m_numCopies->setValue(LoadInt("numberOfCopies", m_numCopies->value()));
        SetNumCopies(m_numCopies->value());
    }
    printer->setColorMode(QPrinter::ColorMode(LoadInt("colorMode", int(printer->colorMode()))));
    printer->setDuplex(QPrinter::DuplexMode(LoadInt("doubleSidePrinting", int(printer->duplex()))));
    int const toPage = LoadInt("printerToPage", printer->toPage());
    int const fromPage = LoadInt("printerFromPage", printer->fromPage());
    if (fromPage >= 0 && toPage >= 0 && (fromPage == 0 || fromPage <= toPage))
        printer->setFromTo(fromPage, toPage);
    printer->setPageOrientation(
        QPageLayout::Orientation(LoadInt("orientation", int(printer->pageLayout().orientation()))));
    printer->setPageOrder(QPrinter::PageOrder(LoadInt("printerPageOrder", int(printer->pageOrder()))));
    printer->setPaperSource(
        QPrinter::PaperSource(LoadInt("printerPaperSource", int(printer->paperSource()))));
    printer->setPrintRange(QPrinter::PrintRange(LoadInt("printerPrintRange", int(printer->printRange()))));
    int const resolution = LoadInt("printerResolution", printer->resolution());
    if (resolution > 0)
        printer->setResolution(resolution);
    if (m_printToFile)
    {
        m_printToFile->setChecked(LoadInt("printToFile", m_printToFile->isChecked()) != 0);
        printToFileChanged(m_printToFile->checkState());
    }
    if (m_printToFile || m_asPdf)
    {
        m_fileSpec.IFileSpec(UT_String(LoadText("UserPath", QString())));
        if (!m_fileSpec.IsValid())
        {
            m_fileSpec.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
            m_fileSpec.Add(UT_String("printOutput"));
        }
        SetUserPath();
        if (m_asPdf)
        {
            bool const pdf = LoadInt("asPdf", m_asPdf->isChecked()) != 0;
            // The kind follows the box even when the stored state equals the form's.
            if (m_asPdf->isChecked() == pdf)
                asPdfChanged(pdf ? Qt::Checked : Qt::Unchecked);
            m_asPdf->setChecked(pdf);
        }
    }
    RecordPrinterRects();
    if (m_typeGroup)
    {
        int type = LoadInt("type", 0);
        if (type == 0 && m_project && m_project->IsCurrDSaTemplate())
            type = 1;
        Check(m_typeGroup->button(type));
    }
    if (m_rangeGroup)
    {
        Check(m_rangeGroup->button(LoadInt("range", 0)));
        initRange();
        m_rangeStart = LoadInt("start", m_rangeStart);
        m_rangeEnd = LoadInt("end", m_rangeEnd);
        validateRange();
        m_individualDrawings = LoadInt("individDrawingsOnly",
                                       m_individDrawingsOnly ? m_individDrawingsOnly->isChecked() : 0) != 0;
        if (m_keyFramesOnly)
            m_keyFramesOnly->setChecked(LoadInt("keyFramesOnly", m_keyFramesOnly->isChecked()) != 0);
    }
    if (m_typeGroup)
        UpdateExportInterface();
    if (m_layoutGroup)
    {
        QAbstractButton* button = m_layoutGroup->button(LoadInt("layout", 0));
        if (!button || !button->isEnabled())
            button = m_layoutGroup->button(0);
        Check(button);
        m_layout = m_layoutGroup->checkedId();
        if (m_multiDrawings && m_rows && m_columns)
        {
            m_rows->setValue(LoadInt("layoutRowNum", m_rows->value()));
            m_columns->setValue(LoadInt("layoutColNum", m_columns->value()));
        }
        UpdateLayoutInterface();
    }
    if (m_sceneBorder)
        m_sceneBorder->setChecked(LoadInt("isSceneBorder", m_sceneBorder->isChecked()) != 0);
    if (QDialog* const dialog = GetDialog())
        dialog->resize(dialog->minimumSizeHint());
}

void EX_ExportPrinterDlg::SavePreferences()
{
    QPrinter* const printer = m_printerExporter->GetPrinter();
    if (m_printToFile)
        StoreInt("printToFile", m_printToFile->isChecked());
    StoreInt("asPdf", Checked(m_asPdf));
    StoreText("UserPath", m_fileSpec.GetFilePath().ToQString());

    int copies = 1;
    bool collate = false;
    if (m_numCopies)
    {
        copies = m_numCopies->value();
        collate = Checked(m_collate);
    }
    StoreInt("collateCopies", collate);
    StoreInt("numberOfCopies", copies);

    m_rangeKind = 0;
    m_rangeStart = m_rangeGroup ? m_rangeStart : 0;
    m_rangeEnd = m_rangeGroup ? m_rangeEnd : 0;
    if (!m_individDrawingsOnly)
        m_individualDrawings = false;
    if (m_rangeGroup)
    {
        m_rangeKind = m_rangeGroup->checkedId();
        m_rangeStart = Number(m_from);
        m_rangeEnd = Number(m_to);
        m_keyFrames = Checked(m_keyFramesOnly);
    }
    else
        m_keyFrames = false;
    StoreInt("range", m_rangeKind);
    StoreInt("start", m_rangeStart);
    StoreInt("end", m_rangeEnd);
    StoreInt("keyFramesOnly", m_keyFrames);
    StoreInt("individDrawingsOnly", m_individualDrawings);

    m_storedLayout = -1;
    int rows = 0, columns = 0;
    if (m_layoutGroup)
    {
        m_storedLayout = m_layoutGroup->checkedId();
        if (m_multiDrawings && m_rows && m_columns)
        {
            rows = m_rows->value();
            columns = m_columns->value();
        }
    }
    StoreInt("layout", m_storedLayout);
    StoreInt("layoutRowNum", rows);
    StoreInt("layoutColNum", columns);

    m_exportType = m_typeGroup ? std::max(0, m_typeGroup->checkedId()) : 0;
    StoreInt("type", m_exportType);
    StoreInt("isSceneBorder", Checked(m_sceneBorder));

    StoreText("printerName", printer->printerName());
    StoreInt("colorMode", int(printer->colorMode()));
    StoreInt("doubleSidePrinting", int(printer->duplex()));
    StoreInt("orientation", int(printer->pageLayout().orientation()));
    StoreInt("printerPageOrder", int(printer->pageOrder()));
    StoreInt("printerPageSize", int(printer->pageLayout().pageSize().id()));
    StoreInt("printerPaperSource", int(printer->paperSource()));
    StoreInt("printerPrintRange", int(printer->printRange()));
    StoreInt("printerResolution", printer->resolution());
    StoreInt("printerFromPage", printer->fromPage());
    StoreInt("printerToPage", printer->toPage());
}

void EX_ExportPrinterDlg::UpdateExportInterface()
{
    QAbstractButton* const all = m_rangeGroup ? m_rangeGroup->button(0) : nullptr;
    QAbstractButton* const frameRange = m_rangeGroup ? m_rangeGroup->button(1) : nullptr;
    QAbstractButton* const selection = m_rangeGroup ? m_rangeGroup->button(2) : nullptr;
    QAbstractButton* const freeRange = m_rangeGroup ? m_rangeGroup->button(3) : nullptr;
    int const type = m_typeGroup ? m_typeGroup->checkedId() : 0;
    if (type == 1)
    {
        SPO_SettingsMgr* const settings = PlaybackSettings();
        m_noSelection = !(settings && settings->IsPlaybackFreeRange());
        Enable(selection, false);
        Enable(freeRange, !m_noSelection);
        if (Checked(selection))
            Check(freeRange);
    }
    else if (type == 2 || type == 3)
    {
        AS_CellIterator const cells(AS_GlobalCellIteratorObservable);
        m_noSelection = cells.IsEmptySelection() || cells.IsOneCellSelection();
        Enable(selection, !m_noSelection);
        Enable(freeRange, false);
        if (type == 2 && Checked(freeRange))
            Check(selection);
    }
    else
    {
        Check(all);
        Enable(freeRange, false);
        Enable(selection, false);
    }
    if (m_noSelection && (Checked(selection) || Checked(freeRange)))
        Check(all);
    Enable(frameRange, type != 0);
    bool const ranged = Checked(frameRange);
    Enable(m_from, ranged);
    Enable(m_to, ranged);
    if (m_individDrawingsOnly)
    {
        bool const blocked = m_individDrawingsOnly->blockSignals(true);
        m_individDrawingsOnly->setEnabled(type == 3);
        m_individDrawingsOnly->setChecked(type == 3 && m_individualDrawings);
        m_individDrawingsOnly->blockSignals(blocked);
    }
}

int EX_ExportPrinterDlg::CheckedLayout() const
{
    return m_layoutGroup ? std::max(0, m_layoutGroup->checkedId()) : m_layout;
}

void EX_ExportPrinterDlg::UpdateLayoutInterface()
{
    if (m_booklet)
    {
        if (m_booklet->isChecked())
        {
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{m_printToFile, m_filename, m_browse, m_asPdf})
                Enable(widget, false);
            Enable(m_pageProps, true);
        }
        else
        {
            for (QWidget* widget :
                 std::initializer_list<QWidget*>{m_printToFile, m_filename, m_browse, m_pageProps})
                Enable(widget, true);
            if (Checked(m_printToFile))
                Enable(m_asPdf, true);
        }
    }
    if (m_multiDrawings)
    {
        Enable(m_rows, m_multiDrawings->isChecked());
        Enable(m_columns, m_multiDrawings->isChecked());
    }
}

void EX_ExportPrinterDlg::printToFileChanged(int state)
{
    bool const toFile = state == Qt::Checked;
    Enable(m_filename, toFile);
    Enable(m_browse, toFile);
    Enable(m_asPdf, toFile);
    Enable(m_copiesGroup, !toFile);
}

void EX_ExportPrinterDlg::asPdfChanged(int state)
{
    m_fileKind = state == Qt::Checked ? 1 : 2;
    filenameChanged();
}

void EX_ExportPrinterDlg::filenameChanged()
{
    m_fileSpec.SetExtension(UT_String(m_fileKind == 1 || !m_printToFile ? "pdf" : "ps"));
    SetUserPath();
}

void EX_ExportPrinterDlg::SetUserPath()
{
    if (m_filename)
    {
        // A file that is not there yet (nor its folder) has no display name: its path is shown then.
        QString const shown = m_fileSpec.GetDisplayFilePath(true).ToQString();
        m_filename->setText(shown.isEmpty() ? m_fileSpec.GetFilePath().ToQString() : shown);
    }
}

void EX_ExportPrinterDlg::OnBrowse()
{
    MainApplication* const application = MainApplication::Instance();
    QWidget* const mainWindow = application ? application->GetMainWindow() : nullptr;
    if (mainWindow)
        mainWindow->setEnabled(false);
    QString const answer =
        QFileDialog::getSaveFileName(nullptr, ExportDialogsTr::EX_ExportPrinterDlg::tr("Save As"),
                                     m_fileSpec.GetFilePath().ToQString(), QString());
    if (mainWindow)
        mainWindow->setEnabled(true);
    if (answer.isEmpty())
        return;
    m_fileSpec.IFileSpec(UT_String(answer));
    filenameChanged();
}

void EX_ExportPrinterDlg::collateChanged(int)
{
    bool const collating = Checked(m_collate);
    m_printerExporter->GetPrinter()->setCollateCopies(collating);
    if (m_collateImage)
    {
        UT_String const path = RM_CoreResource::RM_GetResourcePath(
            UT_String(collating ? "icons/collate_on.png" : "icons/collate_off.png"));
        m_collateImage->setPixmap(QPixmap(path.ToQString()));
    }
}

void EX_ExportPrinterDlg::SetNumCopies(int copies)
{
    m_printerExporter->GetPrinter()->setCopyCount(copies);
    Enable(m_collate, copies > 1);
}

void EX_ExportPrinterDlg::ChangePrinter(QString const& name)
{
    m_printerExporter->GetPrinter()->setPrinterName(name);
    RecordPrinterRects();
}

void EX_ExportPrinterDlg::SetUpPrinter()
{
    QPrinter* const printer = m_printerExporter->GetPrinter();
    auto trace = [printer](char const* when)
    {
        QRect const page = printer->pageRect(QPrinter::DevicePixel).toRect();
        QRect const paper = printer->paperRect(QPrinter::DevicePixel).toRect();
        qCDebug(lcExportDialogsUI) << when << page.right() - page.left() + 1
                                   << ", page height: " << page.bottom() - page.top() + 1
                                   << "; paper Width: " << paper.right() - paper.left() + 1
                                   << ", paper height: " << paper.bottom() - paper.top() + 1;
    };
    trace("before page setup dlg: page Width: ");
    QPrinter::OutputFormat const saved = printer->outputFormat();
    printer->setOutputFormat(QPrinter::NativeFormat);
    QPageSetupDialog setup(printer, GetDialog());
    if (setup.exec() == QDialog::Accepted)
    {
        RecordPrinterRects();
        trace("after page setup dlg: page Width: ");
    }
    printer->setOutputFormat(saved);
}

void EX_ExportPrinterDlg::individDrawingsChanged(int)
{
    m_individualDrawings = Checked(m_individDrawingsOnly);
}

bool EX_ExportPrinterDlg::HasBookletExporter() const
{
    for (UT_SharedPtr<EX_ExporterBase> const& exporter : m_exporters)
    {
        if (!dynamic_cast<EX_ComicPageExporter*>(exporter.get()))
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        exporter->GetFormatsInfo(formats);
        for (EX_ExporterBase::FormatInfo const& format : formats)
            if (format.formatId == EX_ExporterBase::ComicBookletLandscapeFormat ||
                format.formatId == EX_ExporterBase::ComicBookletPortraitFormat)
                return true;
    }
    return false;
}

bool EX_ExportPrinterDlg::SetComicStripExporter(std::uint32_t id)
{
    m_comicExporter = UT_SharedPtr<EX_ExporterBase>();
    for (UT_SharedPtr<EX_ExporterBase> const& exporter : m_exporters)
    {
        if (!dynamic_cast<EX_ComicPageExporter*>(exporter.get()))
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        exporter->GetFormatsInfo(formats);
        for (EX_ExporterBase::FormatInfo const& format : formats)
            if (format.formatId == id)
            {
                m_comicExporter = exporter;
                m_comicFormat = id;
            }
    }
    auto* const comic = dynamic_cast<EX_ComicPageExporter*>(m_comicExporter.get());
    if (!comic)
        return false;
    QPrinter* const printer = m_printerExporter->GetPrinter();
    printer->setPageOrientation(QPageLayout::Orientation(m_orientation));
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    UT_PageFormat const format(
        UT_PageFormat::eFormat(preferences ? preferences->m_pageFormat : int(UT_PageFormat::eLetter)),
        UT_PageFormat::ePortrait);
    printer->setPageSize(QPageSize(format.getQTformat()));
    printer->setFullPage(true);
    printer->setCopyCount(1);
    comic->SetExportPrinter(printer);
    return true;
}

void EX_ExportPrinterDlg::Accept()
{
    QPrinter* const printer = m_printerExporter->GetPrinter();
    printer->setOutputFileName(QString());
    m_printerExporter->SetPostScriptFile(QString());
    if (m_layoutGroup)
        m_layout = CheckedLayout();
    bool const toFile = Checked(m_printToFile) || Checked(m_asPdf);
    if (toFile && m_layout != 3)
    {
        if (UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::PrintFullPage))
            printer->setFullPage(true);
        PL_FileSpec parent(m_fileSpec);
        parent.Up();
        QString const parentPath = QDir::cleanPath(parent.GetFilePath().ToQString());
        PL_FileSpec const cleanParent{UT_String(parentPath)};
        if (!m_fileSpec.IsValid() || m_fileSpec.IsFolder() || !cleanParent.IsFolder() ||
            !QFileInfo(parentPath).isDir())
        {
            UT_MessageBox(
                UT_MessageHandler::eWarning, UT_String(),
                UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("Invalid File Name parameter.\n[E1100]")));
            return;
        }
        QString const path = m_fileSpec.GetFilePath().ToQString();
        bool const postScript = m_fileKind == 2 || (m_printToFile && !Checked(m_asPdf));
        if (postScript)
        {
            // Qt prints PDF only: a PostScript job goes to a private PDF file first.
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(m_printerExporter->PostScriptWorkFile());
            m_printerExporter->SetPostScriptFile(path);
        }
        else
        {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
        }
        if (m_fileSpec.TestAccess(false) == 0)
        {
            UT_String const name = m_fileSpec.GetName(true);
            if (UT_MessageBox(UT_MessageHandler::eInfo,
                              UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("Save As")),
                              UT_FormatMessage(ExportDialogsTr::EX_ExportPrinterDlg::tr(
                                                   "%1$S already exists.  Do you want to replace it?"),
                                               name),
                              UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("Yes")),
                              UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("No"))) != 1)
                return;
            if (m_fileSpec.Delete() != 0)
            {
                UT_MessageBox(UT_MessageHandler::eWarning,
                              UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("Save As")),
                              UT_FormatMessage(ExportDialogsTr::EX_ExportPrinterDlg::tr(
                                                   "Cannot replace %1$S. The file is read-only or opened in "
                                                   "another application.\n[E1101]"),
                                               name),
                              UT_String(ExportDialogsTr::EX_ExportPrinterDlg::tr("Ok")));
                return;
            }
        }
    }
    else if (!toFile)
        printer->setOutputFormat(QPrinter::NativeFormat);
    m_layout = CheckedLayout();
    int const rows = m_multiDrawings && m_rows ? m_rows->value() : 0;
    int const columns = m_multiDrawings && m_columns ? m_columns->value() : 0;
    bool const decoration = m_decorationBox && Checked(m_sceneBorder);
    if (toFile)
        printer->setColorMode(QPrinter::Color);
    int copies = 1;
    bool collate = false;
    bool const groupEnabled = m_copiesGroup && m_copiesGroup->isEnabled();
    bool const boxEnabled = m_numCopies && m_numCopies->isEnabled() && (!m_copiesGroup || groupEnabled);
    if (m_numCopies && (groupEnabled || boxEnabled))
    {
        copies = m_numCopies->value();
        collate = Checked(m_collate);
    }
    if (m_layout == 3)
    {
        m_bookletExport = true;
        PR_Preferences const* preferences = PR_Preferences::GetInstance();
        if (!preferences || preferences->m_pageOrientation == 0)
        {
            m_orientation = int(QPageLayout::Landscape);
            SetComicStripExporter(EX_ExporterBase::ComicBookletLandscapeFormat);
            m_comicFormat = EX_ExporterBase::ComicBookletLandscapeFormat;
        }
        else
        {
            m_orientation = int(QPageLayout::Portrait);
            SetComicStripExporter(EX_ExporterBase::ComicBookletPortraitFormat);
            m_comicFormat = EX_ExporterBase::ComicBookletPortraitFormat;
        }
    }
    else
    {
        m_bookletExport = false;
        m_printerExporter->InitLayout(
            EX_PrinterExporter::Layout(m_layout), rows, columns,
            decoration ? EX_PrinterExporter::SceneBorder : EX_PrinterExporter::NoDecoration, toFile,
            m_paperRect, m_pageRect, QPageLayout::Orientation(m_orientation));
    }
    m_printerExporter->SetCopies(copies, collate);
    SavePreferences();
    UI_DialogController::Accept();
}

UT_SharedPtr<EX_ExporterBase> EX_ExportPrinterDlg::GetExporter() const
{
    if (m_bookletExport)
        return m_comicExporter;
    return m_printerReference;
}

void EX_ExportPrinterDlg::GetIterator(AS_SceneExportIterator& iterator) const
{
    if (m_rangeGroup)
    {
        int const kind = (m_keyFrames ? 1 : 0) + (m_individualDrawings && m_exportType == 3 ? 2 : 0);
        int first = -1, last = -1;
        if (m_rangeKind == 1)
        {
            first = m_rangeStart;
            last = m_rangeEnd;
        }
        else if (m_rangeKind == 2 || m_rangeKind == 3)
        {
            if (m_exportType == 1)
            {
                first = PlaybackStart() + 1;
                last = PlaybackEnd() + 1;
            }
            else
            {
                first = 0;
                last = -1;
            }
        }
        switch (m_exportType)
        {
        case 1:
            iterator.InitIterator(m_project, true, kind, first, last);
            break;
        case 2:
            iterator.InitIterator(m_project, false, kind, first, last);
            break;
        case 3:
            iterator.InitIterator(m_project, kind, true, first, last);
            break;
        default:
            iterator.InitIterator(m_project, kind);
            break;
        }
        return;
    }
    if (m_exportType != 0)
    {
        AS_CellIterator const cells(AS_GlobalCellIteratorObservable);
        int const frame = cells.GetCurrentFrame() + 1;
        iterator.InitIterator(m_project, true, 0, frame, frame);
        return;
    }
    iterator.InitIterator(m_project, 0);
}
