#include "DT_TemplateCommandsService.h"

#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_Box2d.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "UT_NodePosition.h"
#include "UT_Rect.h"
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

namespace
{
GR_Vector2d Pixels(CGraphicOps const& ops, double x, double y)
{
    GR_Vector2d model;
    ops.DeviceToModel(GR_Vector2d(x, y), model);
    return model;
}

bool InView(CGraphicOps const& ops, UT_Rect const& view, GR_Point2d const& point)
{
    UT_Point device;
    ops.ModelToDevice(point, device);
    return view.PtInRect(device);
}
} // namespace

bool DT_TemplateCommandsService::CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                                        UT_Rect const& viewRect, bool cascade,
                                                        OffsetPair& pair, GR_Vector2d& offset)
{
    OffsetPair const entry = pair;
    GR_Vector2d& base = pair.first;
    GR_Vector2d& steps = pair.second;
    GR_Vector2d const step = Pixels(ops, 5.0, 5.0);
    GR_Point2d point = centre;
    if (cascade)
    {
        steps += step;
        point = centre + base + steps;
    }
    if (InView(ops, viewRect, point))
    {
        offset = base + steps;
        return false;
    }
    base += Pixels(ops, 15.0, 0.0);
    steps = step;
    point = centre + base + steps;
    if (InView(ops, viewRect, point))
    {
        offset = base + steps;
        return false;
    }
    base = GR_Vector2d(0.0, 0.0);
    steps += step;
    point = centre + base + steps;
    if (InView(ops, viewRect, point))
    {
        offset = base + steps;
        return false;
    }
    pair = entry;
    GR_Point2d middle;
    ops.DeviceToModel(viewRect.CenterPoint(), middle);
    offset = middle - centre;
    steps = offset - base;
    return pair == entry;
}

void DT_TemplateCommandsService::ApplyOffsetToObjects(GR_Vector2d const& offset,
                                                      std::vector<GR_StrokeData*>& strokes,
                                                      MovedColours& moved)
{
    GR_Matrix2x3 const move = GR_Matrix2x3::CreateTranslate(offset);
    for (GR_StrokeData* stroke : strokes)
    {
        if (!stroke)
            continue;
        stroke->GetPath() *= move;
        for (GR_StrokeData::StrokeSide const side : {GR_StrokeData::FirstSide, GR_StrokeData::SecondSide})
        {
            GR_Color const* colour = stroke->GetColor(side).get();
            if (!colour || !colour->IsMatrixInitialized())
                continue;
            auto found = moved.find(colour);
            if (found == moved.end())
                found = moved.emplace(colour, GR_Color::CopyMovedVersion(*colour, move)).first;
            stroke->SetColor(side, found->second);
        }
    }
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
