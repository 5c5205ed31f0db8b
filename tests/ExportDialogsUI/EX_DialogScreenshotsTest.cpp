// The pictures of the export dialog (over the product's exporters, a remembered movie choice) and of the
// Flash settings dialog, drawn on the test's X server with DejaVu Sans and compared with checked-in
// references within a tolerance. A missing or changed picture is written beside the build as
// "<name>-actual.png"; after an intended change of a form, check that picture and copy it over the reference.
#include "EX_ExportDialog.h"
#include "EX_FlashExporter.h"
#include "EX_FlashSettingsDialog.h"
#include "EX_QuickTimeExporter.h"

#include "ExportTestSupport.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QImage>

#include <gtest/gtest.h>

namespace ex_dialog_screenshots_test
{
using namespace export_test;

namespace
{
char const* const kOnDisplay = "ZVS_EXPORT_UI_TEST_ON_DISPLAY";

::testing::AssertionResult MatchesReference(QImage const& actualImage, char const* name)
{
    QImage const actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    QString const base = QFileInfo(QLatin1String(name)).completeBaseName();
    QImage const reference = QImage(QStringLiteral(ZVS_EXPORTDIALOGSUI_DATA "/") + QLatin1String(name))
                                 .convertToFormat(QImage::Format_ARGB32);
    QString const written = QDir(QStringLiteral(ZVS_EXPORTDIALOGSUI_OUTPUT)).filePath(base + "-actual.png");
    if (reference.isNull() || reference.size() != actual.size())
    {
        actual.save(written);
        return ::testing::AssertionFailure()
               << "no reference of this size for " << name << "; see " << written.toStdString();
    }
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                std::abs(qBlue(a) - qBlue(b)) > 16)
                ++differing;
        }
    if (differing > actual.width() * actual.height() / 50)
    {
        actual.save(written);
        return ::testing::AssertionFailure() << differing << " pixels differ; see " << written.toStdString();
    }
    return ::testing::AssertionSuccess();
}

class DialogScreenshotsOnTheDisplay : public testing::Test, public ExportFixture
{
};

TEST_F(DialogScreenshotsOnTheDisplay, OnTheDisplayTheExportAndFlashSettingsDialogsLookAsTheirReferences)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    QFont const previous = QApplication::font();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    Expose(48);
    // A path that reads the same on every machine: its folder exists, the file need not.
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), UT_String("/tmp/walk.mov"));
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String("QuickTime Movie"));
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("type"), 1);
    {
        EX_ExportDialogInterface::ExporterList list;
        list.emplace_back(new EX_FlashExporter);
        list.emplace_back(new EX_QuickTimeExporter);
        EX_ExportDialog dialog(list, m_project.get(), nullptr, m_playback.get());
        dialog.GetDialog()->show();
        QApplication::processEvents();
        EXPECT_TRUE(MatchesReference(dialog.GetDialog()->grab().toImage(), "export-dialog.png"));
        dialog.GetDialog()->hide();
    }
    {
        EX_FlashSettingsDialog dialog(nullptr);
        dialog.SetJpegQuality(80);
        dialog.SetKompress(true);
        dialog.SetIncludePreloader(true);
        dialog.GetDialog()->show();
        QApplication::processEvents();
        EXPECT_TRUE(MatchesReference(dialog.GetDialog()->grab().toImage(), "flash-settings-dialog.png"));
        dialog.GetDialog()->hide();
    }
    QApplication::setFont(previous);
}

TEST(ExportDialogScreenshots, TheExportAndFlashSettingsDialogsOnTheTestsXServer)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "DialogScreenshotsOnTheDisplay.*", 60000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}
} // namespace
} // namespace ex_dialog_screenshots_test
