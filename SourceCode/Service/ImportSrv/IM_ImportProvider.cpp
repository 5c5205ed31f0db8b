#include "IM_ImportProvider.h"

#include "MMX_MovieClipImportCommand.h"
#include "MMX_Util.h"
#include "UT_String.h"

bool IM_ImportProvider::IsMovieFormatSupported(UT_String const& extension) const
{
    return MMX_Util::IsMovieFormatSupported(extension);
}

bool IM_ImportProvider::ImportFromBuffer(UT_String const&, CDopeSheetObj&, UT_Progress*, unsigned char const*,
                                         unsigned int)
{
    return false;
}

std::unique_ptr<UT_Command>
IM_ImportProvider::ExecuteMovieClipImportCmd(PL_FileSpec const& file, UT_String const& levelName,
                                             int frameRate, double opacity, CDopeSheetObj& scene,
                                             CAnimationSetObj* project, UT_Progress* progress)
{
    MMX_MovieClipImportCommand command(file, levelName, frameRate, opacity, scene, project, progress);
    return std::unique_ptr<UT_Command>(command.Execute());
}
