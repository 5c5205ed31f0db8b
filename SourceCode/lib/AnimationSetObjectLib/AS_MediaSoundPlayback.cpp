#include "AS_MediaSoundPlayback.h"

AS_MediaSoundPlaybackFactory* AS_MediaSoundPlaybackFactory::m_impl = nullptr;

AS_MediaSoundPlayback::~AS_MediaSoundPlayback() = default;

AS_MediaSoundPlaybackFactory::~AS_MediaSoundPlaybackFactory() = default;
