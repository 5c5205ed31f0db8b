#pragma once
// The commands that export, print and preview the working project. They are thin: each gathers the project,
// the drawing editor's view settings and a parent window and hands them to the product's export services
// (the exporters, the movie writers and players). Previews are written to temporary files, shown, and
// deleted; a preview never runs while another one is being exported.
#include "PL_FileSpec.h"
#include "UT_String.h"

class AS_SceneExportIterator;
class CAnimationSetObj;
class GUT_CmdUI;
class QWidget;
class UT_Progress;
class VL_View;
class WUI_DocumentInterface;

class ZVS_ExportCommands
{
public:
    // What every export is given: the project, the drawing editor's view settings (null: the defaults) and
    // the window the exporter's dialogs belong to.
    struct Context
    {
        CAnimationSetObj* project = nullptr;
        VL_View const* view = nullptr;
        QWidget* parent = nullptr;
    };

    // The product's exporters and players. Each reports its own errors.
    class Services
    {
    public:
        virtual ~Services() = default;
        // The export dialog and the export. May ask for a preview of the file it wrote.
        virtual void DoUserExport(Context const& context, PL_FileSpec& file, bool& preview,
                                  UT_String& title) = 0;
        virtual void DoSnapshotExport(Context const& context, PL_FileSpec& file, UT_String& title) = 0;
        virtual void DoJpgExport(Context const& context, PL_FileSpec& file) = 0;
        // Whether an exporter of comic pages as JPEG files is installed: without one the current-frame
        // export has nothing to write with.
        virtual bool CanExportCurrentFrame() const { return true; }
        virtual void DoPdfExport(Context const& context, PL_FileSpec& file, bool& preview,
                                 UT_String& title) = 0;
        virtual void DoPrinterExport(Context const& context, UT_String& title) = 0;
        virtual void DoDefaultPrinterExport(Context const& context, UT_String& title) = 0;
        // A movie of the iterator's frames: prepared first, then written with a progress window.
        virtual bool PrepareMovie(Context const& context, unsigned fileType, PL_FileSpec const& file,
                                  AS_SceneExportIterator const& frames) = 0;
        virtual bool WriteMovie(UT_Progress* progress) = 0;
        // The quick Flash preview: the movie, and the file it is written to.
        virtual PL_FileSpec GetFlashPreviewFile() = 0;
        virtual bool PrepareFlash(Context const& context, PL_FileSpec const& file,
                                  AS_SceneExportIterator const& frames) = 0;
        virtual bool WriteFlash(UT_Progress* progress, UT_String& title) = 0;
        // Plays a movie and returns when the player closes: the player's error (0 none). May throw.
        virtual int PlayMovie(PL_FileSpec const& file, UT_String const* title, QWidget* parent) = 0;
        // Whether PlayMovie waits for the player to close. The previews delete their temporary movie once it
        // returns, so without such a player they stay disabled.
        virtual bool PlaysUntilClosed() const { return true; }
        // The browser page that plays a Flash movie.
        virtual UT_String PrepareFlashPlayback(PL_FileSpec const& file, UT_String const* title) = 0;
    };

    // What the commands need of the application.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual WUI_DocumentInterface* GetWorkingDoc() const = 0;
        virtual VL_View const* GetDrawingView() const = 0;
        virtual QWidget* GetMainWindow() const = 0;
        // A drawing tool is in the middle of an operation.
        virtual bool IsToolInUse() const = 0;
        // Opens an address in the browser.
        virtual void ShowURL(UT_String const& url, bool localFile) = 0;
        // A progress window for an export, shown; null where none can be made.
        virtual UT_Progress* MakeProgress(UT_String const& caption) = 0;
        // A short message in the main window's status bar.
        virtual void ShowStatus(UT_String const& /*text*/) {}
    };

    // The movie file type of the previews.
    static constexpr unsigned kMovieType = 0x4D6F6F56; // 'MooV'

    ZVS_ExportCommands(Host& host, Services* services);

    Services* GetServices() const { return m_services; }
    void SetServices(Services* services) { m_services = services; }
    bool IsExporting() const { return m_exporting; }

    void AppExport(QWidget* parent);
    void SnapshotExport();
    void JpgExport();
    void PdfDrawingExport();
    void PrinterExport();
    void DefaultPrinterExport();
    void QuickFlashExport();
    // The previews: every visible scene, the current scene, the current selection, the camera's view of the
    // playback range.
    void PlayMovie();
    void PlaySceneAll();
    void PlaySceneSelection();
    void PlayScenePlanning();
    void PlayWithQuickTime(AS_SceneExportIterator const& frames);
    // A movie of every visible scene in a temporary file with that extension; an empty file on failure.
    PL_FileSpec ExportWithQuickTime(unsigned fileType, UT_String const& extension);
    void ShowPlayback(PL_FileSpec const& file, UT_String const* title);

    // Update handlers.
    void UpdateWithDocument(GUT_CmdUI* cmdUI) const;
    void UpdateWithScene(GUT_CmdUI* cmdUI) const;
    // Export Current Frame: a scene, and an exporter that writes its pages.
    void UpdateJpgExport(GUT_CmdUI* cmdUI) const;
    void UpdateSceneSelection(GUT_CmdUI* cmdUI) const;
    // The previews: as above, with a player that waits until it closes.
    void UpdatePreview(GUT_CmdUI* cmdUI) const;
    void UpdatePreviewSelection(GUT_CmdUI* cmdUI) const;
    void UpdateQuickFlashExport(GUT_CmdUI* cmdUI) const;

private:
    Context MakeContext(QWidget* parent) const;
    bool Ready() const;
    bool WriteMovieTo(PL_FileSpec const& file, unsigned fileType, AS_SceneExportIterator const& frames,
                      UT_String const& caption);

    Host& m_host;
    Services* m_services;
    bool m_exporting = false;
};
