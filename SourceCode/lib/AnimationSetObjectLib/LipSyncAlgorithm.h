#pragma once
// The lip-sync converter: each cell's sound, decoded through the registered sound-buffer factory at 8000 Hz,
// 16 bits, one channel, runs through the mouth-shape recogniser. The program's set-up installs its factory as
// the converter factory in use.

#include "SE_SoundConverter.h"

class LipSyncAlgorithm : public SE_SoundConverter
{
public:
    // Cells are cleared, decoded and written in order; a cancelled run leaves the current cell cleared and
    // the later ones untouched. Cells whose sound cannot be read keep their cleared lip-sync.
    void CoreLipSyncCompute(std::vector<AS_DopeSheetSoundCell*>& cells, double frameRate,
                            SE_SoundConverterProgressIntrf* progress) override;
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* cell, double frameRate,
                            SE_SoundConverterProgressIntrf* progress) override;
};

class LS_SoundConverterFactory : public SE_SoundConverterFactory
{
public:
    // Becomes the factory in use.
    LS_SoundConverterFactory();
    UT_SharedPtr<SE_SoundConverter> Converter() override;

    // Makes the one factory of the run, on the first call, and makes it the factory in use.
    static void Install();
};
