#pragma once
// The clock the caches date their entries by.

#include <QDateTime>

// Seconds since the epoch.
inline unsigned int UT_CacheNow()
{
    return static_cast<unsigned int>(QDateTime::currentSecsSinceEpoch());
}
