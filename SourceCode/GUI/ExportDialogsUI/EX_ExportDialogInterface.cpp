#include "EX_ExportDialogInterface.h"

#include "AS_SceneExportIterator.h"
#include "MainApplication.h"
#include "SPO_SettingsMgr.h"
#include "WUI_DocumentInterface.h"

EX_ExportDialogInterface::EX_ExportDialogInterface(ExporterList const& exporters, CAnimationSetObj* project,
                                                   SPO_SettingsMgr* playback)
    : m_project(project), m_playback(playback)
{
    for (UT_SharedPtr<EX_ExporterBase> const& exporter : exporters)
    {
        if (!exporter)
            continue;
        std::vector<EX_ExporterBase::FormatInfo> formats;
        exporter->GetFormatsInfo(formats);
        m_formats.emplace_back(exporter, std::move(formats));
    }
    // The constructor runs this class's own range set-up; a derived dialog runs its own afterwards.
    EX_ExportDialogInterface::initRange();
    if (m_rangeStart < 1)
        m_rangeStart = 1;
}

EX_ExportDialogInterface::~EX_ExportDialogInterface() = default;

SPO_SettingsMgr* EX_ExportDialogInterface::PlaybackSettings() const
{
    if (m_playback)
        return m_playback;
    MainApplication* const application = MainApplication::Instance();
    WUI_DocumentInterface* const document = application ? application->GetWorkingDoc() : nullptr;
    return document ? document->GetSPOSettingMgr() : nullptr;
}

int EX_ExportDialogInterface::PlaybackStart() const
{
    SPO_SettingsMgr* const settings = PlaybackSettings();
    return settings ? settings->GetPlaybackStartFrame() : 0;
}

int EX_ExportDialogInterface::PlaybackEnd() const
{
    SPO_SettingsMgr* const settings = PlaybackSettings();
    return settings ? settings->GetPlaybackEndFrame() : 0;
}

void EX_ExportDialogInterface::initRange()
{
    m_rangeStart = PlaybackStart() + 1;
}

void EX_ExportDialogInterface::validateRange()
{
    if (m_rangeStart < 1)
        m_rangeStart = 1;
}

EX_ExporterBase::Settings EX_ExportDialogInterface::GetExporterSettings() const
{
    switch (m_settings)
    {
    case 1:
        return EX_ExporterBase::StoredSettings;
    case 2:
        return EX_ExporterBase::CustomSettings;
    default:
        return EX_ExporterBase::DefaultSettings;
    }
}

void EX_ExportDialogInterface::GetIterator(AS_SceneExportIterator& iterator) const
{
    switch (m_exportType)
    {
    case 1:
        if (m_rangeKind == 0)
            iterator.InitIterator(m_project, true, -1, -1);
        else if (m_rangeKind == 1)
            iterator.InitIterator(m_project, true, m_rangeStart, m_rangeEnd);
        else
            iterator.InitIterator(m_project, true, PlaybackStart() + 1, PlaybackEnd() + 1);
        break;
    case 2:
        if (m_rangeKind == 0)
            iterator.InitIterator(m_project, false, -1, -1);
        else if (m_rangeKind == 1)
            iterator.InitIterator(m_project, false, m_rangeStart, m_rangeEnd);
        else
            iterator.InitIterator(m_project, false, 0, -1);
        break;
    default:
        iterator.InitIterator(m_project, AS_SceneExportIterator::eAllFrames);
        break;
    }
}

void EX_ClampFrameRange(int& start, int& end, int last)
{
    if (static_cast<unsigned>(end) > static_cast<unsigned>(last))
        end = last;
    if (start <= 0)
        start = 1;
    if (end <= 0)
        end = 1;
    if (end < start)
        start = end;
}
