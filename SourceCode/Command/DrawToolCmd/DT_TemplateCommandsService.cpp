#include "DT_TemplateCommandsService.h"

#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_SelectToolClipboard.h"
#include "DT_Selection.h"
#include "GR_Box2d.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "UT_NodePosition.h"
#include "ZVSAppCommandInterface.h"

#include <map>

// --- the selection ---

DT_TemplateSelection::DT_TemplateSelection(DT_Selection const& selection) : m_selection(selection) {}

int DT_TemplateSelection::CountPrimaryObjects() const
{
    return static_cast<int>(m_selection.GetPaintedZoneSelection().CountPrimaryObjects());
}

int DT_TemplateSelection::CountPrimaryTextObjects() const
{
    return static_cast<int>(m_selection.GetPaintedZoneSelection().CountPrimaryTextObjects());
}

std::vector<GR_PageElementObj*> DT_TemplateSelection::GetPageElements() const
{
    std::vector<GR_PageElementObj*> elements;
    for (auto const& [zOrder, element] : m_selection.GetPaintedZoneSelection().m_pageElements.m_byZOrder)
        elements.push_back(element);
    return elements;
}

GR_Box2d DT_TemplateSelection::GetBoundingBox() const
{
    return m_selection.GetPaintedZoneSelection().GetBoundingBox();
}

void DT_TemplateSelection::GetOriginalStrokes(std::vector<LayerStrokes>& layers) const
{
    DT_DrawingSelection const& selection = m_selection.GetPaintedZoneSelection();
    // By the position of each layer's node, so that the copies keep the source's stacking.
    std::map<UT_NodePosition, GR_Layer const*> ordered;
    for (auto const& [layer, entry] : selection.m_layerMap)
        if (layer && layer->GetNode())
            ordered.emplace(UT_NodePosition(layer->GetNode()), layer);
    for (auto const& [position, layer] : ordered)
    {
        DT_DrawingSelection::ConstStrokeDataContainer container;
        if (!selection.GetSelection(*layer, container))
            continue;
        LayerStrokes copies;
        copies.m_type = layer->GetLayerType();
        for (GR_VectorStroke const* stroke : container.strokes)
        {
            if (!stroke)
                continue;
            auto* data = new GR_StrokeData();
            stroke->GetStrokeData(*data);
            copies.m_strokes.push_back(data);
        }
        if (!copies.m_strokes.empty())
            layers.push_back(std::move(copies));
    }
}

std::vector<GR_TextLayer*> DT_TemplateSelection::GetTextLayers() const
{
    return m_selection.GetPaintedZoneSelection().m_textLayers;
}

// --- the service ---

bool DT_TemplateCommandsService::CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                                        UT_Rect const& viewRect, bool cascade,
                                                        OffsetPair& pair, GR_Vector2d& offset)
{
    return DT_SelectToolClipboard::CalculateFinalPastePos(ops, centre, viewRect, cascade, pair, offset);
}

void DT_TemplateCommandsService::ApplyOffsetToObjects(GR_Vector2d const& offset,
                                                      std::vector<GR_StrokeData*>& strokes,
                                                      MovedColours& moved)
{
    DT_SelectToolClipboard::ApplyOffsetToObjects(offset, strokes, moved);
}

void DT_TemplateCommandsService::ResetCurrentTool()
{
    ZVSAppCommandInterface* application = ZVSAppCommandInterface::_instance;
    if (auto* drawing = dynamic_cast<DT_DrawingToolManager*>(
            application ? application->GetCurrentToolManager() : nullptr))
        drawing->ResetCurrentTool();
}

void DT_TemplateCommandsService::RefreshAllEditors()
{
    if (ZVSAppCommandInterface* application = ZVSAppCommandInterface::_instance)
        application->RefreshAllEditors(nullptr);
}

void DT_TemplateCommandsService::Install()
{
    // Lives until exit: the template commands may ask for it up to the last moment.
    static DT_TemplateCommandsService service;
    _instance = &service;
}
