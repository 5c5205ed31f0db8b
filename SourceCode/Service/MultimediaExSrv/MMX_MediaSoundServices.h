#pragma once
// The sound editors' players, recorder, import filter and preview movie, on this library's players, record
// manager and movie reader.

#include "SE_MediaSoundServices.h"

class ST_SoundRecordManager;

class MMX_MediaSoundServices : public SE_MediaSoundServices
{
public:
    MMX_MediaSoundServices();
    ~MMX_MediaSoundServices() override;

    std::unique_ptr<SE_MediaSoundPlayerIntrf> CreateBufferPlayer(SE_SoundBufferIntrf const* buffer) override;
    std::unique_ptr<SE_MediaSoundPlayerIntrf> CreateTrackPlayer(std::vector<SE_MediaSoundClip> const& clips,
                                                                int frameRate, int stopFrame) override;
    bool InitializeImport() override;
    UT_String GetImportFilter() override;
    std::unique_ptr<SE_MovieFramesIntrf> OpenMovie(QString const& path) override;
    SE_SoundRecorderIntrf* GetRecorder() override;

    // The recorder over a record manager the caller keeps.
    static std::unique_ptr<SE_SoundRecorderIntrf> WrapRecordManager(ST_SoundRecordManager* manager);

    // Movie files larger than this are not read for a preview.
    static constexpr qint64 kMaxMovieBytes = qint64(1) << 30;

private:
    // Made on first use: the device opens only when recording or playing starts.
    std::unique_ptr<ST_SoundRecordManager> m_recordManager;
    std::unique_ptr<SE_SoundRecorderIntrf> m_recorder;
};
