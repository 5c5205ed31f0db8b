#pragma once
// The memory side of the object cache: for each kind of cached object a
// least-recently-used cache of references, within a budget in units of
// 100,000 bytes. A reference kept here holds its object in memory after its
// users let go; when the budget pushes it out and no other reference remains,
// the object goes to the disk cache. Only insertion makes an entry recent.
//
// The manager lives as long as the process and releases nothing at exit
// (references dropped then would write objects out during shutdown).
// GUI thread only.

#include <QCache>
#include <QtGlobal>

#include <cstdint>
#include <map>
#include <memory>

class UT_CacheablePtrInterface;
class UT_CacheablePtrRefBase;
class UT_Id;

class UT_SimpleCacheMgr
{
public:
    // The unit of every budget and cost.
    static constexpr std::int64_t kBytesPerUnit = 100000;

    static UT_SimpleCacheMgr* Instance();

    // Budget of one kind: bytes in units, but 1 below 2 units. Creates the
    // kind's cache, or sets and trims the existing one.
    void SetMaximumMemoryUsage(int kind, long bytes);
    // Shares a total evenly over the existing kinds (integer division of the
    // units, the total counting as 1 unit below 2), trimming each.
    void SetMaximumTotalMemoryUsage(long bytes);
    // Keeps a new reference to obj under its id, at a cost of its size in
    // units (at least 1), replacing an older one. False, keeping nothing, when
    // the cost exceeds the kind's whole budget or the kind has no cache.
    bool ReferenceIsUsed(int kind, UT_CacheablePtrInterface const* obj);
    // Drops the reference kept under the id, in the first kind holding it.
    void Removed(UT_Id const& id);
    // Drops every reference.
    void ClearCache();

    // Cost in units of an object of that many bytes: at least 1.
    static std::int64_t CostOf(std::uint64_t bytes);
    // The kind's budget and its used cost in units; -1 when it has no cache.
    std::int64_t GetMaximumCost(int kind) const;
    std::int64_t GetTotalCost(int kind) const;
    bool Holds(int kind, UT_Id const& id) const;

private:
    UT_SimpleCacheMgr() = default;
    ~UT_SimpleCacheMgr() = default;

    using Cache = QCache<qint64, UT_CacheablePtrRefBase>;
    std::map<int, std::unique_ptr<Cache>> m_caches;
};
