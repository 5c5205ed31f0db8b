#include "AS_SceneSoundPlayback.h"

AS_SceneSoundFactory* AS_SceneSoundFactory::m_impl = nullptr;

AS_ScenePlaybackSound::~AS_ScenePlaybackSound() = default;

AS_SceneScrubSound::~AS_SceneScrubSound() = default;

AS_SceneSoundFactory::~AS_SceneSoundFactory() = default;
