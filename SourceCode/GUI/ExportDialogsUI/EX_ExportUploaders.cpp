#include "EX_Export.h"

// The uploaders to the video sites are not built yet: no upload follows an export until they are.
EX_WebExporter* EX_Export::NewYouTubeExporter(PL_FileSpec const&)
{
    return nullptr;
}

EX_WebExporter* EX_Export::NewFacebookExporter(PL_FileSpec const&, double)
{
    return nullptr;
}

void EX_Export::DeleteWebExporter(EX_WebExporter*) {}
