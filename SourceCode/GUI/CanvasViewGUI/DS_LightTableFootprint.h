#pragma once
// What a vector drawing shows, item by item, in the order the layer renderer draws them: each layer's painted
// regions and lines, each with a print of everything it is drawn from and the model box its pixels stay in.
// Two footprints of one drawing tell the box an edit changed: the pixels outside the boxes of the items that
// differ (or moved in the drawing order) are those the drawing showed before, so that only that box needs to
// be drawn again. A drawing whose pixels are not found from such items alone (a bitmap drawing, one with text
// layers) has no footprint.

#include "GR_Box2d.h"

#include <cstdint>
#include <vector>

class GR_DrawingObj;
class GR_Layer;

class DS_LightTableFootprint
{
public:
    // False, and the footprint left empty, when the drawing has none. An earlier footprint of the same
    // drawing lends the items of the layers whose change stamp stayed (none of them is read again).
    bool Read(GR_DrawingObj const* drawing, DS_LightTableFootprint const* earlier = nullptr);
    bool IsRead() const { return m_read; }
    void Clear();

    // The model box outside of which the two drawings show the same pixels (empty when they show the same);
    // false when the footprints cannot be compared (either not read, other layers or another layer order).
    static bool ChangedBox(DS_LightTableFootprint const& before, DS_LightTableFootprint const& after,
                           GR_Box2d& box);

private:
    struct Item
    {
        std::uint64_t print = 0;
        GR_Box2d box;
        bool operator==(Item const& other) const;
    };
    struct Layer
    {
        GR_Layer const* layer = nullptr;
        std::uint64_t stamp = 0;
        int type = 0;
        std::vector<Item> regions;
        std::vector<Item> lines;
    };
    static void ReadLayer(Layer& layer);
    // The boxes of the items from the first that differs to the last that differs, in either list.
    static void AddChanged(std::vector<Item> const& before, std::vector<Item> const& after, GR_Box2d& box);

    std::vector<Layer> m_layers;
    // Colours are looked up by the ids their objects hold: an edit of those ids reaches every region.
    std::uint64_t m_colourEdits = 0;
    bool m_read = false;
};
