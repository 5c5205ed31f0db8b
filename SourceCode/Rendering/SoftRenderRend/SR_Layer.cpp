#include "SR_Layer.h"

#include "SR_Sampling.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace
{
// The piece of a layer that does not split: the layer itself.
void ShadeWholeLayer(void* layer, SR_Sampling& sampling)
{
    static_cast<SR_Layer*>(layer)->Shade(sampling);
}
} // namespace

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
    m_entering.clear();
    for (; m_cursor < m_byFirstRow.size() && m_pieces[m_byFirstRow[m_cursor]].m_piece.m_firstRow <= row;
         ++m_cursor)
    {
        std::uint32_t const i = m_byFirstRow[m_cursor];
        if (m_pieces[i].m_piece.m_lastRow >= row)
            m_entering.push_back(i);
    }
    auto const passed = [row](Active const& active) { return active.m_lastRow < row; };
    if (m_entering.empty())
    {
        std::erase_if(m_active, passed);
        return;
    }
    // The newcomers merged in by their place in the list, in one pass that also drops the passed pieces.
    std::sort(m_entering.begin(), m_entering.end());
    m_merged.clear();
    auto entering = m_entering.begin();
    auto take = [&](std::uint32_t i)
    {
        Piece const& piece = m_pieces[i];
        m_merged.push_back(Active{piece.m_piece.m_shade, piece.m_piece.m_piece, i, piece.m_layer,
                                  piece.m_piece.m_lastRow, std::numeric_limits<int>::min()});
    };
    for (Active const& active : m_active)
    {
        if (passed(active))
            continue;
        for (; entering != m_entering.end() && *entering < active.m_index; ++entering)
            take(*entering);
        m_merged.push_back(active);
    }
    for (; entering != m_entering.end(); ++entering)
        take(*entering);
    std::swap(m_active, m_merged);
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
    // Once a layer is done with the row, a full row takes nothing from the layers behind.
    std::uint32_t layer = std::numeric_limits<std::uint32_t>::max();
    bool shaded = false;
    for (std::size_t a = 0; a < m_active.size(); ++a)
    {
        Active& active = m_active[a];
        // The pieces lie all over the heap: their first touch waits on memory unless asked for ahead, and so
        // do the tables a whole layer reads, which the layer asks for once it is at hand itself. A layer's
        // own fields reach past its first line: the fields that lead to its tables mostly lie in the next
        // two.
        if (a + 8 < m_active.size())
        {
            auto const* const piece = static_cast<char const*>(m_active[a + 8].m_piece);
            __builtin_prefetch(piece);
            __builtin_prefetch(piece + 64);
            __builtin_prefetch(piece + 128);
        }
        if (a + 4 < m_active.size() && m_active[a + 4].m_shade == &ShadeWholeLayer &&
            m_active[a + 4].m_nextRow <= row)
            static_cast<SR_Layer const*>(m_active[a + 4].m_piece)->Prefetch(row);
        if (active.m_nextRow > row)
            continue;
        if (active.m_layer != layer)
        {
            if (shaded && sampling.Full())
                return;
            layer = active.m_layer;
            shaded = false;
        }
        active.m_shade(active.m_piece, sampling);
        shaded = true;
        // A whole layer's piece is the layer: no look-up in the list of all layers.
        if (active.m_shade == &ShadeWholeLayer)
            active.m_nextRow = static_cast<SR_Layer const*>(active.m_piece)->GetNextRow(row);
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
    // The pieces front first: the last added layer's first.
    m_pieces.clear();
    std::vector<SR_LayerPiece> pieces;
    for (std::size_t i = m_layers.size(); i-- > 0;)
    {
        auto const index = static_cast<std::uint32_t>(i);
        pieces.clear();
        if (m_layers[i]->GetPieces(pieces))
        {
            for (SR_LayerPiece const& piece : pieces)
                if (piece.m_firstRow <= piece.m_lastRow)
                    m_pieces.push_back(Piece{piece, index});
            continue;
        }
        SR_LayerPiece const whole{m_rows[i].first, m_rows[i].second, &ShadeWholeLayer, m_layers[i].get()};
        m_pieces.push_back(Piece{whole, index});
    }
    m_byFirstRow.resize(m_pieces.size());
    for (std::size_t i = 0; i < m_byFirstRow.size(); ++i)
        m_byFirstRow[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(m_byFirstRow.begin(), m_byFirstRow.end(),
                     [&](std::uint32_t a, std::uint32_t b)
                     { return m_pieces[a].m_piece.m_firstRow < m_pieces[b].m_piece.m_firstRow; });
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
