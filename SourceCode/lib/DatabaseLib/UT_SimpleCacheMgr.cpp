#include "UT_SimpleCacheMgr.h"

#include "UT_CacheablePtr.h"
#include "UT_CacheablePtrInterface.h"
#include "UT_Id.h"

#include <vector>

namespace
{

// A budget in units: bytes truncated to units, and never below 1 unit, so
// that a tiny budget still holds the object in use. Negative counts read as 0.
std::int64_t LimitOf(long bytes)
{
    std::int64_t const units =
        bytes > 0 ? static_cast<std::int64_t>(bytes) / UT_SimpleCacheMgr::kBytesPerUnit : 0;
    return units < 2 ? 1 : units;
}

} // namespace

UT_SimpleCacheMgr* UT_SimpleCacheMgr::Instance()
{
    // Never destroyed: see the header.
    static UT_SimpleCacheMgr* const instance = new UT_SimpleCacheMgr();
    return instance;
}

std::int64_t UT_SimpleCacheMgr::CostOf(std::uint64_t bytes)
{
    std::int64_t const units = static_cast<std::int64_t>(bytes / static_cast<std::uint64_t>(kBytesPerUnit));
    return units == 0 ? 1 : units;
}

void UT_SimpleCacheMgr::SetMaximumMemoryUsage(int kind, long bytes)
{
    std::int64_t const limit = LimitOf(bytes);
    auto const found = m_caches.find(kind);
    if (found == m_caches.end())
        m_caches.emplace(kind, std::make_unique<Cache>(static_cast<qsizetype>(limit)));
    else
        found->second->setMaxCost(static_cast<qsizetype>(limit));
}

void UT_SimpleCacheMgr::SetMaximumTotalMemoryUsage(long bytes)
{
    if (m_caches.empty())
        return;
    std::int64_t const each = LimitOf(bytes) / static_cast<std::int64_t>(m_caches.size());
    for (auto& [kind, cache] : m_caches)
        cache->setMaxCost(static_cast<qsizetype>(each));
}

bool UT_SimpleCacheMgr::ReferenceIsUsed(int kind, UT_CacheablePtrInterface const* obj)
{
    if (!obj)
        return false;
    auto const found = m_caches.find(kind);
    if (found == m_caches.end())
        return false;
    UT_CacheablePtrRefBase* const ref = obj->CreateRef();
    // The cache owns the reference from here on, also when it refuses it.
    return found->second->insert(obj->Id().AsInt64(), ref, static_cast<qsizetype>(CostOf(obj->Size())));
}

void UT_SimpleCacheMgr::Removed(UT_Id const& id)
{
    qint64 const key = id.AsInt64();
    for (auto& [kind, cache] : m_caches)
        if (cache->remove(key))
            return;
}

void UT_SimpleCacheMgr::ClearCache()
{
    for (auto& [kind, cache] : m_caches)
        cache->clear();
}

std::int64_t UT_SimpleCacheMgr::GetMaximumCost(int kind) const
{
    auto const found = m_caches.find(kind);
    return found == m_caches.end() ? -1 : static_cast<std::int64_t>(found->second->maxCost());
}

std::int64_t UT_SimpleCacheMgr::GetTotalCost(int kind) const
{
    auto const found = m_caches.find(kind);
    return found == m_caches.end() ? -1 : static_cast<std::int64_t>(found->second->totalCost());
}

bool UT_SimpleCacheMgr::Holds(int kind, UT_Id const& id) const
{
    auto const found = m_caches.find(kind);
    return found != m_caches.end() && found->second->contains(id.AsInt64());
}
