// The sound of the movie clips under the sheet's selection, through the player the multimedia services
// register.
#include "AS_CellIteratorObservable.h"
#include "AS_MediaSoundPlayback.h"
#include "AS_SoundLevel.h"
#include "DS_DopeSheetViewImpl.h"

void DS_DopeSheetViewImpl::PlayMediaSoundPlayer()
{
    StopMediaSoundPlayer();
    AS_MediaSoundPlaybackFactory* const factory = AS_MediaSoundPlaybackFactory::m_impl;
    if (!factory || !AS_GlobalCellIteratorObservable.GetDopeSheet())
        return;
    m_mediaPlayer = factory->Create(AS_CellIterator(AS_GlobalCellIteratorObservable));
    if (m_mediaPlayer)
        m_mediaPlayer->PlayMedia(AS_SoundLevel::GetFrameRate());
}

void DS_DopeSheetViewImpl::StopMediaSoundPlayer()
{
    if (!m_mediaPlayer)
        return;
    m_mediaPlayer->StopMedia();
    m_mediaPlayer.reset();
}
