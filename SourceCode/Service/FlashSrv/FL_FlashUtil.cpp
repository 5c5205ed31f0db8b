#include "FL_FlashUtil.h"

#include "PL_FileSpec.h"
#include "flaMovie.h"

bool FL_FlashUtil::IsFormatSupported(UT_String const& extension)
{
    return extension == UT_String("swf");
}

bool FL_FlashUtil::isProtected(PL_FileSpec const& file)
{
    if (!IsFormatSupported(file.GetExtension()))
        return true;
    flaMovie movie;
    if (!movie.ReadMovieFromFile(file, nullptr))
        return true;
    return movie.m_protected;
}

bool FL_FlashUtil::GetFlashFilter(FormatMap& table)
{
    table.clear();
    table["Flash"].insert("swf");
    return true;
}
