#include "FL_SizeReporter.h"

#include <QCoreApplication>

#include <algorithm>

FL_SizeReporter::FL_SizeReporter(FL_FlashExport& owner) : FL_SizeReporter()
{
    m_export = &owner;
}

FL_SizeReporter::FL_SizeReporter()
{
    m_items.emplace_back(UT_String(QCoreApplication::translate("QObject", "Other")), 0);
}

FL_SizeReporter::~FL_SizeReporter() = default;

unsigned int FL_SizeReporter::AddItem(UT_String const& name, unsigned int parentCostCode)
{
    if (m_override != 0)
        return m_override;
    m_items.emplace_back(name, parentCostCode);
    return static_cast<unsigned int>(m_items.size() - 1);
}

void FL_SizeReporter::ReportBits(unsigned int costCode, unsigned int bitCount)
{
    m_totalBits += bitCount;
    // A cost code that names no item (a record made by another reporter) counts for the total only; the
    // walk is bounded so that a parent chain can never loop.
    std::size_t steps = 0;
    for (unsigned int code = costCode; code < m_items.size() && steps <= m_items.size(); ++steps)
    {
        m_items[code].m_bitCount += bitCount;
        if (code == 0)
            break;
        code = m_items[code].m_parent;
        if (code == 0)
            break;
    }
}

UT_String FL_SizeReporter::GetHeader() const
{
    if (m_header.empty())
        return UT_String(QCoreApplication::translate("QObject", "No Header"));
    UT_String all;
    for (UT_String const& line : m_header)
        all = all + line + UT_String("\r\n");
    return all;
}

int FL_SizeReporter::GetItemLevel(const_iterator item) const
{
    int level = 1;
    std::size_t steps = 0;
    for (unsigned int parent = item->m_parent;
         parent != 0 && parent < m_items.size() && steps < m_items.size();
         parent = m_items[parent].m_parent, ++steps)
        ++level;
    return level;
}

void FL_SizeReporter::SortItems()
{
    std::size_t const count = m_items.size();
    // Each item's chain from its top-level ancestor down to itself.
    std::vector<std::vector<unsigned int>> chains(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::vector<unsigned int>& chain = chains[i];
        unsigned int code = i;
        while (code != 0 && code < count && chain.size() <= count)
        {
            chain.push_back(code);
            code = m_items[code].m_parent;
        }
        std::reverse(chain.begin(), chain.end());
    }
    std::vector<unsigned int> order(count);
    for (unsigned int i = 0; i < count; ++i)
        order[i] = i;
    // Item 0 has the empty chain, which comes first; a prefix comes before what extends it.
    std::stable_sort(order.begin(), order.end(),
                     [&chains](unsigned int a, unsigned int b) { return chains[a] < chains[b]; });
    std::vector<unsigned int> position(count, 0);
    for (unsigned int p = 0; p < count; ++p)
        position[order[p]] = p;
    std::vector<Item> sorted;
    sorted.reserve(count);
    for (unsigned int p = 0; p < count; ++p)
    {
        Item item = m_items[order[p]];
        item.m_parent = item.m_parent < count ? position[item.m_parent] : 0;
        sorted.push_back(item);
    }
    m_items = std::move(sorted);
    m_sorted = true;
}
