#include "EX_PrinterExporter.h"

#include "CAnimationSetObj.h"
#include "ExportSrvLogging.h"
#include "ExportSrvTr.h"
#include "QT_Exception.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>

#include <algorithm>
#include <exception>
#include <vector>

namespace
{
// A rectangle of the size of r centred on (cx, cy).
QRectF CentredOn(QRectF const& r, double cx, double cy)
{
    QRectF target(0, 0, r.width(), r.height());
    target.moveCenter(QPointF(cx, cy));
    return target;
}

// The folder's pictures in name order: the frame files are numbered with leading zeros, so the pages follow
// the frames. Only PNG files count, so that nothing else in the folder can add a blank page at the end.
std::vector<PL_FileSpec> FolderEntries(PL_FileSpec const& folder)
{
    std::vector<PL_FileSpec> entries;
    for (PL_FileSpec_iterator it = folder.begin(); it != folder.end(); ++it)
        if (it->HasExtension(UT_String("png")))
            entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](PL_FileSpec const& a, PL_FileSpec const& b)
              { return a.GetName(true).ToQString() < b.GetName(true).ToQString(); });
    return entries;
}
} // namespace

EX_PrinterExporter::EX_PrinterExporter() : m_printer(new QPrinter(QPrinter::HighResolution))
{
    UT_String const root = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder);
    if (!root.empty())
        m_tempFolder = PL_FileSpec(root + UT_String("TempPrintingWorkingFolder/printOutput"));
}

EX_PrinterExporter::~EX_PrinterExporter()
{
    delete m_printer;
}

void EX_PrinterExporter::ClaimWorkFolder() const
{
    QString const folder = m_workFolder.Path();
    if (!folder.isEmpty())
        m_tempFolder = PL_FileSpec(UT_String(folder + QStringLiteral("/printOutput")));
}

void EX_PrinterExporter::GetFormatsInfo(std::vector<FormatInfo>& formats) const
{
    FormatInfo info;
    info.formatId = PrinterFormat;
    info.displayName = UT_String(ExportSrvTr::EX_PrinterExporter::tr("Print..."));
    formats.push_back(info);
}

void EX_PrinterExporter::InitLayout(Layout layout, int rows, int columns, Decoration decoration, bool toFile,
                                    QRectF paperRect, QRectF pageRect, QPageLayout::Orientation orientation)
{
    m_layout = layout;
    m_rows = rows;
    m_columns = columns;
    m_decoration = decoration;
    m_toFile = toFile;
    m_paperRect = paperRect;
    m_pageRect = pageRect;
    m_orientation = orientation;
}

void EX_PrinterExporter::SetCopies(int copies, bool collate)
{
    m_copies = copies;
    m_collate = collate;
}

void EX_PrinterExporter::GetExportPrinter(QPrinter& target) const
{
    QPrinter const& p = *m_printer;
    if (p.outputFormat() == QPrinter::NativeFormat)
        target.setPrinterName(p.printerName());
    target.setCollateCopies(p.collateCopies());
    target.setOutputFormat(p.outputFormat());
    target.setOutputFileName(p.outputFileName());
    target.setColorMode(p.colorMode());
    target.setDuplex(p.duplex());
    target.setPageOrientation(p.pageLayout().orientation());
    target.setPageOrder(p.pageOrder());
    target.setPageSize(p.pageLayout().pageSize());
    target.setPaperSource(p.paperSource());
    target.setPrintRange(p.printRange());
    target.setResolution(p.resolution());
    target.setFromTo(p.fromPage(), p.toPage());
    target.setFullPage(p.fullPage());
    target.setCopyCount(m_copies);
}

UT_Size EX_PrinterExporter::FrameSize(float paperHeight, int cameraWidth, int cameraHeight, Layout layout,
                                      int rows, int columns)
{
    if (cameraWidth <= 0 || cameraHeight <= 0)
        return UT_Size();
    float scale = paperHeight / float(cameraWidth);
    if (layout == OneImagePerPage)
        scale /= 3.0f;
    else if (layout == Grid)
        scale /= float(std::max(1, rows * columns));
    else
        scale *= 0.125f;
    int width = int(float(cameraWidth) * scale);
    int height = int(float(cameraHeight) * scale);
    if ((width > 4000 || height > 4000) && width > 0)
    {
        float const ratio = float(height) / float(width);
        if (height < width)
        {
            width = 4000;
            height = int(ratio * 4000.0f);
        }
        else
        {
            height = 4000;
            width = int(4000.0f / ratio);
        }
    }
    return UT_Size(width, height);
}

QString EX_PrinterExporter::PostScriptWorkFile() const
{
    ClaimWorkFolder();
    if (!m_tempFolder.IsValid())
        return QString();
    PL_FileSpec parent(m_tempFolder);
    parent.Up();
    PL_FileSpec::CreatePrivateFolder(parent);
    return parent.GetFilePath().ToQString() + QStringLiteral("/postscript.pdf");
}

void EX_PrinterExporter::DeleteTemporaryFolder() const
{
    if (m_tempFolder.IsValid())
        QDir(m_tempFolder.GetFilePath().ToQString()).removeRecursively();
}

void EX_PrinterExporter::ResetTemporaryFolder() const
{
    ClaimWorkFolder();
    if (!m_tempFolder.IsValid())
        return;
    DeleteTemporaryFolder();
    // Both levels private to the user: the frames of the scene are the user's work.
    PL_FileSpec parent(m_tempFolder);
    parent.Up();
    PL_FileSpec::CreatePrivateFolder(parent);
    PL_FileSpec::CreatePrivateFolder(m_tempFolder);
}

bool EX_PrinterExporter::PrepareExport(unsigned long, PL_FileSpec const&,
                                       AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                                       Settings settings, UT_Dialog*, int, VideoType)
{
    m_iterator = iterator;
    ResetTemporaryFolder();
    // The component numbers the images after the name's stem, which it finds at the last dot: the name gets
    // its extension so that a dot in a folder above can never be taken for it.
    PL_FileSpec output(m_tempFolder);
    output.Add(UT_String("output.png"));
    qCDebug(lcExportSrv) << "file passed to exporter: " << QString::fromStdString(output.GetUTF8Path());

    CAnimationSetObj const* project = iterator.GetAnimationSet();
    int const cameraWidth = project ? project->GetCameraWidth() : 0;
    int const cameraHeight = project ? project->GetCameraHeight() : 0;
    QRect const paper = m_printer->paperRect(QPrinter::DevicePixel).toRect();
    float const paperHeight = float(paper.bottom() - paper.top() + 1);
    UT_Size const size = FrameSize(paperHeight, cameraWidth, cameraHeight, m_layout, m_rows, m_columns);
    return m_movieExporter.PrepareExport(EX_FourCC("grex"), output, iterator, view, settings, 0,
                                         OrdinaryVideo, size);
}

bool EX_PrinterExporter::DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                                  VideoType videoType)
{
    try
    {
        if (!m_movieExporter.DoExport(progress, report, postExportOperations, videoType))
            return false;
        bool const printed = PrintFile(progress);
        DeleteTemporaryFolder();
        return printed;
    }
    catch (QT_Exception const&)
    {
        UT_MessageBox(UT_MessageHandler::eWarning, UT_String(),
                      UT_String(ExportSrvTr::EX_PrinterExporter::tr(
                          "Adobe Flash playback must be enabled in the QuickTime preferences for the "
                          "preview to work. Please refer to the readme file for more "
                          "information.\n[E1234]")));
        return false;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

void EX_PrinterExporter::AdjustCellRect(QRectF& target, QRectF const& cell, QRectF const& image, float inset)
{
    QPointF const centre = target.center();
    double tw = target.width();
    double th = target.height();
    double const cw = cell.width(), ch = cell.height();
    double const iw = image.width(), ih = image.height();
    if (iw <= 0 || ih <= 0 || cw <= 0 || ch <= 0)
        return;
    if ((ch >= cw && iw >= ih) || (ch > cw && ih > iw))
        th = tw * ih / iw;
    else if (cw > ch && iw != ih)
        tw = th * iw / ih;
    float const s = float(std::min(cw / tw, ch / th));
    tw *= s;
    th *= s;
    tw = tw * 0.99 - inset;
    th = th * 0.99 - inset;
    target = QRectF(0, 0, tw, th);
    target.moveCenter(centre);
}

bool EX_PrinterExporter::PrintFile(UT_Progress* progress)
{
    double const x = m_pageRect.x();
    double const y = m_pageRect.y();
    double w = m_pageRect.width();
    double h = m_pageRect.height();
    if (m_toFile)
    {
        w *= 0.95;
        h *= 0.95;
    }
    m_printer->setFullPage(true);
    m_printer->setPageOrientation(m_orientation);

    QPrinter printer(QPrinter::HighResolution);
    GetExportPrinter(printer);
    int passes = 1;
    if (m_collate)
    {
        passes = m_copies;
        printer.setCopyCount(1);
    }

    QPainter painter;
    if (!painter.begin(&printer))
    {
        UT_ConfigCore const* config = UT_Config<UT_ConfigCore>::GetInstance();
        UT_String const product = config ? config->BuildProductNameTextForDisplay() : UT_String();
        UT_String const title = product + UT_String(" - ") +
                                UT_String(ExportSrvTr::EX_PrinterExporter::tr("Double-sided printing"));
        UT_String const text = UT_FormatMessage(
            ExportSrvTr::EX_PrinterExporter::tr(
                "Printing aborted! \nThere was an error. \nThe selected printing device (%S) may "
                "be invalid or unsupported.\n[E1235]"),
            UT_String(printer.printerName()));
        UT_MessageBox(UT_MessageHandler::eError, title, text);
        return false;
    }
    qCDebug(lcExportSrv) << "EX_PrinterExporter::PrintFile(): page Width: " << w << " page Height: " << h
                         << " paper: " << printer.paperRect(QPrinter::DevicePixel);

    QRectF cell;
    if (m_layout == OneImagePerPage)
        cell = QRectF(x, y, w, h);
    else if (m_layout == Grid)
        cell = QRectF(x, y, w / std::max(1, m_columns), h / std::max(1, m_rows));
    else
    {
        double const cw = w * 0.95 * 0.25;
        cell = QRectF(x + cw, y, cw, h * 0.25);
        painter.setFont(QFont(QStringLiteral("Arial"), 10));
    }
    double const cx = cell.x(), cy = cell.y(), cw = cell.width(), ch = cell.height();

    QPen guidePen(Qt::SolidLine);
    guidePen.setDashPattern({60, 20, 20, 20, 20, 20});
    guidePen.setWidth(2);
    QPen const framePen;

    if (progress)
    {
        progress->PeekAndPump();
        progress->SetRange(0, unsigned(std::max(0, m_iterator.GetTotalNbOfFrames())), 1);
    }

    bool cancelled = false;
    for (int pass = 0; pass < passes && !cancelled; ++pass)
    {
        qCDebug(lcExportSrv) << "temp folder: " << QString::fromStdString(m_tempFolder.GetUTF8Path());
        int number = 0;
        bool pageStart = true;
        int row = 0;
        int column = 0;
        std::vector<PL_FileSpec> const entries = FolderEntries(m_tempFolder);
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            PL_FileSpec file(entries[i]);
            file.SetExtension(UT_String("png"));
            QPixmap pixmap;
            if (file.TestAccess(false) != 0 || !pixmap.load(file.GetFilePath().ToQString()))
                continue;
            ++number;
            QRectF const source = pixmap.rect();
            QRectF target = cell;
            if (m_layout == OneImagePerPage)
            {
                target = CentredOn(cell, x + w * 0.5, y + h * 0.5);
                AdjustCellRect(target, cell, source, 0);
                painter.drawPixmap(target, pixmap, source);
            }
            else if (m_layout == Grid)
            {
                if (column == m_columns)
                {
                    ++row;
                    column = 0;
                    if (row == m_rows)
                        row = 0;
                }
                pageStart = row == m_rows - 1 && column == m_columns - 1;
                target = CentredOn(cell, cx + cw * 0.5 + column * cw, cy + ch * 0.5 + row * ch);
                AdjustCellRect(target, cell, source, 0);
                painter.drawPixmap(target, pixmap, source);
                ++column;
            }
            else
            {
                if (pageStart)
                {
                    QPen const previous = painter.pen();
                    painter.setPen(guidePen);
                    painter.drawLine(int(w * 0.5 + x), int(y), int(w * 0.5 + x), int(h + y));
                    painter.drawRect(int(x), int(y), int(w), int(h));
                    painter.setPen(previous);
                }
                pageStart = row == 3 && column == 1;
                if (column == 2)
                {
                    ++row;
                    column = 0;
                    if (row == 4)
                        row = 0;
                }
                target =
                    CentredOn(cell, int(cw * 0.5 + cx + column * w * 0.5), int(ch * 0.5 + cy + row * ch));
                AdjustCellRect(target, cell, source, float(guidePen.width()));
                painter.drawPixmap(target, pixmap, source);
                double const d = 0.03 * h * 0.25;
                QRectF const label(x + column * w * 0.5 + d, y + row * h * 0.25 + d, w * 0.5, h * 0.25);
                painter.drawText(label, Qt::AlignLeft | Qt::AlignTop, QString::number(number));
                if (column == 0 && row != 3)
                {
                    QPen const previous = painter.pen();
                    painter.setPen(guidePen);
                    int const lineY = int((row + 1) * h * 0.25 + y);
                    painter.drawLine(int(x), lineY, int(w + x), lineY);
                    painter.setPen(previous);
                }
                ++column;
            }
            if (m_decoration & SceneBorder)
            {
                QPen const previous = painter.pen();
                painter.setPen(framePen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(target);
                painter.setPen(previous);
            }
            if (progress)
                progress->NextStep();
            if (i + 1 < entries.size() && pageStart)
                printer.newPage();
            if (progress && progress->Cancelled())
            {
                cancelled = true;
                break;
            }
        }
        if (pass + 1 < passes && !cancelled)
            printer.newPage();
    }
    if (progress)
        progress->NextStep();
    qCDebug(lcExportSrv) << "after printing: page Width: " << w << " page Height: " << h
                         << " paper: " << printer.paperRect(QPrinter::DevicePixel);
    if (cancelled)
    {
        painter.end();
        printer.abort();
        return false;
    }
    if (!painter.end())
        return false;
    if (m_postScriptFile.isEmpty())
        return true;
    // Qt prints PDF only: the pages go to PostScript through poppler's converter, started directly (no shell
    // sees the names).
    QString const pdf = printer.outputFileName();
    QProcess convert;
    convert.start(QStringLiteral("pdftops"), {pdf, m_postScriptFile});
    bool const converted = convert.waitForFinished(120000) && convert.exitStatus() == QProcess::NormalExit &&
                           convert.exitCode() == 0;
    QFile::remove(pdf);
    if (!converted)
        qWarning() << "pdftops could not write" << m_postScriptFile << convert.readAllStandardError();
    return converted;
}
