#include "IM_ImportProvider.h"

#include "FL_FlashImport.h"
#include "FL_FlashImportCommand.h"
#include "IM_BmpVectorize.h"
#include "MMX_MovieClipImportCommand.h"
#include "MMX_Util.h"
#include "UT_Progress.h"
#include "UT_String.h"

#include <limits>

void IM_ImportProvider::Install()
{
    static IM_ImportProvider provider;
    if (!_instance)
        _instance = &provider;
}

bool IM_ImportProvider::IsMovieFormatSupported(UT_String const& extension) const
{
    return MMX_Util::IsMovieFormatSupported(extension);
}

bool IM_ImportProvider::ImportFromBuffer(UT_String const& levelName, CDopeSheetObj& scene,
                                         UT_Progress* progress, unsigned char const* bytes, unsigned int size)
{
    if (!bytes || size == 0)
        return false;
    FL_FlashImport import(levelName, scene, progress);
    return import.ImportFromBuffer(reinterpret_cast<char const*>(bytes), size);
}

std::unique_ptr<UT_Command>
IM_ImportProvider::ExecuteFlashImportCommand(unsigned char const* bytes, unsigned int size,
                                             UT_String const& levelName, CDopeSheetObj& scene,
                                             CAnimationSetObj* project, UT_Progress* progress)
{
    if (!bytes || size == 0 || !project || size > static_cast<unsigned>(std::numeric_limits<int>::max()))
        return nullptr;
    UT_QuietProgress quiet;
    FL_FlashImportCommand command(reinterpret_cast<char const*>(bytes), static_cast<int>(size), levelName,
                                  scene, *project, progress ? *progress : quiet);
    return std::unique_ptr<UT_Command>(command.Execute());
}

std::unique_ptr<UT_Command>
IM_ImportProvider::ExecuteMovieClipImportCmd(PL_FileSpec const& file, UT_String const& levelName,
                                             int frameRate, double opacity, CDopeSheetObj& scene,
                                             CAnimationSetObj* project, UT_Progress* progress)
{
    MMX_MovieClipImportCommand command(file, levelName, frameRate, opacity, scene, project, progress);
    return std::unique_ptr<UT_Command>(command.Execute());
}

SmPtr<BM_BmpVectorizeBase>
IM_ImportProvider::GetBitmapVectorizer(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                       BM_BmpVectorizeBase::eVectorizationType type, bool option)
{
    return SmPtr<BM_BmpVectorizeBase>(new IM_BmpVectorize(iterator, project, type, option));
}
