#include "EX_ExporterBase.h"

EX_ExporterBase::~EX_ExporterBase() = default;

bool EX_ExporterBase::DoExport(UT_Progress*, UT_String*, int const&, VideoType, UT_String, UT_String)
{
    return false;
}

bool EX_ExporterBase::CanUseFileNameFor(unsigned long, UT_String const&)
{
    return true;
}
