#include "EX_ComicPageExporter.h"

EX_ComicsExporter::~EX_ComicsExporter() = default;

EX_ComicPageExporter::~EX_ComicPageExporter() = default;

void EX_ComicPageExporter::SetExportPrinter(QPrinter* source)
{
    if (!source)
        return;
    m_printer.setPageSize(source->pageLayout().pageSize());
    m_printer.setFullPage(source->fullPage());
    m_printer.setCopyCount(source->copyCount());
    m_printer.setPrinterName(source->printerName());
    m_printer.setOutputFormat(source->outputFormat());
    m_printer.setOutputFileName(source->outputFileName());
    m_printer.setColorMode(source->colorMode());
    m_printer.setDuplex(source->duplex());
    m_printer.setPageOrientation(source->pageLayout().orientation());
    m_printer.setPageOrder(source->pageOrder());
    m_printer.setPageSize(source->pageLayout().pageSize());
    m_printer.setPaperSource(source->paperSource());
    m_printer.setPrintRange(source->printRange());
    m_printer.setResolution(source->resolution());
    m_printer.setFromTo(source->fromPage(), source->toPage());
}
