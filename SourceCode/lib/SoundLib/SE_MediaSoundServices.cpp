#include "SE_MediaSoundServices.h"

SE_MediaSoundPlayerIntrf::~SE_MediaSoundPlayerIntrf() = default;
SE_SoundRecorderIntrf::~SE_SoundRecorderIntrf() = default;
SE_MovieFramesIntrf::~SE_MovieFramesIntrf() = default;
SE_MediaSoundServices::~SE_MediaSoundServices() = default;

SE_MediaSoundServices* SE_MediaSoundServices::m_impl = nullptr;
