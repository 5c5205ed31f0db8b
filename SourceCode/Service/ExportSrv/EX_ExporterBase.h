#pragma once
// The one interface every way of writing a project out goes through: an exporter lists the formats it
// writes, is prepared once for one export and then runs it. Dialogs and the export driver know exporters
// only through this class.

#include "UT_ShareBase.h"
#include "UT_String.h"

#include <cstdint>
#include <vector>

class AS_SceneExportIterator;
class PL_FileSpec;
class UT_Dialog;
class UT_Progress;
class VL_DrawingView;

// A four-character code as the 32-bit number whose most significant byte is the first character.
constexpr std::uint32_t EX_FourCC(char const (&code)[5])
{
    return (std::uint32_t(std::uint8_t(code[0])) << 24) | (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

class EX_ExporterBase : public UT_ShareBase
{
public:
    // The video-site limits the export driver checks before an upload.
    static constexpr std::uint32_t YouTubeMovieSize = 1073741824u; // bytes
    static constexpr int YouTubeMovieDuration = 600;               // seconds

    // Format ids shared by the exporters and the dialogs.
    static constexpr unsigned long FlashFormat = 0;
    static constexpr unsigned long PrinterFormat = 123456;
    static constexpr unsigned long ComicJpegPagesFormat = 516;
    static constexpr unsigned long ComicPrintPageFormat = 1028;
    static constexpr unsigned long ComicBookletLandscapeFormat = 1029;
    static constexpr unsigned long ComicBookletPortraitFormat = 1031;

    struct FormatInfo
    {
        FormatInfo() = default;
        FormatInfo(FormatInfo const&) = default;
        FormatInfo& operator=(FormatInfo const&) = default;

        std::uint32_t formatId = 0;
        UT_String displayName;
        UT_String fileExtension; // without the dot; may be empty
        bool listed = false;     // the general export dialog offers it
        bool hasSettingsWindow = false;
        bool launchable = false; // the written file can be opened in a player afterwards
    };

    enum Settings : int
    {
        DefaultSettings = 0, // start from the exporter's built-in defaults
        StoredSettings = 1,  // use what the exporter last saved in the preferences
        CustomSettings = 2,  // stored (or default) settings, then the settings window; cancelling it cancels
    };

    // Post-export operations: a bit set carried with the request.
    enum PostExportOperation : int
    {
        PostExportITunes = 1,   // exactly this value: the movie exporter hands the movie to the media library
        PostExportYouTube = 2,  // the driver uploads after the export
        PostExportFacebook = 4, // the driver uploads after the export
    };

    enum VideoType : int
    {
        OrdinaryVideo = 0, // one movie frame per exported frame
        PanningVideo = 1,  // a fixed number of frames panned over the camera
    };

    EX_ExporterBase() = default;
    ~EX_ExporterBase() override;

    virtual bool ExportWillOverwriteExistingFiles() const { return true; }
    // Appends this exporter's formats, in its own order, without clearing the list.
    virtual void GetFormatsInfo(std::vector<FormatInfo>& formats) const = 0;
    virtual int GetSpportedPostExportOperations() const = 0;
    // Copies the request and settles the settings (running `dialog` where the exporter has a settings
    // window). False: nothing to export. May throw QT_Exception.
    virtual bool PrepareExport(unsigned long format, PL_FileSpec const& file,
                               AS_SceneExportIterator const& iterator, VL_DrawingView* view,
                               Settings settings, UT_Dialog* dialog, int postExportOperations,
                               VideoType videoType) = 0;
    // Writes what was prepared. `progress` and `report` may be null. True when the export completed.
    virtual bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                          VideoType videoType) = 0;
    // The form with author and title: false means the exporter does not take it and the caller falls back
    // to the form above.
    virtual bool DoExport(UT_Progress* progress, UT_String* report, int const& postExportOperations,
                          VideoType videoType, UT_String author, UT_String title);
    virtual bool CanUseFileNameFor(unsigned long format, UT_String const& fileName);
};
