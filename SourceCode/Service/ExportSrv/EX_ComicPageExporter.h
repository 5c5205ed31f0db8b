#pragma once
// The exporters of comic pages: booklets, pages as JPEG files and printing of the current page. The program
// ships none; the export commands look for one in the exporter list by format (516 pages as JPEG files, 1028
// the current page on the default printer, 1029 and 1031 booklets) and end as the user expects without one.
// A comic-page exporter prints booklets on the printer the printer dialog hands over.

#include "EX_ExporterBase.h"

#include <QPrinter>

class EX_ComicsExporter : public EX_ExporterBase
{
public:
    ~EX_ComicsExporter() override;
};

class EX_ComicPageExporter : public EX_ComicsExporter
{
public:
    ~EX_ComicPageExporter() override;
    // Copies the printer's set-up into the exporter's own printer.
    void SetExportPrinter(QPrinter* source);
    QPrinter& GetPrinter() { return m_printer; }

private:
    QPrinter m_printer;
};
