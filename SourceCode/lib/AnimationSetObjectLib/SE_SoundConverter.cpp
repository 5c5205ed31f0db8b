#include "SE_SoundConverter.h"

SE_SoundConverterFactory* SE_SoundConverterFactory::_instance = nullptr;

SE_SoundConverter::~SE_SoundConverter() = default;

void SE_SoundConverter::CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>&, double,
                                           SE_SoundConverterProgressIntrf*)
{
}

void SE_SoundConverter::CoreLipSyncCompute(AS_DopeSheetSoundCell*, double, SE_SoundConverterProgressIntrf*) {}

SE_SoundConverterFactory::~SE_SoundConverterFactory() = default;

UT_SharedPtr<SE_SoundConverter> SE_SoundConverterFactory::Converter()
{
    return UT_SharedPtr<SE_SoundConverter>(new SE_SoundConverter);
}
