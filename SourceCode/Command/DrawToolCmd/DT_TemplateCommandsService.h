#pragma once
// The drawing tools' side of the template commands of the exposure sheet: the selection of the drawing view
// as a new template reads it, and the paste placement, stroke moves, tool reset and editor redraw a merged
// template uses. Installed at start-up.

#include "DC_DrawingToolsService.h"

class DT_Selection;

class DT_TemplateSelection : public DC_TemplateSelection
{
public:
    // The selection must outlive this object.
    explicit DT_TemplateSelection(DT_Selection const& selection);

    int CountPrimaryObjects() const override;
    int CountPrimaryTextObjects() const override;
    std::vector<GR_PageElementObj*> GetPageElements() const override;
    GR_Box2d GetBoundingBox() const override;
    void GetOriginalStrokes(std::vector<LayerStrokes>& layers) const override;
    std::vector<GR_TextLayer*> GetTextLayers() const override;

private:
    DT_Selection const& m_selection;
};

class DT_TemplateCommandsService : public DC_DrawingToolsService
{
public:
    // The select tool's paste placement and stroke moves (DT_SelectToolClipboard).
    bool CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre, UT_Rect const& viewRect,
                                bool cascade, OffsetPair& pair, GR_Vector2d& offset) override;
    void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                              MovedColours& moved) override;
    void ResetCurrentTool() override;
    void RefreshAllEditors() override;

    // Makes the program's one service and installs it; called once at start-up.
    static void Install();
};
