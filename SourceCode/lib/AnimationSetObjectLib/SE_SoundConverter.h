#pragma once
// Turns the sound of sound cells into one mouth-shape code per scene frame. Callers obtain a converter from
// the registered factory; the plain converter the base factory hands out does nothing.

#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"

#include <vector>

class AS_DopeSheetSoundCell;
class SE_SoundConverterProgressIntrf;

class SE_SoundConverter : public UT_ShareBase
{
public:
    ~SE_SoundConverter() override;
    virtual void CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& cells, double frameRate,
                                    SE_SoundConverterProgressIntrf* progress);
    virtual void CoreLipSyncCompute(AS_DopeSheetSoundCell* cell, double frameRate,
                                    SE_SoundConverterProgressIntrf* progress);
};

class SE_SoundConverterFactory
{
public:
    SE_SoundConverterFactory() = default;
    SE_SoundConverterFactory(SE_SoundConverterFactory const&) = delete;
    SE_SoundConverterFactory& operator=(SE_SoundConverterFactory const&) = delete;
    virtual ~SE_SoundConverterFactory();

    // A new converter, held once by the returned pointer.
    virtual UT_SharedPtr<SE_SoundConverter> Converter();

    // The factory in use: the lip-sync factory, installed by the program's set-up.
    static SE_SoundConverterFactory* _instance;
};
