#pragma once
// The export driver: one static operation per export command. Each builds the exporter list, shows the
// dialog of its kind, checks that there is something to export, prepares and runs the exporter with a
// progress window and reports the outcome; after a movie for a video site it checks the site's limits and
// hands back the uploader that is to send it.

#include "EX_ExportDialogInterface.h"
#include "UT_String.h"

class AS_SceneExportIterator;
class CAnimationSetObj;
class EX_WebExporter;
class PL_FileSpec;
class QWidget;
class VL_DrawingView;

class EX_Export
{
public:
    using ExporterList = EX_ExportDialogInterface::ExporterList;

    // What the driver needs of the program: its exporters and its export dialog. The program installs one
    // at start-up.
    class Application
    {
    public:
        virtual ~Application() = default;
        // Empties the list and appends the program's exporters, new for each request.
        virtual void GetExporterList(ExporterList& list) = 0;
        // The general export dialog over those exporters; the driver deletes it.
        virtual EX_ExportDialogInterface* CreateExportDialog(ExporterList const& list,
                                                             CAnimationSetObj* project, QWidget* parent) = 0;
    };
    static void SetApplication(Application* application);
    static Application* GetApplication();

    EX_Export() = delete;

    // The general export with the export dialog. `file` receives the written file, `launchPlayer` whether
    // the caller opens it in its player (with `report`), `webExporter` a new uploader the caller owns; it is
    // left unchanged when no upload follows.
    static void DoUserExport(CAnimationSetObj* project, VL_DrawingView* view, PL_FileSpec& file,
                             bool& launchPlayer, UT_String& report, QWidget* parent,
                             EX_WebExporter*& webExporter);
    // Prepares and runs the dialog's exporter on those frames, then checks the video-site limits.
    static void ExecuteExport(AS_SceneExportIterator const& iterator, EX_ExportDialogInterface* dialog,
                              QWidget* parent, CAnimationSetObj* project, VL_DrawingView* view,
                              PL_FileSpec& file, bool& launchPlayer, UT_String& report,
                              EX_WebExporter*& webExporter);

    // The limits of the two video sites for a movie of `total` frames at `fps`, `size` bytes long: the
    // warning to show, or an empty text when the movie may be sent.
    static UT_String CheckYouTube(int total, unsigned fps, std::uint32_t size);
    static UT_String CheckFacebook(int total, unsigned fps);

    // Deletes an uploader handed back by DoUserExport; null is ignored.
    static void DeleteWebExporter(EX_WebExporter* webExporter);

private:
    // The concrete exporters and uploaders the driver knows by name.
    static bool IsFlashExporter(EX_ExporterBase const* exporter);
    static bool PrepareFixedSizeMovie(EX_ExporterBase* exporter, EX_ExportDialogInterface* dialog,
                                      PL_FileSpec const& file, AS_SceneExportIterator const& iterator,
                                      VL_DrawingView* view, bool& prepared);
    static EX_WebExporter* NewYouTubeExporter(PL_FileSpec const& file);
    static EX_WebExporter* NewFacebookExporter(PL_FileSpec const& file, double duration);
};
