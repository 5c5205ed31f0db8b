#pragma once
// One filled region of a vector layer as a shaded object: a shader chosen from the region's inside colour
// (plain colour, gradient or texture) over a polygon of the region's flattened outline and holes.
//
// The strokes of the layer are flattened once per drawing call into one point vector (drawing space); each
// stroke's points are found there through its SR_DiscretizedVectorStrokeInfo.
//
// Regions of drawings bent by bones (a deformation interface is given) are filled with triangulations
// instead (SR_Triangulation::createForContour), so that their textures and gradients follow the bend.

#include "CM_ColorId.h"
#include "GR_Point2d.h"
#include "VS_RGBA.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_Contour;
class GR_DiscretizeAndShadeDrawingInterface;
class GR_VectorStroke;
class SR_Matrix;
class SR_Polygon;
struct SR_KeptPolygon;
class SR_ShadedObject;
class SR_Shader;
class SR_ShaderBackProjectors;
class SR_TextureManager;

// Where one stroke's flattened points lie in the layer's point vector.
struct SR_DiscretizedVectorStrokeInfo
{
    int m_first = 0;
    int m_count = 0;
};

// Each stroke's SR_DiscretizedVectorStrokeInfo, by stroke. Every drawing call fills one for all the layer's
// strokes and every region's boundary looks its strokes up in it, so the entries sit in one vector in the
// order they were added and an open-addressing table of their positions finds them (no node per stroke).
// The part of std::map's interface the renderer uses; entries are only ever added (or all cleared).
class SR_StrokeInfoMap
{
public:
    using value_type = std::pair<GR_VectorStroke const*, SR_DiscretizedVectorStrokeInfo>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The stroke's entry, added (zero) when it has none. Inline, as find: every stroke drawn is entered and
    // looked up.
    SR_DiscretizedVectorStrokeInfo& operator[](GR_VectorStroke const* stroke)
    {
        if (m_slots.empty() || 2 * (m_entries.size() + 1) > m_slots.size())
            Grow(m_entries.size() + 1);
        std::size_t const slot = SlotOf(stroke);
        if (m_slots[slot] < 0)
        {
            m_slots[slot] = static_cast<int>(m_entries.size());
            m_entries.emplace_back(stroke, SR_DiscretizedVectorStrokeInfo());
        }
        return m_entries[static_cast<std::size_t>(m_slots[slot])].second;
    }
    // end() when the stroke has no entry.
    const_iterator find(GR_VectorStroke const* stroke) const
    {
        if (m_slots.empty())
            return m_entries.end();
        int const at = m_slots[SlotOf(stroke)];
        return at < 0 ? m_entries.end() : m_entries.begin() + at;
    }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear();
    // Room for count entries without growing.
    void reserve(std::size_t count);

private:
    std::size_t Home(GR_VectorStroke const* stroke) const
    {
        // Fibonacci hashing of the address: its low bits are alignment, its high bits vary.
        auto const bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stroke));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }
    // The slot holding the stroke's position, or the empty slot where it would go.
    std::size_t SlotOf(GR_VectorStroke const* stroke) const
    {
        std::size_t const mask = m_slots.size() - 1;
        for (std::size_t i = Home(stroke);; i = (i + 1) & mask)
        {
            int const at = m_slots[i];
            if (at < 0 || m_entries[static_cast<std::size_t>(at)].first == stroke)
                return i;
        }
    }
    void Grow(std::size_t count);

    std::vector<value_type> m_entries;
    // Positions in m_entries, -1 for an empty slot; a power of two at least twice the entries.
    std::vector<int> m_slots;
    int m_shift = 64;
};

// The shading colours of one drawing call's plain-coloured regions, by colour id: the regions of a colour
// take it as the palettes and the context's colour transform give it, looked up once for all of them. For
// one call only: the context's colours and transform are those of the call.
class SR_RegionColours
{
public:
    // The colour an id was found to shade with, or null.
    VS_RGBA const* Find(CM_ColorId_t const& id) const
    {
        for (auto const& [known, colour] : m_colours)
            if (known == id)
                return &colour;
        return nullptr;
    }
    // A few colours are kept: a call's regions mostly share a handful.
    void Add(CM_ColorId_t const& id, VS_RGBA const& colour)
    {
        if (m_colours.size() < kKept)
            m_colours.emplace_back(id, colour);
    }

private:
    static constexpr std::size_t kKept = 16;
    std::vector<std::pair<CM_ColorId_t, VS_RGBA>> m_colours;
};

// The shaded object of one contour (owned by the caller), or null for an outline contour, one without
// inside colour, or the colour id -1. F maps drawing to pixel coordinates, I is its inverse; orientation
// becomes the polygon's reverse flag. texturedFills and the context's own switch must both be on for
// textures and gradients to be drawn as such. option3 is passed along and not read. With a deformation
// interface the region is triangulated and bent; the back projectors of its shader are kept in projectors.
// With kept (and no deformation), a polygon takes the outlines *kept holds instead of outlining the region,
// and when it holds none, the region's outlines are kept there. With colours, a plain colour's shading
// colour is taken from there when the call met it before, and kept there when not.
SR_ShadedObject* CreatePolygon(CGraphicOps& ops, GR_Contour const* contour,
                               SR_StrokeInfoMap const& strokeInfos, std::vector<GR_Point2d> const& points,
                               SR_Matrix const& F, SR_Matrix const& I, bool texturesInUse,
                               SR_TextureManager* manager, bool orientation, bool option3, bool texturedFills,
                               GR_DiscretizeAndShadeDrawingInterface* deformation = nullptr,
                               SR_ShaderBackProjectors* projectors = nullptr,
                               std::shared_ptr<SR_KeptPolygon>* kept = nullptr,
                               SR_RegionColours* colours = nullptr);

// Adds the contour's boundary as one outline of the polygon, mapped by F; nothing when its strokes give
// fewer than three points.
void FeedContourPointsToPolygon(GR_Contour const* contour, SR_StrokeInfoMap const& strokeInfos,
                                std::vector<GR_Point2d> const& points, SR_Polygon& polygon,
                                SR_Matrix const& F);

// Hands the context's colour transform to the shader (nothing for the identity).
void SetShaderColourTransform(CGraphicOps& ops, SR_Shader& shader);
