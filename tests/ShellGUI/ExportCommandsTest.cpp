// The export, print and preview commands: what they hand the export services, the playback range check of
// the quick Flash preview, the temporary preview movie that never outlives its player, the player's failure
// message, one preview at a time, and the update handlers.
#include "AS_CellIteratorObservable.h"
#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "GUT_CmdUI.h"
#include "SPO_SettingsMgr.h"
#include "ScopedTempRoot.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_ExportCommands.h"

#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{
class Messages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType type, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        m_seen.push_back({type, text.ToQString()});
        return 1;
    }
    std::vector<std::pair<MessageType, QString>> m_seen;
};

class Document : public WUI_DocumentInterface
{
public:
    Document() : m_settings(&m_project)
    {
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = m_project.GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Chase"), m_project.GetMainPaletteList());
        m_project.AddDopeSheet(scene, -1);
        m_project.GetMainPaletteList()->AddNewScene(id);
        m_project.SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        m_scene = scene;
    }
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return &m_settings; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
    SPO_SettingsMgr m_settings;
    CDopeSheetObj* m_scene = nullptr;
};

class Host : public ZVS_ExportCommands::Host
{
public:
    WUI_DocumentInterface* GetWorkingDoc() const override { return m_doc; }
    VL_View const* GetDrawingView() const override { return nullptr; }
    QWidget* GetMainWindow() const override { return nullptr; }
    bool IsToolInUse() const override { return m_toolInUse; }
    void ShowURL(UT_String const& url, bool localFile) override
    {
        m_urls.push_back(url.ToQString());
        EXPECT_TRUE(localFile);
    }
    UT_Progress* MakeProgress(UT_String const&) override { return nullptr; }
    void ShowStatus(UT_String const& text) override { m_status.push_back(text.ToQString()); }

    WUI_DocumentInterface* m_doc = nullptr;
    std::vector<QString> m_status;
    bool m_toolInUse = false;
    std::vector<QString> m_urls;
};

// The exporters: the printer exports print the current scene's name through Qt's printer into a PDF file;
// the movie writers write a few bytes; the player checks the movie is there.
class Services : public ZVS_ExportCommands::Services
{
public:
    explicit Services(QString folder) : m_folder(std::move(folder)) {}

    void DoUserExport(ZVS_ExportCommands::Context const&, PL_FileSpec& file, bool& preview,
                      UT_String& title) override
    {
        m_calls.push_back("user");
        file = m_userFile;
        preview = m_userPreview;
        title = UT_String("Exported");
    }
    void DoSnapshotExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, UT_String&) override
    {
        m_calls.push_back("snapshot");
    }
    void DoJpgExport(ZVS_ExportCommands::Context const&, PL_FileSpec&) override { m_calls.push_back("jpg"); }
    bool CanExportCurrentFrame() const override { return m_pageExporter; }
    void DoPdfExport(ZVS_ExportCommands::Context const&, PL_FileSpec&, bool& preview, UT_String&) override
    {
        m_calls.push_back("pdf");
        preview = true;
    }
    void DoPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override
    {
        m_calls.push_back("printer");
        Print(context, title);
    }
    void DoDefaultPrinterExport(ZVS_ExportCommands::Context const& context, UT_String& title) override
    {
        m_calls.push_back("default printer");
        Print(context, title);
    }
    bool PrepareMovie(ZVS_ExportCommands::Context const& context, unsigned fileType, PL_FileSpec const& file,
                      AS_SceneExportIterator const& frames) override
    {
        m_calls.push_back("prepare movie");
        EXPECT_EQ(fileType, ZVS_ExportCommands::kMovieType);
        EXPECT_NE(context.project, nullptr);
        m_movie = file;
        m_scenePlanning = frames.InScenePlanning();
        return true;
    }
    bool WriteMovie(UT_Progress*) override
    {
        if (m_during)
            m_during();
        QFile out(m_movie.GetFilePath().ToQString());
        return out.open(QIODevice::WriteOnly) && out.write("moov") == 4;
    }
    PL_FileSpec GetFlashPreviewFile() override { return m_flashFile; }
    bool PrepareFlash(ZVS_ExportCommands::Context const&, PL_FileSpec const&,
                      AS_SceneExportIterator const& frames) override
    {
        m_calls.push_back("prepare flash");
        m_scenePlanning = frames.InScenePlanning();
        return true;
    }
    bool WriteFlash(UT_Progress*, UT_String& title) override
    {
        QFile out(m_flashFile.GetFilePath().ToQString());
        title = UT_String("Preview");
        return out.open(QIODevice::WriteOnly) && out.write("FWS") == 3;
    }
    int PlayMovie(PL_FileSpec const& file, UT_String const*, QWidget*) override
    {
        m_played.push_back(file.GetFilePath().ToQString());
        m_movieThereWhilePlaying = file.EntryExists();
        if (m_playerThrows)
            throw std::runtime_error("no codec");
        return m_playerError;
    }
    bool PlaysUntilClosed() const override { return m_playsUntilClosed; }
    UT_String PrepareFlashPlayback(PL_FileSpec const& file, UT_String const*) override
    {
        m_calls.push_back("flash page");
        return UT_String(file.GetFilePath().ToQString() + QStringLiteral(".html"));
    }

    void Print(ZVS_ExportCommands::Context const& context, UT_String& title)
    {
        QString const path = m_folder + QStringLiteral("/print%1.pdf").arg(m_prints.size());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&printer);
        painter.drawText(QPointF(100, 100), context.project->GetCurrentDopeSheet()->GetName().ToQString());
        painter.end();
        m_prints.push_back(path);
        title = context.project->GetCurrentDopeSheet()->GetName();
    }

    QString m_folder;
    std::vector<std::string> m_calls;
    std::vector<QString> m_prints;
    std::vector<QString> m_played;
    PL_FileSpec m_userFile;
    bool m_userPreview = false;
    PL_FileSpec m_movie;
    PL_FileSpec m_flashFile;
    bool m_scenePlanning = false;
    bool m_movieThereWhilePlaying = false;
    bool m_playerThrows = false;
    int m_playerError = 0;
    bool m_playsUntilClosed = true;
    std::function<void()> m_during;

    bool m_pageExporter = false;
};

class ExportCommands : public ::testing::Test
{
protected:
    ExportCommands() : m_setter(&m_messages), m_services(m_temp.Outside()), m_commands(m_host, &m_services)
    {
        m_host.m_doc = &m_document;
        m_services.m_flashFile.IFileSpec(UT_String(m_temp.Outside() + QStringLiteral("/movie.swf")));
    }
    ~ExportCommands() override { AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr); }

    std::vector<QString> Texts() const
    {
        std::vector<QString> texts;
        for (auto const& seen : m_messages.m_seen)
            texts.push_back(seen.second);
        return texts;
    }

    test_support::ScopedTempRoot m_temp;
    Messages m_messages;
    UT_MsgHandlerSetter m_setter;
    Document m_document;
    Host m_host;
    Services m_services;
    ZVS_ExportCommands m_commands;
};

QByteArray Head(QString const& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}
} // namespace

TEST_F(ExportCommands, BothPrintCommandsPrintTheFrameThroughThePrinterExport)
{
    m_commands.PrinterExport();
    m_commands.PrinterExport();
    m_commands.DefaultPrinterExport();
    EXPECT_EQ(m_services.m_calls, (std::vector<std::string>{"printer", "printer", "default printer"}));
    ASSERT_EQ(m_services.m_prints.size(), 3u);
    for (QString const& pdf : m_services.m_prints)
        EXPECT_EQ(Head(pdf, 5), QByteArray("%PDF-")) << pdf.toStdString();
}

TEST_F(ExportCommands, QuickFlashNeedsAPlaybackRangeInOrder)
{
    struct Case
    {
        char const* name;
        int start; // zero-based, as the settings keep them
        int end;
        bool exported;
    };
    Case const cases[] = {
        {"frames 4 to 2", 3, 1, false},
        {"no range", -1, -1, false},
        {"frames 1 to 24", 0, 23, true},
        {"one frame", 5, 5, true},
    };
    m_document.m_settings.SetPlaybackFreeRange(true);
    for (Case const& c : cases)
    {
        m_messages.m_seen.clear();
        m_services.m_calls.clear();
        m_host.m_urls.clear();
        m_host.m_status.clear();
        m_document.m_settings.SetPlaybackStartFrame(c.start);
        m_document.m_settings.SetPlaybackEndFrame(c.end);
        m_commands.QuickFlashExport();
        if (c.exported)
        {
            EXPECT_TRUE(m_messages.m_seen.empty()) << c.name;
            EXPECT_EQ(m_services.m_calls, (std::vector<std::string>{"prepare flash", "flash page"}))
                << c.name;
            EXPECT_TRUE(m_services.m_scenePlanning) << c.name;
            ASSERT_EQ(m_host.m_urls.size(), 1u) << c.name;
            EXPECT_TRUE(m_host.m_urls[0].endsWith(QStringLiteral("movie.swf.html"))) << c.name;
            // The status bar names the file written, whatever the browser makes of the page.
            ASSERT_EQ(m_host.m_status.size(), 1u) << c.name;
            EXPECT_TRUE(m_host.m_status[0].contains(QStringLiteral("movie.swf"))) << c.name;
        }
        else
        {
            EXPECT_EQ(Texts(), (std::vector<QString>{QStringLiteral("Nothing to export")})) << c.name;
            EXPECT_EQ(m_messages.m_seen[0].first, UT_MessageHandler::eInfo) << c.name;
            EXPECT_TRUE(m_services.m_calls.empty()) << c.name;
            EXPECT_TRUE(m_host.m_status.empty()) << c.name;
        }
        EXPECT_FALSE(m_commands.IsExporting()) << c.name;
    }
}

TEST_F(ExportCommands, ThePreviewMovieIsGoneWhenThePlayerReturns)
{
    m_commands.PlayMovie();
    ASSERT_EQ(m_services.m_played.size(), 1u);
    EXPECT_TRUE(m_services.m_movieThereWhilePlaying);
    EXPECT_TRUE(m_services.m_played[0].endsWith(QStringLiteral(".mov")));
    // In the program's private temporary folder.
    EXPECT_TRUE(m_services.m_played[0].contains(QStringLiteral("/ZorvaneStudioTempDir/")));
    EXPECT_FALSE(QFile::exists(m_services.m_played[0]));
    EXPECT_TRUE(m_messages.m_seen.empty());

    m_commands.PlayScenePlanning();
    ASSERT_EQ(m_services.m_played.size(), 2u);
    EXPECT_FALSE(QFile::exists(m_services.m_played[1]));
}

TEST_F(ExportCommands, APlayerFailureIsReportedAndTheMovieStillGoes)
{
    QString const expected = QStringLiteral("Adobe Flash playback must be enabled in the QuickTime "
                                            "preferences for the preview to work. Please refer "
                                            "to the readme file for more information.\n[E1255]");
    for (bool const throws : {false, true})
    {
        m_messages.m_seen.clear();
        m_services.m_playerThrows = throws;
        m_services.m_playerError = throws ? 0 : -50;
        m_commands.PlaySceneAll();
        EXPECT_EQ(Texts(), (std::vector<QString>{expected})) << throws;
        EXPECT_EQ(m_messages.m_seen.at(0).first, UT_MessageHandler::eWarning);
        EXPECT_FALSE(QFile::exists(m_services.m_played.back())) << throws;
    }
}

TEST_F(ExportCommands, APreviewDuringAnotherExportDoesNothing)
{
    int nested = 0;
    m_services.m_during = [&]
    {
        ++nested;
        EXPECT_TRUE(m_commands.IsExporting());
        m_commands.PlayMovie();
        m_commands.QuickFlashExport();
    };
    m_commands.PlayMovie();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(m_services.m_calls, (std::vector<std::string>{"prepare movie"}));
    EXPECT_EQ(m_services.m_played.size(), 1u);
    EXPECT_FALSE(m_commands.IsExporting());
}

TEST_F(ExportCommands, TheExportDialogsPreviewOnlyAnExistingFile)
{
    // A SWF preview goes to the browser page; a file that is not there is not previewed.
    QString const swf = m_temp.Outside() + QStringLiteral("/export.SWF");
    m_services.m_userFile.IFileSpec(UT_String(swf));
    m_services.m_userPreview = true;
    m_commands.AppExport(nullptr);
    EXPECT_TRUE(m_host.m_urls.empty());
    {
        QFile out(swf);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("FWS");
    }
    m_commands.AppExport(nullptr);
    EXPECT_EQ(m_host.m_urls, (std::vector<QString>{swf + QStringLiteral(".html")}));
    // The PDF export never previews.
    m_commands.PdfDrawingExport();
    EXPECT_EQ(m_services.m_calls, (std::vector<std::string>{"user", "user", "flash page", "pdf"}));
    EXPECT_EQ(m_host.m_urls.size(), 1u);
}

TEST_F(ExportCommands, UpdateHandlers)
{
    auto enabled = [&](void (ZVS_ExportCommands::*handler)(GUT_CmdUI*) const)
    {
        GUT_CmdUI ui;
        (m_commands.*handler)(&ui);
        return ui.m_enabled;
    };
    using E = ZVS_ExportCommands;
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    // A document without a current scene in the current cell.
    EXPECT_TRUE(enabled(&E::UpdateWithDocument));
    EXPECT_FALSE(enabled(&E::UpdateWithScene));
    EXPECT_FALSE(enabled(&E::UpdateSceneSelection));
    EXPECT_FALSE(enabled(&E::UpdateQuickFlashExport));

    AS_GlobalCellIteratorObservable.Initialize(m_document.m_scene,
                                               m_document.m_scene->GetSPCompositionOrder());
    EXPECT_TRUE(enabled(&E::UpdateWithScene));
    EXPECT_TRUE(enabled(&E::UpdateQuickFlashExport));
    // The current frame goes out as comic pages: only with an exporter that writes them.
    EXPECT_FALSE(enabled(&E::UpdateJpgExport));
    m_services.m_pageExporter = true;
    EXPECT_TRUE(enabled(&E::UpdateJpgExport));
    m_services.m_pageExporter = false;
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    EXPECT_FALSE(enabled(&E::UpdateSceneSelection));
    m_host.m_toolInUse = true;
    EXPECT_FALSE(enabled(&E::UpdateQuickFlashExport));
    // The previews of temporary movies want a player that returns once it is closed.
    EXPECT_TRUE(enabled(&E::UpdatePreview));
    m_services.m_playsUntilClosed = false;
    EXPECT_FALSE(enabled(&E::UpdatePreview));
    EXPECT_FALSE(enabled(&E::UpdatePreviewSelection));
    EXPECT_TRUE(enabled(&E::UpdateWithDocument));
    m_services.m_playsUntilClosed = true;

    // Without exporters, or without a document, nothing can be exported.
    m_commands.SetServices(nullptr);
    EXPECT_FALSE(enabled(&E::UpdateWithDocument));
    m_commands.PrinterExport();
    m_commands.SetServices(&m_services);
    m_host.m_doc = nullptr;
    EXPECT_FALSE(enabled(&E::UpdateWithDocument));
    EXPECT_FALSE(enabled(&E::UpdateWithScene));
    m_commands.PrinterExport();
    m_commands.PlayMovie();
    EXPECT_TRUE(m_services.m_calls.empty());
}
