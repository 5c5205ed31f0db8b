#pragma once
// The export commands beside the general export: the PDF of the drawing in the current cell, the snapshot of
// the current frame, printing with the print dialog, the JPEG export of comic pages and printing the
// current page on the default printer. Each is a static operation of a command slot; each builds its
// exporter, dialog and progress window on entry and destroys them before it returns.

#include "EX_ExporterBase.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <vector>

class CAnimationSetObj;
class PL_FileSpec;
class QWidget;
class VL_DrawingView;

class EX_ExportPrint
{
public:
    using ExporterList = std::vector<UT_SharedPtr<EX_ExporterBase>>;

    EX_ExportPrint() = delete;

    // Binds the PDF-writing library "vezuzida" of the private library folder; a failure is printed.
    static bool openFrameWork();
    static void DoPdfExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                            bool& launchPlayer, UT_String& report, QWidget* parent);
    static void DoSnapshotExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                                 UT_String& report, QWidget* parent);
    static void DoPrinterExport(CAnimationSetObj* project, VL_DrawingView* view, UT_String& report,
                                QWidget* parent);
    // Asks for the JPEG file; the comic-page exporter to use, or none (then nothing is asked).
    static UT_SharedPtr<EX_ExporterBase> DoExportToJpg(ExporterList const& exporters, PL_FileSpec& file,
                                                       QWidget* parent);
    static void DoJpgExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                            QWidget* parent);
    static void DoDefaultPrinterExport(CAnimationSetObj* project, VL_DrawingView* view, UT_String& report,
                                       QWidget* parent);

    // The program's exporter list (the export driver's application), empty without one.
    static void GetExporterList(ExporterList& list);
    // Tests replace the save dialog: it answers the chosen path, or an empty text for cancel.
    using SaveDialog = QString (*)(QWidget* parent, QString const& caption, QString const& start,
                                   QString const& filter);
    static void SetSaveDialog(SaveDialog dialog);
};

// The last comic-page exporter of the list that has the format, with that format's record; whether
// `exporter` holds one afterwards (it is not emptied first).
bool FindComicStripExporter(std::vector<UT_SharedPtr<EX_ExporterBase>> const& exporters,
                            unsigned long const& format, UT_SharedPtr<EX_ExporterBase>& exporter,
                            EX_ExporterBase::FormatInfo& info);
