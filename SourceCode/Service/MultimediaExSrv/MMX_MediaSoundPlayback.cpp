#include "MMX_MediaSoundPlayback.h"

#include "MMX_MediaSoundPlayer.h"

namespace
{

class Playback : public AS_MediaSoundPlayback
{
public:
    explicit Playback(AS_CellIterator const& iterator) : m_player(iterator) {}
    void PlayMedia(int framesPerSecond) override { m_player.PlayMedia(framesPerSecond); }
    void StopMedia() override { m_player.StopMedia(); }
    bool IsPlaying() const override { return m_player.IsPlaying(); }

private:
    MMX_MediaSoundPlayer m_player;
};

} // namespace

std::unique_ptr<AS_MediaSoundPlayback> MMX_MediaSoundPlaybackFactory::Create(AS_CellIterator const& iterator)
{
    return std::make_unique<Playback>(iterator);
}
