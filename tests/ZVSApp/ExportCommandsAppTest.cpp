// The application's print commands: printing the current frame and the printer export are one export, run
// through the product's export services on the working project; without a project nothing is printed and the
// items are disabled.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GUT_CmdUI.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_ExportCommands.h"
#include "ZVS_StatusBar.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace export_app_test
{
using namespace app_test;

namespace
{
// Prints the current scene's name into a PDF file per printer export; the other services do nothing.
class PdfPrinting : public ZVS_ExportCommands::Services
{
public:
    explicit PdfPrinting(QString folder) : m_folder(std::move(folder)) {}
    void DoUserExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, bool&, UT_String&) override {}
    void DoSnapshotExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, UT_String&) override {}
    void DoJpgExport(ZVS_ExportCommands::Context const&, PL_FileSpec&) override {}
    void DoPdfExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, bool&, UT_String&) override {}
    void DoPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override
    {
        Print("printer", context, title);
    }
    void DoDefaultPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override
    {
        Print("default", context, title);
    }
    bool PrepareMovie(ZVS_ExportCommands::Context const&, unsigned, PL_FileSpec const&,
                      AS_SceneExportIterator const&) override
    {
        return false;
    }
    bool WriteMovie(UT_Progress*) override { return false; }
    PL_FileSpec GetFlashPreviewFile() override { return PL_FileSpec(); }
    bool PrepareFlash(ZVS_ExportCommands::Context const&, PL_FileSpec const&,
                      AS_SceneExportIterator const&) override
    {
        return false;
    }
    bool WriteFlash(UT_Progress*, UT_String&) override { return false; }
    int PlayMovie(PL_FileSpec const&, UT_String const*, QWidget*) override { return 0; }
    UT_String PrepareFlashPlayback(PL_FileSpec const&, UT_String const*) override { return UT_String(); }

    void Print(char const* kind, ZVS_ExportCommands::Context const& context, UT_String& title)
    {
        QString const path = m_folder + QStringLiteral("/print%1.pdf").arg(m_prints.size());
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QPainter painter(&printer);
        painter.drawText(QPointF(50, 50), context.project->GetCurrentDopeSheet()->GetName().ToQString());
        painter.end();
        m_prints.push_back(path);
        m_kinds.push_back(kind);
        m_parents.push_back(context.parent);
        title = context.project->GetCurrentDopeSheet()->GetName();
    }

    QString m_folder;
    std::vector<QString> m_prints;
    std::vector<std::string> m_kinds;
    std::vector<QWidget*> m_parents;
};

bool Enabled(ZVSApplication& application, void (MainApplication::*handler)(GUT_CmdUI*))
{
    GUT_CmdUI ui;
    (application.*handler)(&ui);
    return ui.m_enabled;
}
} // namespace

TEST(ExportCommandsApp, PrintingTheCurrentFrameIsThePrinterExport)
{
    AppSandbox sandbox;
    // Start-up choice 4 makes a new default project.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    PdfPrinting printing(sandbox.Folder());
    bool enabledWithProject = false;
    bool enabledWithoutProject = true;
    QWidget* mainWindow = nullptr;
    std::size_t printsWithoutProject = 0;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
                       application.GetExportCommands().SetServices(&printing);
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                mainWindow = application.GetMainWindow();
                                enabledWithProject =
                                    Enabled(application, &MainApplication::OnUpdatePrinterExport);
                                application.OnPrintCurrentFrame();
                                application.OnPrinterExport();
                                application.OnDefaultPrintCurrentFrame();
                                application.OnFileClose();
                                When([&application] { return application.GetWorkingDoc() == nullptr; },
                                     [&]
                                     {
                                         enabledWithoutProject =
                                             Enabled(application, &MainApplication::OnUpdatePrinterExport);
                                         application.OnPrintCurrentFrame();
                                         printsWithoutProject = printing.m_prints.size();
                                         application.GetExportCommands().SetServices(nullptr);
                                         PressQuit(application);
                                     });
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(enabledWithProject);
    EXPECT_FALSE(enabledWithoutProject);
    EXPECT_EQ(printing.m_kinds, (std::vector<std::string>{"printer", "printer", "default"}));
    EXPECT_EQ(printsWithoutProject, 3u);
    for (QWidget* parent : printing.m_parents)
        EXPECT_EQ(parent, mainWindow);
    ASSERT_EQ(printing.m_prints.size(), 3u);
    for (QString const& pdf : printing.m_prints)
    {
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << pdf.toStdString();
        EXPECT_EQ(file.read(5), QByteArray("%PDF-"));
    }
}
} // namespace export_app_test

namespace export_app_test
{
TEST(ExportCommandsApp, InteractivePlaybackShowsTheFrameRateInPlaceOfTheShortMessages)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    struct Shown
    {
        bool first;
        bool second;
        bool rate;
        bool operator==(Shown const&) const = default;
    };
    std::vector<Shown> states;
    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
                       When([&application] { return application.GetWorkingDoc() != nullptr; },
                            [&]
                            {
                                ZVS_StatusBar* items = application.GetStatusBarItems();
                                ASSERT_NE(items, nullptr);
                                auto record = [&]
                                {
                                    states.push_back({!items->GetFirstShortLabel()->isHidden(),
                                                      !items->GetSecondShortLabel()->isHidden(),
                                                      !items->GetFrameRateLabel()->isHidden()});
                                };
                                application.OnInteractivePlaybackStart();
                                record();
                                application.OnInteractivePlaybackStop();
                                record();
                                application.OnFileClose();
                                When([&application] { return application.GetWorkingDoc() == nullptr; },
                                     [&] { PressQuit(application); });
                            });
                   });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(states, (std::vector<Shown>{{false, false, true}, {true, true, false}}));
}
} // namespace export_app_test
