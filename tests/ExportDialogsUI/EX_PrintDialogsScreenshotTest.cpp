// The print and snapshot dialogs as the user sees them, compared with checked-in reference pictures
// (ZVS_WRITE_SCREENSHOT_REFERENCES=1 writes them anew).

#include "AS_SceneExportIterator.h"
#include "ExportTestSupport.h"

#include "EX_ExportPrinterDlg.h"
#include "EX_ExportSnapshotDlg.h"
#include "EX_SnapshotExporter.h"

#include <QApplication>
#include <QDialog>
#include <QImage>

#include <gtest/gtest.h>

using namespace export_test;

namespace
{
void ExpectLooksLikeReference(QDialog* dialog, char const* name)
{
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QImage const shot = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
    dialog->hide();
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QLatin1String(name);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(shot.size(), expected.size()) << name;
    long differing = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            QRgb const a = shot.pixel(x, y), e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > 24 || std::abs(qGreen(a) - qGreen(e)) > 24 ||
                std::abs(qBlue(a) - qBlue(e)) > 24)
                ++differing;
        }
    if (differing > shot.width() * shot.height() / 100)
        shot.save(QDir::current().filePath(QLatin1String(name) + QStringLiteral("-actual.png")));
    EXPECT_LE(differing, shot.width() * shot.height() / 100) << name;
}
} // namespace

TEST(PrintDialogsScreenshot, ThePrintAndSnapshotDialogsLookAsTheReferences)
{
    ExportFixture fixture;
    fixture.Expose(7);
    for (char const* section : {"ExportToPrinter", "ExportSnapshot"})
        PR_Preferences::DeleteUserPref(UT_String(section), UT_String());
    // Paths that are the same on every machine.
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("UserPath"),
                                  UT_String("/tmp/Zorvane prints/frames.pdf"));
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("printToFile"), 1);
    PR_Preferences::StoreUserPref(UT_String("ExportToPrinter"), UT_String("asPdf"), 1);
    PR_Preferences::StoreUserPref(UT_String("ExportSnapshot"), UT_String("UserPath"),
                                  UT_String("/tmp/Zorvane prints/snapshot.png"));
    {
        EX_ExportPrinterDlg printer(fixture.m_project.get(), {}, nullptr, fixture.m_playback.get());
        ExpectLooksLikeReference(printer.GetDialog(), "printer_dialog.png");
    }
    EX_SnapshotExporter exporter;
    EX_ExportSnapshotDlg snapshot(&exporter, fixture.m_project.get(), nullptr);
    ExpectLooksLikeReference(snapshot.GetDialog(), "snapshot_dialog.png");
}
