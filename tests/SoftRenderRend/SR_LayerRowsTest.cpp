// Render-layer containers skip the layers a row lies outside of: the rows each layer reports after Prepare
// decide which layers a row reaches, and a layer that reports none, or joins after Prepare, meets every row.

#include "SR_DrawingObject.h"
#include "SR_Layer.h"
#include "SR_Sampling.h"

#include <gtest/gtest.h>

#include <vector>

namespace sr_layer_rows_test
{
namespace
{
// Notes the rows it is asked to shade; reports the rows it was given, or none.
class RowNotingLayer : public SR_Layer
{
public:
    RowNotingLayer(bool known, int first, int last, std::vector<RowNotingLayer const*>* visits)
        : m_known(known), m_first(first), m_last(last), m_visits(visits)
    {
    }
    void Shade(SR_Sampling& sampling) override
    {
        rows.push_back(sampling.GetRow());
        if (sampling.GetRow() == 4)
            m_visits->push_back(this);
    }
    void Shade(SR_MaskLine& line, SR_Sampling*) const override { maskRows.push_back(line.GetRow()); }
    void Prepare(SR_BitMapCanvas*, SR_Options const&) override {}
    bool GetRows(int& first, int& last) const override
    {
        first = m_first;
        last = m_last;
        return m_known;
    }

    std::vector<int> rows;
    mutable std::vector<int> maskRows;

private:
    bool m_known;
    int m_first;
    int m_last;
    std::vector<RowNotingLayer const*>* m_visits;
};
} // namespace

TEST(SR_LayerRowsTest, ARowReachesOnlyTheLayersWhoseRowsHoldIt)
{
    struct Case
    {
        char const* name;
        bool known;
        int first, last;
        std::vector<int> expected;
    };
    Case const cases[] = {
        {"rows 3 to 5", true, 3, 5, {3, 4, 5}},
        {"one row", true, 0, 0, {0}},
        {"no rows", true, 1, 0, {}},
        {"rows beyond the image", true, 8, 40, {8, 9}},
        {"unknown rows", false, 4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    SR_LayerContainer container;
    std::vector<RowNotingLayer*> layers;
    std::vector<RowNotingLayer const*> visits; // of row 4, in order
    for (Case const& c : cases)
    {
        layers.push_back(new RowNotingLayer(c.known, c.first, c.last, &visits));
        container.Add(layers.back());
    }
    container.Prepare(nullptr, SR_Options());
    // Added after Prepare: not known, so every row.
    auto* late = new RowNotingLayer(true, 2, 2, &visits);
    container.Add(late);

    SR_Sampling sampling(4, 0, false, true, nullptr);
    SR_MaskLine line(4, 0);
    // Twice top down: the second pass starts over.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 10; ++row)
        {
            sampling.Reset(row);
            container.Shade(sampling);
            line.Reset(row);
            container.Shade(line, &sampling);
        }
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        std::vector<int> twice = cases[i].expected;
        twice.insert(twice.end(), cases[i].expected.begin(), cases[i].expected.end());
        EXPECT_EQ(layers[i]->rows, twice) << cases[i].name;
        EXPECT_EQ(layers[i]->maskRows, twice) << cases[i].name;
    }
    EXPECT_EQ(late->rows.size(), 20u);
    // Front to back, the last added first, in both passes.
    std::vector<RowNotingLayer const*> const front = {late, layers[4], layers[0], late, layers[4], layers[0]};
    EXPECT_EQ(visits, front);
}

} // namespace sr_layer_rows_test
