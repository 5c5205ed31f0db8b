#include "FL_FlashUtil.h"

#include "PL_FileSpec.h"
#include "flaMovie.h"

#include <QString>

bool FL_FlashUtil::IsFormatSupported(UT_String const& extension)
{
    QString text = extension.ToQString();
    if (text.startsWith('.'))
        text.remove(0, 1);
    return text.compare("swf", Qt::CaseInsensitive) == 0;
}

bool FL_FlashUtil::isProtected(PL_FileSpec const& file)
{
    flaMovie movie;
    if (!movie.ReadMovieFromFile(file, nullptr))
        return false;
    return movie.m_protected;
}

bool FL_FlashUtil::GetFlashFilter(FormatMap& table)
{
    table.clear();
    table["Flash"].insert("swf");
    return true;
}
