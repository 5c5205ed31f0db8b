// The triangulator's last stage: a finished y-monotone polygon is cut into
// triangles with the two-chain stack method.

#include "GR_ZVTriangulation.h"

void GR_ZVTriangulation::EmitTriangle(int32_t a, int32_t b, int32_t c)
{
    m_triangles.emplace_back(a, b, c);
}

void GR_ZVTriangulation::TriangulateAndReleasePolygon(MonotonePolygon* polygon)
{
    if (!polygon)
        return;
    // Regions of winding number 0 are outside the fill.
    if (polygon->m_winding != 0 && polygon->m_chain.size() > 2)
    {
        std::deque<int32_t> const& chain = polygon->m_chain;
        m_vertexList.clear();
        int32_t count = static_cast<int32_t>(chain.size());
        // A closed chain repeats its lowest vertex at both ends.
        if (PositionOf(chain.front()) == PositionOf(chain.back()))
            --count;

        // Reversed, the list runs from the bottom of the right chain over the
        // top to the bottom of the left chain.
        m_topIndex = 0;
        m_bottomIndex = 0;
        for (int32_t i = count - 1; i >= 0; --i)
        {
            int32_t const vertex = chain[static_cast<size_t>(i)];
            int32_t const position = static_cast<int32_t>(m_vertexList.size());
            m_vertexList.push_back(vertex);
            if (position == 0)
                continue;
            GR_Point2d const& p = PositionOf(vertex);
            GR_Point2d const& top = PositionOf(m_vertexList[static_cast<size_t>(m_topIndex)]);
            GR_Point2d const& bottom = PositionOf(m_vertexList[static_cast<size_t>(m_bottomIndex)]);
            if (p.y > top.y || (p.y == top.y && p.x < top.x))
                m_topIndex = position;
            if (p.y < bottom.y || (p.y == bottom.y && p.x > bottom.x))
                m_bottomIndex = position;
        }

        if (m_callback)
        {
            std::vector<GR_Point2d>& outline = m_callback->GetPolygonPoints();
            outline.clear();
            for (int32_t vertex : m_vertexList)
                outline.push_back(PositionOf(vertex));
            m_callback->PolygonReady();
        }
        TriangulateMonotonePolygon();
    }
    ReleasePolygon(polygon);
}

bool GR_ZVTriangulation::MonotoneComp(int32_t i, int32_t j) const
{
    GR_Point2d const& a = PositionOf(m_vertexList[static_cast<size_t>(i)]);
    GR_Point2d const& b = PositionOf(m_vertexList[static_cast<size_t>(j)]);
    return a.y > b.y || (a.y == b.y && a.x < b.x);
}

bool GR_ZVTriangulation::MergeMonotoneChains()
{
    int32_t const n = static_cast<int32_t>(m_vertexList.size());
    m_chainSide.assign(static_cast<size_t>(n), 0);
    m_mergedOrder.assign(static_cast<size_t>(n), 0);
    m_mergedOrder[0] = m_topIndex;

    int32_t r = (m_topIndex + n - 1) % n;
    int32_t l = (m_topIndex + 1) % n;
    GR_Point2d const& top = PositionOf(m_vertexList[static_cast<size_t>(m_topIndex)]);
    GR_Vector2d const toR = PositionOf(m_vertexList[static_cast<size_t>(r)]) - top;
    GR_Vector2d const toL = PositionOf(m_vertexList[static_cast<size_t>(l)]) - top;
    if (toR.x * toL.y - toR.y * toL.x > 0.0)
    {
        // The chains leave the top the wrong way round: the polygon is inverted.
        m_chainSide[static_cast<size_t>(m_topIndex)] = 1;
        return false;
    }

    int32_t k = 1;
    for (int32_t round = 0; k < n - 1; ++round)
    {
        if (round >= n)
            return false;
        while (k < n - 1 && r != m_bottomIndex && MonotoneComp(r, l))
        {
            m_mergedOrder[static_cast<size_t>(k++)] = r;
            m_chainSide[static_cast<size_t>(r)] = 0;
            r = (r + n - 1) % n;
        }
        while (k < n - 1 && l != m_bottomIndex && MonotoneComp(l, r))
        {
            m_mergedOrder[static_cast<size_t>(k++)] = l;
            m_chainSide[static_cast<size_t>(l)] = 1;
            l = (l + 1) % n;
        }
    }
    m_mergedOrder[static_cast<size_t>(n - 1)] = m_bottomIndex;
    m_chainSide[static_cast<size_t>(m_bottomIndex)] = 1;
    return true;
}

void GR_ZVTriangulation::TriangulateMonotonePolygon()
{
    int32_t const n = static_cast<int32_t>(m_vertexList.size());
    if (n < 3)
        return;
    auto vertexAt = [this](int32_t position) { return m_vertexList[static_cast<size_t>(position)]; };
    if (n == 3)
    {
        EmitTriangle(vertexAt(0), vertexAt(1), vertexAt(2));
        return;
    }
    if (!MergeMonotoneChains())
        return;

    auto emitFan = [&](int32_t u)
    {
        for (size_t j = 0; j + 1 < m_stack.size(); ++j)
            EmitTriangle(vertexAt(u), vertexAt(m_stack[j]), vertexAt(m_stack[j + 1]));
    };

    m_stack.clear();
    m_stack.push_back(m_mergedOrder[0]);
    m_stack.push_back(m_mergedOrder[1]);
    for (int32_t i = 2; i <= n - 2; ++i)
    {
        int32_t const u = m_mergedOrder[static_cast<size_t>(i)];
        int32_t const side = m_chainSide[static_cast<size_t>(u)];
        if (side != m_chainSide[static_cast<size_t>(m_stack.back())])
        {
            emitFan(u);
            m_stack.clear();
            m_stack.push_back(m_mergedOrder[static_cast<size_t>(i - 1)]);
            m_stack.push_back(u);
            continue;
        }

        GR_Point2d const& pu = PositionOf(vertexAt(u));
        int32_t t = m_stack.back();
        GR_Vector2d d = PositionOf(vertexAt(t)) - pu;
        size_t keep = m_stack.size();
        for (size_t j = m_stack.size() - 1; j-- > 0;)
        {
            int32_t const m = m_stack[j];
            GR_Vector2d const e = PositionOf(vertexAt(m)) - pu;
            double const c = d.x * e.y - d.y * e.x;
            // The diagonal to m must run inside: a turn away from the chain.
            // On the left chain a straight run is cut too, into flat triangles.
            bool const inside = side == 0 ? c > 0.0 : c <= 0.0;
            if (!inside)
                break;
            EmitTriangle(vertexAt(u), vertexAt(t), vertexAt(m));
            t = m;
            d = e;
            keep = j + 1;
        }
        m_stack.resize(keep);
        m_stack.push_back(u);
    }
    emitFan(m_mergedOrder[static_cast<size_t>(n - 1)]);
}
