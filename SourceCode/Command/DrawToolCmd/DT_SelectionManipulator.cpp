#include "DT_SelectionManipulator.h"

#include "AS_DopeSheetDrawingObj.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_PageElementCommand.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_PickingCanvas.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <cmath>
#include <map>
#include <memory>

namespace
{
GR_LineStyle InvisibleLine()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

// A fill with its placement carried through the manipulator's point transform.
UT_SharedPtr<GR_Color> TransformedFill(DT_SelectionManipulator const& manipulator, GR_Color const* colour,
                                       bool transform)
{
    if (!colour)
        return UT_SharedPtr<GR_Color>();
    GR_Matrix2x3 m = colour->GetMatrix();
    if (transform)
    {
        GR_Point2d const origin = manipulator.TransformPoint(m.Transform(GR_Point2d(0, 0)));
        GR_Vector2d const xAxis = manipulator.TransformPoint(m.Transform(GR_Point2d(1, 0))) - origin;
        GR_Vector2d const yAxis = manipulator.TransformPoint(m.Transform(GR_Point2d(0, 1))) - origin;
        m = GR_Matrix2x3(xAxis, yAxis, origin);
    }
    if (colour->IsMatrixInitialized())
        return UT_SharedPtr<GR_Color>(new GR_Color(colour->GetColorID(), m));
    return UT_SharedPtr<GR_Color>(new GR_Color(colour->GetColorID()));
}
} // namespace

DT_SelectionManipulator::~DT_SelectionManipulator() = default;

GR_Point2d DT_SelectionManipulator::TransformPoint(GR_Point2d const& point) const
{
    return point;
}

GR_Box2d DT_SelectionManipulator::GetApropriateBoundingBox(CGraphicOps const& ops, GR_Box2d const& box)
{
    if (box.IsEmpty())
        return box;
    double const pixel = ops.DeviceToModel(1.0);
    double const half = std::trunc(32.0 * pixel) * 0.5;
    GR_Box2d result = box;
    if (half > 0.0 && std::isfinite(half))
    {
        GR_Point2d const centre = box.GetCenter();
        result.AddClosed(GR_Point2d(centre.x - half, centre.y - half));
        result.AddClosed(GR_Point2d(centre.x + half, centre.y + half));
    }
    return result;
}

void DT_SelectionManipulator::TransformBezierPath(GR_BezierPath2d& out, GR_BezierPath2d const& in) const
{
    out = in;
    for (unsigned i = 0; i < out.GetNumPoints(); ++i)
        out.SetPoint(i, TransformPoint(out.GetPoint(i)));
}

GR_StrokeData* DT_SelectionManipulator::TransformStroke(GR_StrokeData const& stroke, bool transform) const
{
    auto* const copy = new GR_StrokeData(stroke);
    if (transform)
        TransformBezierPath(copy->GetPath(), stroke.GetPath());
    return copy;
}

void DT_SelectionManipulator::FlushPicking()
{
    m_geometricPick.reset();
    m_picking.reset();
}

GR_ManipulableObj* DT_SelectionManipulator::GetFrontMostObject(UT_Point const& point, DT_ToolContext& context,
                                                               CCanvasObj& object)
{
    CGraphicOps const* const toolOps = context.GetGrOps();
    // The view's picking canvas is the one drawn for picking outside a paint: the visible canvas reads back
    // nothing of a pass drawn while it is not being painted.
    CCanvas* const canvas = context.GetCanvas();
    VS_Canvas* surface = context.GetPickingCanvas();
    if (!surface)
        surface = canvas ? canvas->GetCanvas() : nullptr;
    if (!toolOps)
        return nullptr;
    if (!surface)
        return PickGeometrically(point, context);
    CGraphicOps ops(*toolOps);
    auto picking = std::make_shared<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(surface, ops))
        return PickGeometrically(point, context);
    ops.SetPickMode(CGraphicOps::ePicking);
    if (GR_DrawingObjDecoratorBase* const decorator =
            GR_DrawingObjDecoratorFactory::GetDecorator(context.GetDrawingObj()))
        decorator->Draw(ops);
    object.Draw(ops);
    picking->EndDraw();
    auto* const picked = dynamic_cast<GR_ManipulableObj*>(picking->PickAt(point.x, point.y, 0));
    picking->EndPicking();
    // The objects of the pass belong to it: it is kept for the caller to use what it picked.
    m_picking = std::move(picking);
    return picked;
}

GR_ManipulableObj* DT_SelectionManipulator::PickGeometrically(UT_Point const& point, DT_ToolContext& context)
{
    m_geometricPick.reset();
    CGraphicOps const* const ops = context.GetGrOps();
    // On a page the front-most panel or bubble under the point, when the tool picks page elements. The cell
    // holds the page even while the tools draw into the current element's own drawing.
    AS_DopeSheetDrawingObj* const cell = context.GetDopeSheetDrawingObj();
    if (auto* const page = cell ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj()) : nullptr)
    {
        if (!ops || !context.GetPageElementPicking())
            return nullptr;
        GR_Point2d model;
        ops->DeviceToModel(point, model);
        double const reach = ops->DeviceToModel(4.0);
        for (UT_Id const& id : page->GetOrderList())
            if (GR_PageElementObj* const element = page->GetPageElementByID(id))
                if (element->IsIntersecting(model, reach))
                {
                    m_geometricPick = std::make_shared<GR_PageElementData>(element);
                    return m_geometricPick.get();
                }
        return nullptr;
    }
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!ops || !drawing)
        return nullptr;
    GR_Point2d model;
    ops->DeviceToModel(point, model);
    for (GR_TextNode* node = drawing->GetTopTextNode(); node; node = node->GetPreviousTextNode())
    {
        GR_TextLayer* const layer = node->GetTextLayer();
        if (!layer)
            continue;
        GR_Point2d corners[4];
        layer->getTransfoBox(corners);
        GR_Box2d box;
        for (GR_Point2d const& corner : corners)
            box.AddClosed(corner);
        if (box.IsContaining(model))
        {
            m_geometricPick = std::make_shared<GR_TextLayerData>(layer);
            return m_geometricPick.get();
        }
    }
    double const reach = ops->DeviceToModel(4.0);
    std::pair<GR_VectorStroke*, double> closest(nullptr, 0.0);
    if (access->GetClosestPoint(model, reach * reach, closest) && closest.first &&
        closest.first->GetLineStyle().IsLine())
    {
        m_geometricPick = std::make_shared<GR_StyledStrokeData>(closest.first, closest.first->GetLayer());
        return m_geometricPick.get();
    }
    return nullptr;
}

GR_Box2d DT_SelectionManipulator::GetApropriateBoundingBox(CGraphicOps const& ops,
                                                           DT_DrawingSelection const& selection)
{
    return GetApropriateBoundingBox(ops, selection.GetBoundingBox());
}

void DT_SelectionManipulator::TransformContour(GR_Contour const& contour,
                                               UT_SharedPtr<GR_Color> const& colour, Container& container,
                                               bool transform) const
{
    std::vector<GR_StrokeAccess> boundary;
    contour.GetBoundary(boundary);
    DT_DrawingSelection::Region region;
    region.stroke = false;
    for (GR_StrokeAccess const& step : boundary)
    {
        GR_VectorStroke* const stroke = step.GetStroke();
        if (!stroke)
            continue;
        GR_StrokeData data;
        stroke->GetStrokeData(data);
        GR_StrokeData* const copy = TransformStroke(data, transform);
        if (step.GetExtremity() == GR_StrokeEnd::End)
        {
            copy->SetColor(GR_StrokeData::FirstSide, UT_SharedPtr<GR_Color>());
            copy->SetColor(GR_StrokeData::SecondSide, colour);
        }
        else
        {
            copy->SetColor(GR_StrokeData::SecondSide, UT_SharedPtr<GR_Color>());
            copy->SetColor(GR_StrokeData::FirstSide, colour);
        }
        if (copy->GetLineStyle().IsLine())
            copy->SetLineStyle(InvisibleLine());
        region.indices.insert(static_cast<std::uint32_t>(container.strokes.size()));
        container.strokes.push_back(copy);
    }
    container.regions.insert(region);
}

void DT_SelectionManipulator::GetTransformedStrokesPriv(
    Container& container, DT_DrawingSelection::LayerMap::value_type const& entry, bool transform) const
{
    for (GR_Contour* const contour : entry.second.first)
    {
        if (!contour)
            continue;
        UT_SharedPtr<GR_Color> const colour =
            TransformedFill(*this, contour->GetInsideColor().get(), transform);
        TransformContour(*contour, colour, container, transform);
        for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
            if (child)
                TransformContour(*child, colour, container, transform);
    }
    for (GR_VectorStroke* const stroke : entry.second.second)
    {
        if (!stroke)
            continue;
        // Untransformed, the stroke's data is read into the record itself rather than into a copy of it.
        GR_StrokeData* copy = nullptr;
        if (transform)
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            copy = TransformStroke(data, true);
        }
        else
        {
            copy = new GR_StrokeData();
            stroke->GetStrokeData(*copy);
        }
        copy->SetColor(GR_StrokeData::FirstSide, UT_SharedPtr<GR_Color>());
        copy->SetColor(GR_StrokeData::SecondSide, UT_SharedPtr<GR_Color>());
        DT_DrawingSelection::Region region;
        region.stroke = true;
        region.indices.insert(static_cast<std::uint32_t>(container.strokes.size()));
        container.strokes.push_back(copy);
        // Each stroke's region is the largest yet (stroke regions follow the contours', by index): placed at
        // the end, moved rather than copied.
        container.regions.insert(container.regions.end(), std::move(region));
    }
}

void DT_SelectionManipulator::GetTransformedStrokesPriv(DT_DrawingSelection const& selection, StrokeMap& map,
                                                        bool transform) const
{
    map.clear();
    for (auto const& entry : selection.m_layerMap)
    {
        if (!entry.first)
            continue;
        GetTransformedStrokesPriv(map[UT_NodePosition(entry.first->GetNode())], entry, transform);
    }
}

void DT_SelectionManipulator::GetTransformedStrokes(DT_DrawingSelection const& selection,
                                                    StrokeMap& map) const
{
    GetTransformedStrokesPriv(selection, map, true);
}

void DT_SelectionManipulator::GetOriginalStrokes(DT_DrawingSelection const& selection, StrokeMap& map) const
{
    GetTransformedStrokesPriv(selection, map, false);
}

void DT_SelectionManipulator::GetOriginalStrokes(DT_DrawingSelection const& selection, GR_Layer const& layer,
                                                 StrokeMap& map) const
{
    auto const found = selection.FindLayer(layer);
    if (found == selection.m_layerMap.end())
        return;
    GetTransformedStrokesPriv(map[UT_NodePosition(layer.GetNode())], *found, false);
}

void DT_SelectionManipulator::GetTransformedStrokes(StrokeMap const& in, StrokeMap& out) const
{
    ClearContainer(out);
    for (auto const& [position, container] : in)
    {
        Container& target = out[position];
        for (GR_StrokeData* const data : container.strokes)
            if (data)
                target.strokes.push_back(TransformStroke(*data, true));
        target.regions = container.regions;
    }
}

void DT_SelectionManipulator::GetTransformedStrokes(DT_DrawingSelection const& selection, StrokeMap& map,
                                                    GR_Matrix2x3 const& m) const
{
    ClearContainer(map);
    GetTransformedStrokesPriv(selection, map, false);
    // A mirror turns every path's left side into its right: the paint of each side goes with the region it
    // fills, or a brush stroke's outline, a painted region, would paint the outside of its shape, which
    // the drawing drops.
    bool const mirrors = m.Determinant() < 0.0;
    std::map<GR_Color const*, UT_SharedPtr<GR_Color>> fills;
    for (auto& [position, container] : map)
        for (GR_StrokeData* const data : container.strokes)
        {
            data->GetPath() *= m;
            if (mirrors)
            {
                UT_SharedPtr<GR_Color> const first = data->GetColor(GR_StrokeData::FirstSide);
                data->SetColor(GR_StrokeData::FirstSide, data->GetColor(GR_StrokeData::SecondSide));
                data->SetColor(GR_StrokeData::SecondSide, first);
            }
            for (auto const side : {GR_StrokeData::FirstSide, GR_StrokeData::SecondSide})
            {
                GR_Color const* const colour = data->GetColor(side).get();
                if (!colour)
                    continue;
                auto found = fills.find(colour);
                if (found == fills.end())
                    found = fills
                                .emplace(colour, UT_SharedPtr<GR_Color>(new GR_Color(
                                                     colour->GetColorID(), colour->GetMatrix() * m)))
                                .first;
                data->SetColor(side, found->second);
            }
        }
}

void DT_SelectionManipulator::ClearContainer(StrokeMap& map)
{
    for (auto& [position, container] : map)
        for (GR_StrokeData* const data : container.strokes)
            delete data;
    map.clear();
}

void DT_SelectionManipulator::DeleteContour(GR_DrawingAccess& access, GR_Contour& contour)
{
    access.SetContourAndChildrenColor(&contour, UT_SharedPtr<GR_Color>());
}

namespace
{
// The regions and strokes of a layer's selection that no change of the drawing can empty meanwhile.
void DeleteOwnedSelection(GR_DrawingAccess& access, DT_DrawingSelection::LayerSelection const& owned)
{
    for (GR_Contour* const contour : owned.first)
        if (contour)
            DT_SelectionManipulator::DeleteContour(access, *contour);
    for (GR_VectorStroke* const stroke : owned.second)
        if (stroke)
            access.SetLineStyle(stroke, InvisibleLine());
}
} // namespace

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access,
                                              DT_DrawingSelection::LayerMap::value_type const& entry)
{
    // The selection may be the tool manager's, which a change of the drawing empties: work from a copy.
    DT_DrawingSelection::LayerSelection const copy = entry.second;
    DeleteOwnedSelection(access, copy);
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                              GR_Layer const& layer)
{
    auto const found = selection.FindLayer(layer);
    if (found != selection.m_layerMap.end())
    {
        DT_DrawingSelection::LayerMap::value_type const entry = *found;
        DeleteSelection(access, entry);
    }
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection)
{
    // One copy of the whole map, which nothing else holds: its entries need no copies of their own.
    DT_DrawingSelection::LayerMap const entries = selection.m_layerMap;
    for (auto const& entry : entries)
        DeleteOwnedSelection(access, entry.second);
}

void DT_SelectionManipulator::DeleteSelection(GR_DrawingAccess& access, DT_DrawingSelection const& selection,
                                              GR_TextLayer const& textLayer)
{
    if (selection.FindTextLayer(textLayer) == selection.m_textLayers.end() || !textLayer.GetTextNode())
        return;
    access.EraseTextNodeAt(UT_NodePosition(textLayer.GetTextNode()));
}

void DT_SelectionManipulator::TransformPageElements(DT_ToolContext& context,
                                                    DT_DrawingSelection const& selection,
                                                    DT_DrawingSelection::PageElementContainer& out,
                                                    GR_Matrix2x3 const& m, bool copy, bool contents) const
{
    if (selection.m_pageElements.empty())
        return;
    out.clear();
    auto complex = std::make_unique<UT_ComplexCommand>();
    GR_PageObj* const page = selection.m_pageElements.m_byZOrder.begin()->second->GetOwner();
    DT_PageElementCommand::Elements elements;
    for (auto const& [z, selected] : selection.m_pageElements.m_byZOrder)
    {
        GR_PageElementObj* const element = copy ? selected->Dupliate() : selected;
        elements.push_back(element);
        out.insert(copy ? nullptr : page, element);
    }
    AS_DopeSheetId const scene = DT_PageElementCommand::CurrentSceneId();
    DT_DrawingToolManager* const manager = &context.GetManager();
    if (copy)
    {
        DT_InsertPageElementCommand insert(scene, elements, page, manager);
        complex->AddCommand(insert.Execute());
    }
    DT_TransformPageElementCommand transform(scene, elements, m, manager, contents);
    complex->AddCommand(transform.Execute());
    if (UT_UndoRedoManager* const undo = context.GetUndoRedoManager())
        undo->AddUndo(std::move(complex), UT_String(QObject::tr("Transform Panel")));
}

void DT_SelectionManipulator::TransformTextLayers(DT_DrawingSelection const& selection, GR_Matrix2x3 const& m,
                                                  DT_ToolContext& context,
                                                  std::vector<GR_TextLayer*>& out) const
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    for (GR_TextLayer* const layer : selection.m_textLayers)
    {
        if (!layer || !layer->GetTextNode())
            continue;
        UT_NodePosition const position(layer->GetTextNode());
        auto command = std::make_unique<DT_SwapTextLayerCommand>(
            layer->GetTextNode(), position, drawing, DT_SwapTextLayerCommand::eMove,
            DT_VectorDrawingCommand::StoreCurrentToolSelection(&context.GetManager()), UT_NodePosition());
        layer->applyTransform(m);
        out.push_back(layer);
        if (UT_UndoRedoManager* const undo = context.GetUndoRedoManager())
            undo->AddUndo(std::move(command), UT_String("Move Text"));
    }
}

GR_LayerNode* DT_SelectionManipulator::CreateLayerNodeAt(UT_NodePosition const& position,
                                                         GR_Layer const& layer,
                                                         DT_DrawingSelection const& selection,
                                                         GR_DrawingAccess& access)
{
    StrokeMap copies;
    DT_SelectionManipulator().GetOriginalStrokes(selection, layer, copies);
    GR_LayerNode* const node = access.CreateLayerNodeAt(layer.GetLayerType(), position);
    if (node && node->GetLayer())
        for (auto& [where, container] : copies)
        {
            access.Insert(container.strokes, node->GetLayer());
            container.strokes.clear();
        }
    ClearContainer(copies);
    return node;
}

GR_TextNode* DT_SelectionManipulator::CreateTextLayerNodeAt(UT_NodePosition const& position,
                                                            GR_TextLayer const& textLayer,
                                                            DT_DrawingSelection const&,
                                                            GR_DrawingAccess& access)
{
    GR_TextNode* const node = access.CreateTextNodeAt(position);
    if (node && node->GetTextLayer())
        *node->GetTextLayer() = textLayer;
    return node;
}
