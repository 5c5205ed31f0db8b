#include "VS_CacheBudgets.h"

#include "BM_CacheableBitmapBuffer.h"
#include "UT_CacheablePtr.h"
#include "UT_SimpleCacheMgr.h"
#include "VS_Shader.h"

void VS_SetCacheBudgets(long totalBytes)
{
    UT_CacheablePtr<BM_CacheableBitmapBuffer>::s_type = 1;
    UT_CacheablePtr<VS_Shader>::s_type = 2;
    for (int kind = 1; kind <= 3; ++kind)
        UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(kind, 1000);
    UT_SimpleCacheMgr::Instance()->SetMaximumTotalMemoryUsage(totalBytes);
}
