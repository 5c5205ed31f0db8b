#pragma once
// The size report of a Flash export: exporters register named items (each under a parent item) and give the
// returned cost code to the records they make; while the movie is written the bit writer reports every bit
// under the current cost code, and the item and all its ancestors receive it.

#include "UT_String.h"
#include "flaDump.h"

#include <vector>

class FL_FlashExport;

class FL_SizeReporter : public flaDump::SizeCallback
{
public:
    class Item
    {
    public:
        Item(UT_String const& name, unsigned int parent) : m_name(name), m_parent(parent) {}
        UT_String GetName() const { return m_name; }
        unsigned int GetBitCount() const { return m_bitCount; }
        unsigned int GetParent() const { return m_parent; }

    private:
        friend class FL_SizeReporter;
        UT_String m_name;
        unsigned int m_parent = 0;
        unsigned int m_bitCount = 0;
    };
    using const_iterator = std::vector<Item>::const_iterator;

    explicit FL_SizeReporter(FL_FlashExport& owner);
    // A reporter that no export owns.
    FL_SizeReporter();
    FL_SizeReporter(FL_SizeReporter const&) = default;
    ~FL_SizeReporter() override;

    // While an override is set, every item asked for is the override: what is built meanwhile is charged to
    // one item.
    unsigned int AddItem(UT_String const& name, unsigned int parentCostCode);
    void SetCostCodeOverride(unsigned int costCode) { m_override = costCode; }
    void ClearCostCodeOverride() { m_override = 0; }

    void ReportBits(unsigned int costCode, unsigned int bitCount) override;
    unsigned int GetTotalSize() const { return m_totalBits; }

    void AddHeader(UT_String const& line) { m_header.push_back(line); }
    UT_String GetHeader() const;

    const_iterator BeginItems() const { return m_items.begin(); }
    const_iterator EndItems() const { return m_items.end(); }
    std::size_t GetItemCount() const { return m_items.size(); }
    int GetItemLevel(const_iterator item) const;
    // Tree order, each item after its parent and its earlier siblings' subtrees. The cost codes held by
    // records no longer name their items afterwards.
    void SortItems();
    bool IsSorted() const { return m_sorted; }

private:
    FL_FlashExport* m_export = nullptr;
    std::vector<UT_String> m_header;
    std::vector<Item> m_items;
    unsigned int m_override = 0;
    bool m_sorted = false;
    unsigned int m_totalBits = 0;
};
