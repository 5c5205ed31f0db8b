#pragma once
// The first part of a scene view's picture, kept while a drag moves some of its levels. The entries of the
// render data before the first one the drag changes are drawn once, and the view's colour, depth and stencil
// as they are then are kept by the canvas (its picture so far); while the next pictures begin with the same
// entries, drawn the same way, the renderer gives that copy back and draws only the entries from there on,
// which makes the picture that drawing them all would, pixel for pixel.
//
// What an entry draws is told by its key: its level, frame, matrices, colours, order and depth, whether it is
// selected or the current level, and a drawing level's drawing with that drawing's modification stamp; the
// picture's own part (the canvas, window, background, the view's matrices, the renderer's switches and the
// selection) is one key for all the entries. An entry whose look the key cannot tell (a nested scene, an
// effect, bones or a deformation, a sound or a media link, the current drawing replayed from the drawing
// view) ends the part that may be kept. The keys of the last picture are kept as well, so that a picture
// knows the first entry a change reached since the last one, and makes its copy there.
//
// The last part of the picture is kept too, where the canvas can draw a layer apart (VS_CanvasLayerApart):
// the drawings after the last entry a picture changed since the one before, when they and the changed ones
// all lie in one plane facing the view and are depth-tested alike (so that what they cover of each other does
// not hang on the depth under them) and nothing drawn after them is depth-tested, are drawn once into the
// layer, which each later picture lays over what it drew before them while those entries stay the same: a
// drag of an element drawn under many others draws only that element. A layer that would not lay over a
// picture as drawing its entries there would (an entry covering a pixel in part, a blend other than the
// normal one) is refused, and the drag draws those entries itself.
//
// Each copy costs the canvas four bytes of colour and four of depth and stencil a pixel of the window; they
// are made only while keeping is on (a drag), and go with Drop.

#include "AS_DopeSheetRenderData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class AS_DopeSheetRenderer;
class CGraphicOps;
class VS_Canvas;

class AS_DopeSheetKeptPart
{
public:
    using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    AS_DopeSheetKeptPart() = default;
    AS_DopeSheetKeptPart(AS_DopeSheetKeptPart const&) = delete;
    AS_DopeSheetKeptPart& operator=(AS_DopeSheetKeptPart const&) = delete;

    // Whether pictures may make a copy (while a drag lasts). A copy made serves while it matches either way.
    // A layer refused is tried again once keeping has been off.
    void SetKeeping(bool keeping)
    {
        m_keeping = keeping;
        if (!keeping)
            m_layerRefused = false;
    }
    bool IsKeeping() const { return m_keeping; }
    // The copy goes (the canvas's context current) with the last picture's keys.
    void Drop(VS_Canvas* canvas);

    // How many copies were made, how many pictures began from one, how many entries the copy holds (0:
    // none), how many entries the last picture drew, and the bytes the copy takes on its canvas.
    unsigned GetKeeps() const { return m_keeps; }
    unsigned GetGiveBacks() const { return m_giveBacks; }
    // How many layers of the last part were made, how many pictures laid one over what they drew, and how
    // many entries the layer holds (0: none).
    unsigned GetLayersMade() const { return m_layersMade; }
    unsigned GetLayersLaid() const { return m_layersLaid; }
    std::size_t GetLayerEntries() const { return m_layerValid ? m_layerKeys.size() : 0; }
    std::size_t GetKeptEntries() const { return m_valid ? m_keptAt : 0; }
    std::size_t GetLastEntriesDrawn() const { return m_lastDrawn; }
    std::size_t GetBytes() const;

    // --- For the renderer, around one picture's entries (in the order it draws them). ---
    // Gives the copy back when it serves this picture: start is then the number of entries it holds, which
    // the picture does not draw again (0 otherwise). keepAt is where a new copy is to be made, before that
    // entry is drawn (the number of entries then drawn; kNone for none). The entries from layerAt to
    // layerEnd are the layer's (layerAt kNone: none): with makeLayer they are drawn into a new one, which
    // Layered is told of; otherwise the layer that holds them is laid over the picture before layerAt and
    // they are not drawn.
    void Begin(AS_DopeSheetRenderer const& renderer, CGraphicOps const& ops, VS_Canvas& canvas,
               AS_DopeSheetRenderData const& data, std::vector<LevelInfo const*> const& entries,
               std::size_t& start, std::size_t& keepAt, std::size_t& layerAt, std::size_t& layerEnd,
               bool& makeLayer);
    // The layer of the entries from layerAt on was made (or refused: no other is tried while this drag
    // lasts), or the one that holds them could not be laid over this picture.
    void Layered(bool made, std::size_t layerAt);
    void LayerNotLaid(VS_Canvas& canvas);
    // The picture so far holds the first `at` entries: the canvas keeps it when it can.
    void Keep(VS_Canvas& canvas, std::size_t at);
    // The picture drew `drawn` entries itself.
    void End(std::size_t drawn) { m_lastDrawn = drawn; }

private:
    using Key = std::vector<std::uint64_t>;
    static Key CommonKey(AS_DopeSheetRenderer const& renderer, CGraphicOps const& ops, VS_Canvas& canvas,
                         AS_DopeSheetRenderData const& data);
    // The entry's key; false when its look cannot be told by one.
    static bool EntryKey(AS_DopeSheetRenderer const& renderer, AS_DopeSheetRenderData const& data,
                         LevelInfo const& entry, Key& key);
    // Whether the first `keyed` entries may be drawn apart from one another: drawings of the ordinary order,
    // depth-tested, all in one plane facing the view, and nothing after them depth-tested.
    static bool OnePlane(CGraphicOps const& ops, std::vector<LevelInfo const*> const& entries,
                         std::size_t keyed);
    void DropLayer(VS_Canvas* canvas);

    VS_Canvas* m_canvas = nullptr;
    Key m_common;
    std::vector<Key> m_entries;
    // How many of the last picture's first entries have keys (the rest cannot be kept).
    std::size_t m_keyed = 0;
    bool m_haveLast = false;
    // The copy, of the first m_keptAt entries of m_keptEntries under m_keptCommon.
    bool m_valid = false;
    std::size_t m_keptAt = 0;
    Key m_keptCommon;
    std::vector<Key> m_keptEntries;
    // The layer, of the last m_layerKeys.size() keyed entries under m_layerCommon.
    bool m_layerValid = false;
    bool m_layerRefused = false;
    Key m_layerCommon;
    std::vector<Key> m_layerKeys;
    unsigned m_layersMade = 0;
    unsigned m_layersLaid = 0;
    bool m_keeping = false;
    unsigned m_keeps = 0;
    unsigned m_giveBacks = 0;
    std::size_t m_lastDrawn = 0;
};
