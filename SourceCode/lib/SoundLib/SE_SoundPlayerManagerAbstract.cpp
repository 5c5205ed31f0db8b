#include "SE_SoundPlayerManagerAbstract.h"

SE_SoundPlayerIntrf::~SE_SoundPlayerIntrf() = default;

SE_SoundPlayerManagerAbstract::~SE_SoundPlayerManagerAbstract() = default;

SE_SoundPlayerManagerAbstract* SE_SoundPlayerManagerAbstract::m_impl = nullptr;
