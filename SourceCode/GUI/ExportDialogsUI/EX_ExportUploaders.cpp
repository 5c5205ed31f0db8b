#include "EX_Export.h"

#include "EX_FacebookExporter.h"
#include "EX_YouTubeExporter.h"
#include "PL_FileSpec.h"

namespace
{
EX_Export::UploaderMaker& Maker()
{
    static EX_Export::UploaderMaker maker;
    return maker;
}
} // namespace

void EX_Export::SetUploaderMaker(UploaderMaker maker)
{
    Maker() = std::move(maker);
}

EX_WebExporter* EX_Export::NewUploader(int site, PL_FileSpec const& file, double duration)
{
    if (Maker())
        return Maker()(site, file, duration);
    // Each uploader starts its exchange with the site as it is made.
    if (site == EX_ExporterBase::PostExportYouTube)
        return new EX_YouTubeExporter(file);
    if (site == EX_ExporterBase::PostExportFacebook)
        return new EX_FacebookExporter(file, duration);
    return nullptr;
}

void EX_Export::DeleteWebExporter(EX_WebExporter* webExporter)
{
    delete webExporter;
}
