#include "UT_CacheableObj.h"

UT_CacheableObj::~UT_CacheableObj() = default;

UT_String UT_CacheableObj::GetFilePath(UT_String const& base) const
{
    return base;
}
