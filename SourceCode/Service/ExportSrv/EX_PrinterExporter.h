#pragma once
// Prints the frames of a scene: the embedded movie exporter renders every frame into a numbered PNG file of a
// private temporary folder, and the images are then laid out on the printer's pages, one per page, in a grid
// of rows and columns or as a flip book of eight numbered images a page, each optionally framed, in the
// number of copies asked. The printer dialog sets up the printer, the layout and the copies; the export
// driver prepares and runs it.

#include "EX_ExporterBase.h"
#include "EX_QuickTimeExporter.h"
#include "EX_WorkFolder.h"

#include "AS_SceneExportIterator.h"
#include "PL_FileSpec.h"
#include "UT_Size.h"

#include <QPageLayout>
#include <QRectF>

class QPrinter;

class EX_PrinterExporter : public EX_ExporterBase
{
public:
    enum Layout : int
    {
        OneImagePerPage = 0,
        Grid = 1,
        FlipBook = 2
    };
    // Bits.
    enum Decoration : int
    {
        NoDecoration = 0,
        SceneBorder = 1
    };

    EX_PrinterExporter();
    EX_PrinterExporter(EX_PrinterExporter const&) = delete;
    EX_PrinterExporter& operator=(EX_PrinterExporter const&) = delete;
    ~EX_PrinterExporter() override;

    void GetFormatsInfo(std::vector<FormatInfo>& formats) const override;
    int GetSpportedPostExportOperations() const override { return 0; }
    // Only the iterator, the view and the settings are used.
    bool PrepareExport(unsigned long format, PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                       VL_DrawingView* view, Settings settings, UT_Dialog* dialog, int postExportOperations,
                       VideoType videoType) override;
    bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                  VideoType videoType) override;
    using EX_ExporterBase::DoExport;

    void InitLayout(Layout layout, int rows, int columns, Decoration decoration, bool toFile,
                    QRectF paperRect, QRectF pageRect, QPageLayout::Orientation orientation);
    void SetCopies(int copies, bool collate);
    // The printer the dialog sets up directly.
    QPrinter* GetPrinter() const { return m_printer; }
    // Copies the set-up of the exporter's printer into target, the number of copies last.
    void GetExportPrinter(QPrinter& target) const;
    bool PrintFile(UT_Progress* progress);
    // Fits an image into a cell: target arrives of the cell's size, centred where the image goes.
    static void AdjustCellRect(QRectF& target, QRectF const& cell, QRectF const& image, float inset);
    // The size the frames are rendered at for paper of that height in device pixels.
    static UT_Size FrameSize(float paperHeight, int cameraWidth, int cameraHeight, Layout layout, int rows,
                             int columns);
    // A PostScript file as the job's target: the printer then writes the private PDF file it was given
    // (PostScriptWorkFile) and the pages are converted into this file once printed. An empty path prints
    // as the printer is set.
    void SetPostScriptFile(QString const& path) { m_postScriptFile = path; }
    QString const& GetPostScriptFile() const { return m_postScriptFile; }
    // The private PDF file a PostScript job is printed into first (its folder is made when missing).
    QString PostScriptWorkFile() const;
    // The folder the frames are rendered into.
    PL_FileSpec const& GetTemporaryFolder() const { return m_tempFolder; }

    Layout GetLayout() const { return m_layout; }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    bool GetCollate() const { return m_collate; }
    int GetCopies() const { return m_copies; }
    Decoration GetDecoration() const { return m_decoration; }
    bool GetToFile() const { return m_toFile; }
    QRectF GetPageRect() const { return m_pageRect; }
    QPageLayout::Orientation GetOrientation() const { return m_orientation; }

private:
    // The frames' folder in the working folder this exporter claims (see EX_WorkFolder).
    void ClaimWorkFolder() const;
    void ResetTemporaryFolder() const;
    void DeleteTemporaryFolder() const;

    EX_QuickTimeExporter m_movieExporter;
    QPrinter* m_printer;
    EX_WorkFolder m_workFolder{QStringLiteral("TempPrintingWorkingFolder")};
    mutable PL_FileSpec m_tempFolder;
    AS_SceneExportIterator m_iterator;
    Layout m_layout = OneImagePerPage;
    int m_rows = 1;
    int m_columns = 1;
    bool m_collate = false;
    int m_copies = 1;
    Decoration m_decoration = NoDecoration;
    bool m_toFile = false;
    QRectF m_paperRect;
    QRectF m_pageRect;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QString m_postScriptFile;
};
