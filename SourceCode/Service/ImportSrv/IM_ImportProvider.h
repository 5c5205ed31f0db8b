#pragma once
// The import services' side of what the lower libraries ask of them: movies are told by the extensions the
// multimedia services read and imported as movie clips, Flash movies held in memory are read by the Flash
// services, and bitmap vectorisers are the import services' own.

#include "UT_ImportProviderAbstract.h"

class IM_ImportProvider : public UT_ImportProviderAbstract
{
public:
    IM_ImportProvider() = default;
    ~IM_ImportProvider() override = default;

    // Makes the process's provider the lower libraries are handed (once; it lives until the process ends).
    static void Install();

    bool IsMovieFormatSupported(UT_String const& extension) const override;
    bool ImportFromBuffer(UT_String const& levelName, CDopeSheetObj& scene, UT_Progress* progress,
                          unsigned char const* bytes, unsigned int size) override;
    std::unique_ptr<UT_Command> ExecuteFlashImportCommand(unsigned char const* bytes, unsigned int size,
                                                          UT_String const& levelName, CDopeSheetObj& scene,
                                                          CAnimationSetObj* project,
                                                          UT_Progress* progress) override;
    std::unique_ptr<UT_Command> ExecuteMovieClipImportCmd(PL_FileSpec const& file, UT_String const& levelName,
                                                          int frameRate, double opacity, CDopeSheetObj& scene,
                                                          CAnimationSetObj* project,
                                                          UT_Progress* progress) override;
    SmPtr<BM_BmpVectorizeBase> GetBitmapVectorizer(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                                   BM_BmpVectorizeBase::eVectorizationType type,
                                                   bool option) override;
};
