#include "SE_SoundDataImplIntrf.h"

SE_SoundDataImplIntrf::~SE_SoundDataImplIntrf() = default;

SE_SoundDataAbstrFactory::~SE_SoundDataAbstrFactory() = default;

SE_SoundDataAbstrFactory* SE_SoundDataAbstrFactory::m_impl = nullptr;
