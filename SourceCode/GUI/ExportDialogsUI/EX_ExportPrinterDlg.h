#pragma once
// The print dialog: the printer, copies and collation, page set-up, printing into a PDF or PostScript file,
// what to print (export type, frame range, key frames, individual drawings), the page layout (one drawing a
// page, several in rows and columns, flip book, booklet) and the scene border. It configures the printer
// exporter it creates and, for a booklet, picks the comic-page exporter among those it is given. Every choice
// is remembered in the preferences section "ExportToPrinter".

#include "EX_ExporterBase.h"
#include "PL_FileSpec.h"
#include "UI_DialogController.h"
#include "UT_SharedPtr.h"

#include <QRectF>
#include <QStringList>

#include <vector>

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_PrinterExporter;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIntValidator;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SPO_SettingsMgr;

class EX_ExportPrinterDlg : public UI_DialogController
{
    Q_OBJECT
public:
    using ExporterList = std::vector<UT_SharedPtr<EX_ExporterBase>>;

    EX_ExportPrinterDlg(CAnimationSetObj* project, ExporterList const& exporters, QWidget* parent,
                        SPO_SettingsMgr* playback = nullptr);
    ~EX_ExportPrinterDlg() override;

    void GetIterator(AS_SceneExportIterator& iterator) const;
    // The comic-page exporter for a booklet (empty when none was found), else the printer exporter.
    UT_SharedPtr<EX_ExporterBase> GetExporter() const;
    PL_FileSpec GetFileSpec() const { return m_fileSpec; }
    bool IsBookletExport() const { return m_bookletExport; }
    std::uint32_t GetComicStripExportFormatInfo() const { return m_comicFormat; }
    EX_PrinterExporter* GetPrinterExporter() const { return m_printerExporter; }

    // The printers of the local print server (CUPS), in its order.
    static void GetPrinterList(QStringList& printers);
    void LoadPreferences();
    void SavePreferences();
    static char const* const kSection;

protected slots:
    void Accept() override;
    void ChangePrinter(QString const& name);
    void SetNumCopies(int copies);
    void printToFileChanged(int state);
    void asPdfChanged(int state);
    void SetUpPrinter();
    void UpdateExportInterface();
    void UpdateLayoutInterface();
    void rangeFromChanged();
    void rangeToChanged();
    void filenameChanged();
    void OnBrowse();
    void collateChanged(int state);
    void individDrawingsChanged(int state);

private:
    void initRange();
    void validateRange();
    void ShowRange();
    int SceneLastFrame() const;
    int PlaybackStart() const;
    int PlaybackEnd() const;
    SPO_SettingsMgr* PlaybackSettings() const;
    void SetUserPath();
    void RecordPrinterRects();
    bool SetComicStripExporter(std::uint32_t id);
    // Whether an exporter of the list prints booklets (formats 1029 or 1031).
    bool HasBookletExporter() const;
    int CheckedLayout() const;

    CAnimationSetObj* m_project;
    SPO_SettingsMgr* m_playback;
    EX_PrinterExporter* m_printerExporter;
    UT_SharedPtr<EX_ExporterBase> m_printerReference;
    ExporterList m_exporters;
    UT_SharedPtr<EX_ExporterBase> m_comicExporter;
    std::uint32_t m_comicFormat = 0;
    bool m_bookletExport = false;
    int m_layout = 0;
    int m_rangeStart = 1;
    int m_rangeEnd = 1;
    int m_exportType = 0;
    int m_rangeKind = 0;
    bool m_noSelection = true;
    int m_storedLayout = -1;
    bool m_individualDrawings = false;
    bool m_keyFrames = false;
    PL_FileSpec m_fileSpec;
    int m_fileKind = 0; // 0 not chosen, 1 PDF, 2 PostScript
    int m_savedOutputFormat = 0;
    QRectF m_pageRect;
    QRectF m_paperRect;
    int m_orientation = 0;

    QComboBox* m_printerList = nullptr;
    QCheckBox* m_printToFile = nullptr;
    QLineEdit* m_filename = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_asPdf = nullptr;
    QPushButton* m_pageProps = nullptr;
    QGroupBox* m_copiesGroup = nullptr;
    QSpinBox* m_numCopies = nullptr;
    QCheckBox* m_collate = nullptr;
    QLabel* m_collateImage = nullptr;
    QGroupBox* m_rangeBox = nullptr;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    QCheckBox* m_individDrawingsOnly = nullptr;
    QCheckBox* m_keyFramesOnly = nullptr;
    QGroupBox* m_typeBox = nullptr;
    QGroupBox* m_layoutBox = nullptr;
    QAbstractButton* m_multiDrawings = nullptr;
    QAbstractButton* m_booklet = nullptr;
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_columns = nullptr;
    QGroupBox* m_decorationBox = nullptr;
    QAbstractButton* m_sceneBorder = nullptr;
    QButtonGroup* m_rangeGroup = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QButtonGroup* m_layoutGroup = nullptr;
    QIntValidator* m_rangeValidator = nullptr;
};
