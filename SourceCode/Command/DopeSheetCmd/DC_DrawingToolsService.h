#pragma once
// What the template commands need of the drawing tools, which lie above this library: the select tool's paste
// placement and stroke moves, the current tool's reset and the editors' redraw, and (through
// DC_TemplateSelection) the objects selected in the drawing view. The drawing tools install their
// implementation at start-up; until then there is none, and the commands place templates at the stored
// offset or the origin and redraw nothing.

#include "GR_Layer.h"
#include "GR_Point2d.h"
#include "UT_SharedPtr.h"

#include <map>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_Box2d;
class GR_Color;
class GR_PageElementObj;
class GR_StrokeData;
class GR_TextLayer;
class UT_Rect;

// The selection of the drawing tools as the new-template command reads it.
class DC_TemplateSelection
{
public:
    // Copies of the selected strokes of one layer (the receiver owns them) and that layer's type.
    struct LayerStrokes
    {
        GR_Layer::LayerType m_type = GR_Layer::LayerType{};
        std::vector<GR_StrokeData*> m_strokes;
    };

    virtual ~DC_TemplateSelection();

    virtual int CountPrimaryObjects() const = 0;
    virtual int CountPrimaryTextObjects() const = 0;
    // The selected page elements, in selection order; not owned.
    virtual std::vector<GR_PageElementObj*> GetPageElements() const = 0;
    // The box of everything selected, in model units.
    virtual GR_Box2d GetBoundingBox() const = 0;
    // Untransformed copies of the selected strokes grouped by their layer, layers in node-position order.
    virtual void GetOriginalStrokes(std::vector<LayerStrokes>& layers) const = 0;
    // The selected text layers, in selection order; not owned.
    virtual std::vector<GR_TextLayer*> GetTextLayers() const = 0;
};

class DC_DrawingToolsService
{
public:
    using OffsetPair = std::pair<GR_Vector2d, GR_Vector2d>;
    // Each source colour to its moved copy.
    using MovedColours = std::map<GR_Color const*, UT_SharedPtr<GR_Color>>;

    virtual ~DC_DrawingToolsService();

    // The select tool's paste placement: the offset at which objects centred at centre (model units) land so
    // that they stay inside the view rectangle (device pixels), following its cascade from the pair (base,
    // cascade), which it updates. True when the pair comes back unchanged after recentring into the view.
    virtual bool CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                        UT_Rect const& viewRect, bool cascade, OffsetPair& pair,
                                        GR_Vector2d& offset) = 0;
    // Moves one layer's stroke copies by the offset; the map shares each moved gradient or texture among
    // all layers of one copy.
    virtual void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                      MovedColours& moved) = 0;
    // Resets the current tool when the current tool manager is the drawing tools' one.
    virtual void ResetCurrentTool() = 0;
    virtual void RefreshAllEditors() = 0;

    // The installed implementation, or null.
    static DC_DrawingToolsService* _instance;
};
