#include "MMX_SoundServices.h"

#include "MMX_MediaSoundPlayback.h"
#include "MMX_MediaSoundServices.h"
#include "MMX_SceneSoundPlayback.h"
#include "MMX_SoundBuffer.h"
#include "MMX_SoundDataImpl.h"
#include "MMX_SoundPlayerManager.h"

void MMX_InstallSoundServices()
{
    // Made in this order, so that at exit the players stop before the buffers and stores they play go; all
    // three go before the player manager's own tables, which exist from before main.
    static MMX_SoundDataFactory data;
    static MMX_SoundBufferFactory buffers;
    static MMX_SoundPlayerManager players;
    static MMX_MediaSoundServices media;
    static MMX_MediaSoundPlaybackFactory mediaPlayback;
    static MMX_SceneSoundFactory sceneSound;
    SE_SoundDataAbstrFactory::m_impl = &data;
    SE_SoundBufferFactoryAbstract::m_impl = &buffers;
    SE_SoundPlayerManagerAbstract::m_impl = &players;
    SE_MediaSoundServices::m_impl = &media;
    AS_MediaSoundPlaybackFactory::m_impl = &mediaPlayback;
    AS_SceneSoundFactory::m_impl = &sceneSound;
}
