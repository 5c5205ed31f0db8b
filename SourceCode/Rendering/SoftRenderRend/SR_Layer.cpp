#include "SR_Layer.h"

#include "SR_Sampling.h"

#include <algorithm>
#include <functional>
#include <limits>

SR_Layer::~SR_Layer() = default;

// ---- SR_LayerContainer ------------------------------------------------------------------------------------

SR_LayerContainer::~SR_LayerContainer() = default;

void SR_LayerContainer::Add(SR_Layer* layer)
{
    m_layers.emplace_back(layer);
}

bool SR_LayerContainer::MayCover(std::size_t layer, int row) const
{
    // Layers added after Prepare are not in the table: they take every row.
    if (layer >= m_rows.size())
        return true;
    return m_rows[layer].first <= row && row <= m_rows[layer].second;
}

void SR_LayerContainer::UpdateActive(int row)
{
    // Rows come top down through one image; a row above the last one, or the same again, starts over.
    if (row <= m_activeRow)
    {
        m_active.clear();
        m_cursor = 0;
    }
    m_activeRow = row;
    std::erase_if(m_active, [&](Active const& active) { return active.m_lastRow < row; });
    for (; m_cursor < m_byFirstRow.size() && m_rows[m_byFirstRow[m_cursor]].first <= row; ++m_cursor)
    {
        std::size_t const i = m_byFirstRow[m_cursor];
        if (m_rows[i].second < row)
            continue;
        // Kept front (highest index) first.
        auto const place =
            std::upper_bound(m_active.begin(), m_active.end(), i,
                             [](std::size_t layer, Active const& active) { return layer > active.m_layer; });
        m_active.insert(place, Active{i, m_rows[i].second, std::numeric_limits<int>::min()});
    }
}

void SR_LayerContainer::Shade(SR_Sampling& sampling)
{
    if (sampling.Full())
        return;
    int const row = sampling.GetRow();
    // Layers added after Prepare lie in front of the others and meet every row.
    for (std::size_t i = m_layers.size(); i-- > m_rows.size();)
    {
        m_layers[i]->Shade(sampling);
        if (sampling.Full())
            return;
    }
    UpdateActive(row);
    for (std::size_t a = 0; a < m_active.size(); ++a)
    {
        Active& active = m_active[a];
        // The layers lie all over the heap: their first touch waits on memory unless asked for ahead.
        if (a + 4 < m_active.size())
            __builtin_prefetch(m_layers[m_active[a + 4].m_layer].get());
        if (active.m_nextRow > row)
            continue;
        std::size_t const i = active.m_layer;
        m_layers[i]->Shade(sampling);
        active.m_nextRow = m_layers[i]->GetNextRow(row);
        if (sampling.Full())
            return;
    }
}

void SR_LayerContainer::Shade(SR_MaskLine& line, SR_Sampling* sampling) const
{
    int const row = line.GetRow();
    for (std::size_t i = m_layers.size(); i-- > 0;)
        if (MayCover(i, row))
            m_layers[i]->Shade(line, sampling);
}

void SR_LayerContainer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    m_rows.clear();
    m_rows.reserve(m_layers.size());
    m_active.clear();
    m_cursor = 0;
    m_activeRow = std::numeric_limits<int>::min();
    for (auto const& layer : m_layers)
    {
        layer->Prepare(canvas, options);
        int first = std::numeric_limits<int>::min();
        int last = std::numeric_limits<int>::max();
        if (!layer->GetRows(first, last))
        {
            first = std::numeric_limits<int>::min();
            last = std::numeric_limits<int>::max();
        }
        m_rows.emplace_back(first, last);
    }
    m_byFirstRow.resize(m_rows.size());
    for (std::size_t i = 0; i < m_byFirstRow.size(); ++i)
        m_byFirstRow[i] = i;
    std::stable_sort(m_byFirstRow.begin(), m_byFirstRow.end(),
                     [&](std::size_t a, std::size_t b) { return m_rows[a].first < m_rows[b].first; });
}

// ---- SR_StencilLayer --------------------------------------------------------------------------------------

SR_StencilLayer::SR_StencilLayer() = default;

// The mask container, a member, goes before the content held by the base.
SR_StencilLayer::~SR_StencilLayer() = default;

void SR_StencilLayer::Add(SR_Layer* layer)
{
    if (m_buildingMask)
        m_mask.Add(layer);
    else
        SR_LayerContainer::Add(layer);
}

void SR_StencilLayer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    m_mask.Prepare(canvas, options);
    SR_LayerContainer::Prepare(canvas, options);
}

void SR_StencilLayer::Shade(SR_Sampling& sampling)
{
    SR_MaskLine line(sampling.GetLength(), sampling.GetRow());
    m_mask.Shade(line, &sampling);
    if (!line.IsTouched())
        return;
    int const first = std::max(line.GetFirst(), 0);
    int const last = std::min(line.GetLast(), line.GetLength() - 1);
    bool any = false;
    for (int x = first; x <= last; ++x)
    {
        SR_SamplingMask& mask = line[x];
        if (mask.IsPartial() && mask.NoBitSet())
            mask.SetEmpty();
        any = any || !mask.IsEmpty();
    }
    if (!any)
        return;
    // The line becomes what lies outside the stencil, and inside any enclosing one.
    for (int x = first; x <= last; ++x)
    {
        if (sampling.HasClipping())
            sampling.ClipWithClippingPlane(x, line[x]);
        line[x].Invert();
    }
    if (!sampling.IsAntiAliased())
        line.Threshold(0.5f);
    sampling.PushMask(line);
    SR_LayerContainer::Shade(sampling);
    sampling.PopMask();
}

// ---- SR_FlattenLayer --------------------------------------------------------------------------------------

void SR_FlattenLayer::Shade(SR_Sampling& sampling)
{
    sampling.SetFlattenActive(true);
    SR_LayerContainer::Shade(sampling);
    sampling.SetFlattenActive(false);
}

void SR_FlattenLayer::Prepare(SR_BitMapCanvas* canvas, SR_Options const& options)
{
    SR_LayerContainer::Prepare(canvas, options);
}

// ---- SR_LayerStack ----------------------------------------------------------------------------------------

SR_LayerStack::SR_LayerStack() : m_root(std::make_unique<SR_LayerContainer>()) {}

SR_LayerStack::~SR_LayerStack() = default;

SR_LayerContainer& SR_LayerStack::Top() const
{
    if (m_open.empty())
        return *m_root;
    return *dynamic_cast<SR_LayerContainer*>(m_open.back().get());
}

void SR_LayerStack::Add(SR_Layer* layer)
{
    Top().Add(layer);
}

void SR_LayerStack::BeginStencil()
{
    m_open.push_back(std::make_unique<SR_StencilLayer>());
}

void SR_LayerStack::EndStencil()
{
    if (auto* const stencil = m_open.empty() ? nullptr : dynamic_cast<SR_StencilLayer*>(m_open.back().get()))
        stencil->EndStencil();
}

void SR_LayerStack::ClearStencil()
{
    if (!m_open.empty() && dynamic_cast<SR_StencilLayer*>(m_open.back().get()))
        CloseTop();
}

void SR_LayerStack::BeginFlatten()
{
    m_open.push_back(std::make_unique<SR_FlattenLayer>());
}

void SR_LayerStack::EndFlatten()
{
    if (!m_open.empty() && dynamic_cast<SR_FlattenLayer*>(m_open.back().get()))
        CloseTop();
}

void SR_LayerStack::CloseTop()
{
    std::unique_ptr<SR_Layer> group = std::move(m_open.back());
    m_open.pop_back();
    Top().Add(group.release());
}

std::unique_ptr<SR_LayerContainer> SR_LayerStack::TakeRoot()
{
    while (!m_open.empty())
        CloseTop();
    auto root = std::move(m_root);
    m_root = std::make_unique<SR_LayerContainer>();
    return root;
}
