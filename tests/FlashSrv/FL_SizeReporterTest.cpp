// The size report: items in a tree, bits charged to an item and its ancestors, the override that charges a
// whole build to one item, and the tree order the report writer reads.

#include "FL_SizeReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Name(FL_SizeReporter::Item const& item)
{
    return item.GetName().ToQString().toStdString();
}
} // namespace

TEST(FL_SizeReporterTest, SortsIntoTreeOrderWithLevels)
{
    FL_SizeReporter reporter;
    unsigned int const a = reporter.AddItem("A", 0);
    unsigned int const b = reporter.AddItem("B", 0);
    unsigned int const a1 = reporter.AddItem("A1", a);
    reporter.AddItem("B1", b);
    reporter.AddItem("A2", a);
    reporter.ReportBits(a1, 80);
    reporter.SortItems();
    EXPECT_TRUE(reporter.IsSorted());

    std::vector<std::string> names;
    std::vector<int> levels;
    for (auto it = reporter.BeginItems(); it != reporter.EndItems(); ++it)
    {
        names.push_back(Name(*it));
        levels.push_back(reporter.GetItemLevel(it));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Other", "A", "A1", "A2", "B", "B1"}));
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 2, 2, 1, 2}));
    // The parents follow the items to their new places: A1's bits are still under A.
    auto const aItem = reporter.BeginItems() + 1;
    auto const a1Item = reporter.BeginItems() + 2;
    EXPECT_EQ(aItem->GetBitCount(), 80u);
    EXPECT_EQ(a1Item->GetBitCount(), 80u);
    EXPECT_EQ(a1Item->GetParent(), 1u);
    // A copy keeps the whole report (the report writer works on one).
    FL_SizeReporter const copy(reporter);
    EXPECT_EQ(copy.GetItemCount(), 6u);
    EXPECT_EQ(Name(*(copy.BeginItems() + 3)), "A2");
}

TEST(FL_SizeReporterTest, BitsGoToTheItemItsAncestorsAndTheTotalOnce)
{
    FL_SizeReporter reporter;
    unsigned int const scene = reporter.AddItem("Scene", 0);
    unsigned int const level = reporter.AddItem("Level", scene);
    unsigned int const drawing = reporter.AddItem("Drawing", level);
    unsigned int const other = reporter.AddItem("Sound", 0);
    reporter.ReportBits(drawing, 100);
    reporter.ReportBits(0, 7);
    reporter.ReportBits(other, 3);

    std::vector<unsigned int> bits;
    for (auto it = reporter.BeginItems(); it != reporter.EndItems(); ++it)
        bits.push_back(it->GetBitCount());
    // "Other" (item 0) gets only what was written under cost code 0: it is nobody's ancestor.
    EXPECT_EQ(bits, (std::vector<unsigned int>{7, 100, 100, 100, 3}));
    EXPECT_EQ(reporter.GetTotalSize(), 110u);
    // A cost code no item has (a damaged record) counts for the total only.
    reporter.ReportBits(99, 5);
    EXPECT_EQ(reporter.GetTotalSize(), 115u);
}

TEST(FL_SizeReporterTest, OverrideAnswersItselfAndAddsNothing)
{
    FL_SizeReporter reporter;
    reporter.AddItem("Sprite", 0);
    std::size_t const before = reporter.GetItemCount();
    reporter.SetCostCodeOverride(7);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reporter.AddItem("Inner", 1), 7u);
    EXPECT_EQ(reporter.GetItemCount(), before);
    reporter.ClearCostCodeOverride();
    EXPECT_EQ(reporter.AddItem("After", 0), before);
}

TEST(FL_SizeReporterTest, HeaderLinesEndWithCarriageReturnLineFeed)
{
    FL_SizeReporter reporter;
    EXPECT_EQ(reporter.GetHeader().ToQString(), "No Header");
    reporter.AddHeader("Export report for /tmp/a.swf");
    reporter.AddHeader("Total size: 12 bytes");
    EXPECT_EQ(reporter.GetHeader().ToQString(), "Export report for /tmp/a.swf\r\nTotal size: 12 bytes\r\n");
}
