#pragma once
// What the export driver asks of any export dialog: the chosen exporter and format, the output file, the
// frames to export, the exporter settings, the launch-player and post-export choices, the video type, a
// title and an author. The format list holds every exporter of the list it was built from with the formats
// that exporter reports.

#include "EX_ExporterBase.h"
#include "PL_FileSpec.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <list>
#include <utility>
#include <vector>

class AS_SceneExportIterator;
class CAnimationSetObj;
class SPO_SettingsMgr;

class EX_ExportDialogInterface
{
public:
    using ExporterList = std::vector<UT_SharedPtr<EX_ExporterBase>>;
    using FormatList =
        std::list<std::pair<UT_SharedPtr<EX_ExporterBase>, std::vector<EX_ExporterBase::FormatInfo>>>;

    // `playback` holds the scene's playback range; null: the working document's.
    EX_ExportDialogInterface(ExporterList const& exporters, CAnimationSetObj* project,
                             SPO_SettingsMgr* playback = nullptr);
    EX_ExportDialogInterface(EX_ExportDialogInterface const&) = delete;
    EX_ExportDialogInterface& operator=(EX_ExportDialogInterface const&) = delete;
    virtual ~EX_ExportDialogInterface();

    // Runs the dialog modally; true when it was accepted.
    virtual bool Execute() = 0;
    virtual void Show() = 0;
    virtual void SetResult(int result) = 0;
    // 1 accepted, 0 rejected, other values while the dialog is still open.
    virtual int GetResult() = 0;
    virtual bool IsHidden() = 0;
    // False: the driver asks itself whether an existing file may be replaced.
    virtual bool FileAccessChecked() const { return false; }
    virtual UT_String GetTitle() { return UT_String(); }
    virtual UT_String GetAuthor() { return UT_String(); }
    // The range start becomes the playback start (counted from 1); the end is left alone.
    virtual void initRange();
    // Only raises a range start below 1 to 1.
    virtual void validateRange();

    void GetFileSpec(PL_FileSpec& file) const { file = m_fileSpec; }
    bool GetLaunchPlayer() const { return m_launchPlayer; }
    std::uint32_t GetFormat() const { return m_format; }
    int GetPostExportationOp() const { return m_postExportOp; }
    EX_ExporterBase::VideoType GetVideoType() const { return m_videoType; }
    UT_SharedPtr<EX_ExporterBase> GetExporter() const { return m_exporter; }
    EX_ExporterBase::Settings GetExporterSettings() const;
    // The frames of the export type and range kind.
    void GetIterator(AS_SceneExportIterator& iterator) const;

    int GetRangeStart() const { return m_rangeStart; }
    int GetRangeEnd() const { return m_rangeEnd; }
    int GetExportType() const { return m_exportType; }
    int GetRangeKind() const { return m_rangeKind; }
    FormatList const& GetFormatList() const { return m_formats; }

protected:
    // The playback range of the scene, counted from 0; (0, 0) without playback settings.
    int PlaybackStart() const;
    int PlaybackEnd() const;
    SPO_SettingsMgr* PlaybackSettings() const;

    PL_FileSpec m_fileSpec;
    FormatList m_formats;
    CAnimationSetObj* m_project;
    int m_rangeStart = 1;
    int m_rangeEnd = 1;
    UT_SharedPtr<EX_ExporterBase> m_exporter;
    std::uint32_t m_format = 0;
    int m_settings = 0;
    int m_exportType = 0;
    int m_rangeKind = 0;
    bool m_launchPlayer = true;
    int m_postExportOp = 0;
    EX_ExporterBase::VideoType m_videoType = EX_ExporterBase::OrdinaryVideo;

private:
    SPO_SettingsMgr* m_playback;
};

// Brings a typed frame range (1-based, inclusive) inside 1 to last with its start not after its end. A
// negative end counts as beyond the last frame.
void EX_ClampFrameRange(int& start, int& end, int last);
