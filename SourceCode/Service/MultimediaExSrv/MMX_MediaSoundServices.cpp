#include "MMX_MediaSoundServices.h"

#include "MMX_MovieReader.h"
#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundPlayer.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_Util.h"
#include "ST_SoundRecordManager.h"

#include <QFile>

#include <exception>

namespace
{

class PlayerAdapter : public SE_MediaSoundPlayerIntrf
{
public:
    explicit PlayerAdapter(MMX_SoundPlayer* player) : m_player(player) {}

    void Play() override { m_player->Play(); }
    void Stop() override { m_player->Stop(); }
    bool IsPlaying() override { return m_player->IsPlaying(); }
    void Seek(float seconds) override { m_player->Seek(seconds); }
    float GetCurrentPlayTime() override { return m_player->GetCurrentPlayTime(); }
    void StartScrubbing(float start, float grain) override { m_player->StartScrubbing(start, grain); }
    void DoScrubbing(float seconds) override { m_player->DoScrubbing(seconds); }
    void StopScrubbing() override { m_player->StopScrubbing(); }
    void StartFrameMode() override { m_player->StartFrameMode(); }
    void StopFrameMode() override { m_player->StopFrameMode(); }
    int DoFrameMode(int frame, float framesPerSecond) override
    {
        return m_player->DoFrameMode(frame, framesPerSecond);
    }
    unsigned long GetSampleCount() const override { return m_player->GetIterator()->GetSampleCount(); }

private:
    std::unique_ptr<MMX_SoundPlayer> m_player;
};

class RecorderAdapter : public SE_SoundRecorderIntrf
{
public:
    explicit RecorderAdapter(ST_SoundRecordManager* manager) : m_manager(manager) {}

    void Init() override { m_manager->Init(); }
    bool startRecording() override { return m_manager->startRecording(); }
    bool closeStream() override { return m_manager->closeStream(); }
    std::size_t GetRecordingSize() const override { return m_manager->getRecording().m_samples.size(); }
    bool startPlaying(QObject* receiver) override { return m_manager->startPlaying(receiver); }
    QString saveRecordingToFile(int id) override { return m_manager->saveRecordingToFile(id); }

private:
    ST_SoundRecordManager* m_manager;
};

class MovieFrames : public SE_MovieFramesIntrf
{
public:
    explicit MovieFrames(QByteArray bytes, QString const& name) : m_bytes(std::move(bytes))
    {
        QByteArray const local = name.toLocal8Bit();
        m_reader =
            std::make_unique<MMX_MovieReader>(reinterpret_cast<unsigned char const*>(m_bytes.constData()),
                                              static_cast<std::size_t>(m_bytes.size()), local.constData());
    }

    int GetWidth() const override { return m_reader->GetWidth(); }
    int GetHeight() const override { return m_reader->GetHeight(); }
    bool NextImage(double& time, std::vector<unsigned char>& rgba) override
    {
        return m_reader->NextImage(time, rgba);
    }

private:
    // The reader reads from these bytes for as long as it lives.
    QByteArray m_bytes;
    std::unique_ptr<MMX_MovieReader> m_reader;
};

std::unique_ptr<SE_MediaSoundPlayerIntrf> Adopt(SE_SoundDataIteratorInterface* iterator)
{
    // CreateSoundPlayer owns the iterator from the call on, also when it throws.
    try
    {
        return std::make_unique<PlayerAdapter>(MMX_SoundPlayer::CreateSoundPlayer(iterator));
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<SE_MediaSoundPlayerIntrf>
MMX_MediaSoundServices::CreateBufferPlayer(SE_SoundBufferIntrf const* buffer)
{
    if (!buffer)
        return nullptr;
    SE_SoundDataIteratorInterface* iterator = nullptr;
    try
    {
        iterator = new MMX_SoundBufferDataIterator(buffer, -1);
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
    return Adopt(iterator);
}

std::unique_ptr<SE_MediaSoundPlayerIntrf>
MMX_MediaSoundServices::CreateTrackPlayer(std::vector<SE_MediaSoundClip> const& clips, int frameRate,
                                          int stopFrame)
{
    auto* iterator = new MMX_SoundTrackDataIterator(true, MMX_SoundPlayer::kRate, 16, 2, frameRate);
    MMX_SoundClips track;
    for (SE_MediaSoundClip const& clip : clips)
    {
        MMX_SoundClip added;
        added.startFrame = clip.startFrame;
        added.endFrame = clip.stopFrame;
        added.buffer = clip.buffer;
        track.push_back(added);
    }
    iterator->AddBuffers(track);
    iterator->SetStopFrame(stopFrame);
    return Adopt(iterator);
}

bool MMX_MediaSoundServices::InitializeImport()
{
    return MMX_Util::Initialize();
}

UT_String MMX_MediaSoundServices::GetImportFilter()
{
    UT_String extension;
    UT_String filter;
    MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(extension, filter);
    return filter;
}

std::unique_ptr<SE_MovieFramesIntrf> MMX_MediaSoundServices::OpenMovie(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxMovieBytes)
        return nullptr;
    QByteArray bytes = file.readAll();
    try
    {
        return std::make_unique<MovieFrames>(std::move(bytes), path);
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

std::unique_ptr<SE_SoundRecorderIntrf>
MMX_MediaSoundServices::WrapRecordManager(ST_SoundRecordManager* manager)
{
    return manager ? std::make_unique<RecorderAdapter>(manager) : nullptr;
}

MMX_MediaSoundServices::MMX_MediaSoundServices() = default;

MMX_MediaSoundServices::~MMX_MediaSoundServices() = default;

SE_SoundRecorderIntrf* MMX_MediaSoundServices::GetRecorder()
{
    if (!m_recorder)
    {
        m_recordManager = std::make_unique<ST_SoundRecordManager>();
        m_recorder = WrapRecordManager(m_recordManager.get());
    }
    return m_recorder.get();
}
