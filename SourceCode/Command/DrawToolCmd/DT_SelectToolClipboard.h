#pragma once
// The select tool's clipboard payload and where the select tool puts what it pastes: a cascade of offsets
// that moves each further paste 5 view pixels on, restarts 15 pixels to the right, then at the source
// position, and finally centres the objects in the view when they would leave it; and the move of the pasted
// stroke copies. The merged templates of the exposure sheet and the merged drops land by the same rules.
//
// Payload form: the paste id (int64), the header "DT_SelectTool", the source drawing's key, the colour map
// (CM_RecoverColors' map form), the layer records (uint32 count; each a node position as uint32 n and n
// uint32 indices from the root, the layer type as int16, a uint32 stroke count and the strokes with their
// paths), from store version 52 on the text layers (uint32 count, each GR_TextLayer's stream form) and from
// version 59 on the page elements (uint32 count, each a typed object of type 207).

#include "AS_DrawingKey.h"
#include "CM_RecoverColors.h"
#include "DT_DrawingSelection.h"
#include "GR_Point2d.h"
#include "UT_Id.h"
#include "UT_NodePosition.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_DrawingAccess;
class GR_Layer;
class CM_PaletteList;
class CPersistentStore;
class DT_VectorToolContext;
class GR_Color;
class GR_PageElementObj;
class GR_PageObj;
class GR_StrokeData;
class GR_TextLayer;
class GR_VectorDrawingObj;
class UT_Rect;

class DT_SelectToolClipboard
{
public:
    // The base offset and the cascade offset, in model units.
    using OffsetPair = std::pair<GR_Vector2d, GR_Vector2d>;
    // Each source colour to its moved copy, shared by every layer of one paste.
    using MovedColours = std::map<GR_Color const*, UT_SharedPtr<GR_Color>>;

    using StrokesByLayer = DT_DrawingSelection::StrokeDataMap;
    using LayerTypes = std::map<UT_NodePosition, short>;
    using TextLayers = std::vector<std::unique_ptr<GR_TextLayer>>;
    using PageElements = std::vector<std::unique_ptr<GR_PageElementObj>>;

    // What a payload holds once read; the stroke records are its own and freed with it.
    struct Payload
    {
        Payload();
        Payload(Payload const&) = delete;
        Payload& operator=(Payload const&) = delete;
        ~Payload();
        bool IsEmpty() const;

        UT_Id pasteId;
        AS_DrawingKey source;
        CM_RecoverColors colours;
        StrokesByLayer strokes;
        LayerTypes layerTypes;
        TextLayers textLayers;
        PageElements pageElements;
    };

    static UT_String GetToolHeader();

    // The whole payload, read before anything is pasted. False, with nothing read past the header, for
    // another tool's payload. Damaged bytes (a count larger than the bytes left, a position that does not
    // start at the root or is deeper than kMaxDepth, a layer type the drawings do not know, an object other
    // than a page element where page elements are expected, a number that is not finite) throw the
    // persistence layer's exception and leave the payload empty.
    static bool ReadPayload(CPersistentStore& store, Payload& payload);
    // Node positions deeper than this are refused: every level of one is a group node made on paste.
    static constexpr unsigned int kMaxDepth = 256;

    // The colour map: one entry per colour id the strokes (both sides and the lines of type 3 and 4) and
    // the text layers' glyph strokes use; ids the list does not know and the no-colour id are left out.
    static void BuilSelectionColorMap(StrokesByLayer const& strokes, TextLayers const& texts,
                                      CM_RecoverColors& map, CM_PaletteList const& palettes,
                                      AS_DopeSheetId const& scene);
    static void BuilSelectionColorMap(GR_VectorDrawingObj const& drawing, CM_RecoverColors& map,
                                      CM_PaletteList const& palettes, AS_DopeSheetId const& scene);
    static void BuildSingleColor(CM_ColorId_t const& id, CM_PaletteList const& palettes,
                                 AS_DopeSheetId const& scene, CM_RecoverColors& map);

    // The layer records, in increasing position order, index 1 renumbered 0, 1, 2 ... by top-level node.
    static void SerializeDrawingSelectionToStore(StrokesByLayer const& strokes,
                                                 GR_VectorDrawingObj const* drawing, CPersistentStore& store);
    static void ReadDrawingSelectionFromStore(StrokesByLayer& strokes, LayerTypes& types,
                                              CPersistentStore& store);
    static void SerializeTextSelectionToStore(std::vector<GR_TextLayer*> const& texts,
                                              CPersistentStore& store);
    static void ReadTextSelectionFromStore(TextLayers& texts, CPersistentStore& store);
    static void SerializePageElementSelectionToStore(std::vector<GR_PageElementObj*> const& elements,
                                                     CPersistentStore& store);
    // Every element read gets a new id of its own.
    static void ReadPageElementSelectionFromStore(PageElements& elements, CPersistentStore& store);

    // The offset by which pasted objects move, following the cascade kept in the context for the current
    // drawing.
    static GR_Vector2d OffsetForPastedObjects(DT_VectorToolContext& context, CGraphicOps const& ops,
                                              UT_Rect const& clientRect, StrokesByLayer const& strokes,
                                              TextLayers const& texts);

    // The offset at which objects centred at centre (model units) land inside the client rectangle (device
    // pixels), following the cascade from the pair, which it updates; a repeated paste steps the cascade on
    // first. True only when centring in the view gave the pair back as it was on entry.
    static bool CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                       UT_Rect const& clientRect, bool repeated, OffsetPair& pair,
                                       GR_Vector2d& offset);
    // One cascade step: 5 view pixels in x and y added to the cascade offset; the result is base plus
    // cascade.
    static GR_Vector2d CalculatePasteOffset(CGraphicOps const& ops, OffsetPair& pair);
    // Moves one layer's stroke copies by the offset in place; a gradient or texture placement moves with a
    // copy of its colour, one copy per colour in the map.
    static void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                     MovedColours& moved);
    // Puts the payload's layers, moved by the offset, above the drawing's top-level nodes in their stored
    // order, in one batch of operations: the groups on the way are made where missing, and an index past
    // its group's children is taken as the next child, so that the stored order stays and every node lands.
    // A layer whose place is taken is left out. placed is told each new layer and the top-level index of
    // the piece it went into; the strokes it was given leave the payload.
    static void InsertAboveTheDrawing(GR_VectorDrawingObj& drawing, GR_DrawingAccess& access,
                                      Payload& payload, GR_Vector2d const& offset,
                                      std::function<void(GR_Layer& layer, unsigned int top)> const& placed);
};
