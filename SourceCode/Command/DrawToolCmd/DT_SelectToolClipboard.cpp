#include "DT_SelectToolClipboard.h"

#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElementObj.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Rect.h"

#include <set>

namespace
{
// Lower bounds of the stored items, for the counts read from outside bytes: a layer record is at least its
// position count, type and stroke count; a stroke at least its path's two counts; a text layer at least its
// text count, transform and run count; a page element at least its type id.
constexpr unsigned long long kMinLayerRecordBytes = 10;
constexpr unsigned long long kMinStrokeBytes = 8;
constexpr unsigned long long kMinTextLayerBytes = 56;
constexpr unsigned long long kMinPageElementBytes = 2;

void AddStrokeColours(GR_StrokeAttributes const& stroke, std::set<CM_ColorId_t>& ids)
{
    for (GR_StrokeAttributes::StrokeSide const side :
         {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
        if (GR_Color const* const colour = stroke.GetColor(side).get())
            ids.insert(colour->GetColorID());
    GR_LineStyle const& line = stroke.GetLineStyle();
    if (line.GetLineType() == GR_LineStyle::Hairline || line.GetLineType() == GR_LineStyle::Thick)
        ids.insert(line.GetColorID());
}

void AddDrawingColours(GR_VectorDrawingObj const& drawing, std::set<CM_ColorId_t>& ids)
{
    for (GR_Layer const* const layer : drawing.GetLayers())
        if (layer)
            for (auto it = layer->StrokeBegin(); it != layer->StrokeEnd(); ++it)
                if (*it)
                    AddStrokeColours(**it, ids);
}

void AddIds(std::set<CM_ColorId_t> const& ids, CM_PaletteList const& palettes, AS_DopeSheetId const& scene,
            CM_RecoverColors& map)
{
    for (CM_ColorId_t const& id : ids)
        DT_SelectToolClipboard::BuildSingleColor(id, palettes, scene, map);
}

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

DT_SelectToolClipboard::Payload::Payload() = default;

DT_SelectToolClipboard::Payload::~Payload()
{
    DT_SelectionManipulator::ClearContainer(strokes);
}

bool DT_SelectToolClipboard::Payload::IsEmpty() const
{
    return strokes.empty() && textLayers.empty() && pageElements.empty();
}

UT_String DT_SelectToolClipboard::GetToolHeader()
{
    return UT_String("DT_SelectTool");
}

bool DT_SelectToolClipboard::ReadPayload(CPersistentStore& store, Payload& payload)
{
    long long id = 0;
    UT_String header;
    store >> id >> header;
    if (header != GetToolHeader())
        return false;
    try
    {
        payload.pasteId = UT_Id::FromInt64(id);
        store >> payload.source;
        CM_RecoverColors::LoadMap(store, payload.colours.GetMap());
        ReadDrawingSelectionFromStore(payload.strokes, payload.layerTypes, store);
        if (store.GetFileVersion() > 51)
            ReadTextSelectionFromStore(payload.textLayers, store);
        if (store.GetFileVersion() > 58)
            ReadPageElementSelectionFromStore(payload.pageElements, store);
    }
    catch (...)
    {
        DT_SelectionManipulator::ClearContainer(payload.strokes);
        payload.layerTypes.clear();
        payload.textLayers.clear();
        payload.pageElements.clear();
        payload.colours.Clear();
        throw;
    }
    return true;
}

void DT_SelectToolClipboard::BuildSingleColor(CM_ColorId_t const& id, CM_PaletteList const& palettes,
                                              AS_DopeSheetId const& scene, CM_RecoverColors& map)
{
    if (id == CM_ColorId_t(-1))
        return;
    map.AddFromList(palettes, scene, id);
}

void DT_SelectToolClipboard::BuilSelectionColorMap(StrokesByLayer const& strokes, TextLayers const& texts,
                                                   CM_RecoverColors& map, CM_PaletteList const& palettes,
                                                   AS_DopeSheetId const& scene)
{
    std::set<CM_ColorId_t> ids;
    for (auto const& [position, container] : strokes)
        for (GR_StrokeData const* const stroke : container.strokes)
            if (stroke)
                AddStrokeColours(*stroke, ids);
    AddIds(ids, palettes, scene, map);
    for (auto const& text : texts)
        if (text)
            if (GR_VectorDrawingObj const* const glyphs = text->getDrawing())
                BuilSelectionColorMap(*glyphs, map, palettes, scene);
}

void DT_SelectToolClipboard::BuilSelectionColorMap(GR_VectorDrawingObj const& drawing, CM_RecoverColors& map,
                                                   CM_PaletteList const& palettes,
                                                   AS_DopeSheetId const& scene)
{
    std::set<CM_ColorId_t> ids;
    AddDrawingColours(drawing, ids);
    AddIds(ids, palettes, scene, map);
}

void DT_SelectToolClipboard::SerializeDrawingSelectionToStore(StrokesByLayer const& strokes,
                                                              GR_VectorDrawingObj const* drawing,
                                                              CPersistentStore& store)
{
    // Only the relative grouping of the copied layers is kept: index 1 runs 0, 1, 2 ... by top-level node.
    std::vector<std::pair<UT_NodePosition, DT_DrawingSelection::StrokeDataContainer const*>> records;
    for (auto const& [position, container] : strokes)
        if (position.size() >= 2 && !container.strokes.empty())
            records.emplace_back(position, &container);
    store << static_cast<unsigned int>(records.size());
    unsigned int number = 0;
    unsigned int last = records.empty() ? 0 : records.front().first.GetIndices()[1];
    for (auto const& [position, container] : records)
    {
        std::vector<unsigned int> indices = position.GetIndices();
        if (indices[1] != last)
        {
            ++number;
            last = indices[1];
        }
        indices[1] = number;
        store << static_cast<unsigned int>(indices.size());
        for (unsigned int const index : indices)
            store << index;
        GR_Layer const* const layer = drawing ? drawing->GetLayerAt(position) : nullptr;
        store << static_cast<short>(layer ? layer->GetLayerType() : GR_Layer::eGenericLayer);
        store << static_cast<unsigned int>(container->strokes.size());
        for (GR_StrokeData const* const stroke : container->strokes)
            stroke->Store(store, true);
    }
}

void DT_SelectToolClipboard::ReadDrawingSelectionFromStore(StrokesByLayer& strokes, LayerTypes& types,
                                                           CPersistentStore& store)
{
    StrokesByLayer read;
    LayerTypes readTypes;
    try
    {
        unsigned int const layers = store.ReadCount(kMinLayerRecordBytes);
        for (unsigned int i = 0; i < layers; ++i)
        {
            unsigned int const depth = store.ReadCount(4);
            if (depth < 2 || depth > kMaxDepth)
                store.ThrowUnexpectedData();
            UT_NodePosition position;
            for (unsigned int k = 0; k < depth; ++k)
            {
                unsigned int index = 0;
                store >> index;
                position.Append(index);
            }
            if (position.GetIndices()[0] != 0)
                store.ThrowUnexpectedData();
            short type = 0;
            store >> type;
            if (!GR_Layer::IsKnownType(type))
                store.ThrowUnexpectedData();
            // A position met twice would hand one layer's records to another: refused.
            if (read.count(position))
                store.ThrowUnexpectedData();
            DT_DrawingSelection::StrokeDataContainer& container = read[position];
            readTypes[position] = type;
            unsigned int const count = store.ReadCount(kMinStrokeBytes);
            for (unsigned int k = 0; k < count; ++k)
            {
                auto stroke = std::make_unique<GR_StrokeData>();
                stroke->Load(store, true);
                container.strokes.push_back(stroke.release());
            }
            if (container.strokes.empty())
            {
                read.erase(position);
                readTypes.erase(position);
            }
        }
    }
    catch (...)
    {
        DT_SelectionManipulator::ClearContainer(read);
        throw;
    }
    DT_SelectionManipulator::ClearContainer(strokes);
    strokes = std::move(read);
    types = std::move(readTypes);
}

void DT_SelectToolClipboard::SerializeTextSelectionToStore(std::vector<GR_TextLayer*> const& texts,
                                                           CPersistentStore& store)
{
    unsigned int count = 0;
    for (GR_TextLayer const* const text : texts)
        count += text ? 1 : 0;
    store << count;
    for (GR_TextLayer const* const text : texts)
        if (text)
            text->Store(store);
}

void DT_SelectToolClipboard::ReadTextSelectionFromStore(TextLayers& texts, CPersistentStore& store)
{
    TextLayers read;
    unsigned int const count = store.ReadCount(kMinTextLayerBytes);
    for (unsigned int i = 0; i < count; ++i)
    {
        auto text = std::make_unique<GR_TextLayer>();
        text->Load(store);
        read.push_back(std::move(text));
    }
    texts = std::move(read);
}

void DT_SelectToolClipboard::SerializePageElementSelectionToStore(
    std::vector<GR_PageElementObj*> const& elements, CPersistentStore& store)
{
    unsigned int count = 0;
    for (GR_PageElementObj const* const element : elements)
        count += element ? 1 : 0;
    store << count;
    for (GR_PageElementObj const* const element : elements)
        if (element)
            store.StoreObject(element);
}

void DT_SelectToolClipboard::ReadPageElementSelectionFromStore(PageElements& elements,
                                                               CPersistentStore& store)
{
    PageElements read;
    unsigned int const count = store.ReadCount(kMinPageElementBytes);
    for (unsigned int i = 0; i < count; ++i)
    {
        // Only page elements are taken where page elements are expected: another type id fails the read
        // before any of its fields are.
        auto stored = std::make_unique<GR_PageElementObj>();
        store.LoadObject(stored.get());
        // Pasted elements never share identity with their sources, nor with an earlier paste.
        read.emplace_back(stored->Dupliate());
    }
    elements = std::move(read);
}

GR_Vector2d DT_SelectToolClipboard::OffsetForPastedObjects(DT_VectorToolContext& context,
                                                           CGraphicOps const& ops, UT_Rect const& clientRect,
                                                           StrokesByLayer const& strokes,
                                                           TextLayers const& texts)
{
    AS_DrawingKey const key = context.GetCurrentDrawingId();
    OffsetPair pair;
    bool const repeated = context.GetPasteInfo(key, pair);
    if (!repeated)
    {
        pair = OffsetPair(GR_Vector2d(0, 0), GR_Vector2d(0, 0));
        context.SetPasteOffsetMap(key, pair);
    }
    GR_Box2d bounds;
    for (auto const& [position, container] : strokes)
        for (GR_StrokeData const* const stroke : container.strokes)
            if (stroke)
                bounds.Add(stroke->GetPath().GetBox());
    if (bounds.IsEmpty())
        for (auto const& text : texts)
        {
            GR_Point2d corners[4];
            text->getTransfoBox(corners);
            for (GR_Point2d const& corner : corners)
                bounds.AddClosed(corner);
        }
    GR_Vector2d offset(0, 0);
    if (bounds.IsEmpty())
        return offset;
    if (!CalculateFinalPastePos(ops, bounds.GetCenter(), clientRect, repeated, pair, offset))
        context.SetPasteOffsetMap(key, pair);
    return offset;
}

GR_Vector2d DT_SelectToolClipboard::CalculatePasteOffset(CGraphicOps const& ops, OffsetPair& pair)
{
    pair.second += Pixels(ops, 5.0, 5.0);
    return pair.first + pair.second;
}

bool DT_SelectToolClipboard::CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                                    UT_Rect const& clientRect, bool repeated,
                                                    OffsetPair& pair, GR_Vector2d& offset)
{
    OffsetPair const entry = pair;
    GR_Vector2d& base = pair.first;
    GR_Vector2d& cascade = pair.second;
    GR_Point2d point = centre;
    if (repeated)
        point = centre + CalculatePasteOffset(ops, pair);
    if (InView(ops, clientRect, point))
    {
        offset = base + cascade;
        return false;
    }
    base += Pixels(ops, 15.0, 0.0);
    cascade = GR_Vector2d(0.0, 0.0);
    point = centre + CalculatePasteOffset(ops, pair);
    if (InView(ops, clientRect, point))
    {
        offset = base + cascade;
        return false;
    }
    base = GR_Vector2d(0.0, 0.0);
    point = centre + CalculatePasteOffset(ops, pair);
    if (InView(ops, clientRect, point))
    {
        offset = base + cascade;
        return false;
    }
    // Nowhere along the cascade stays in view: the objects go to the middle of the view.
    pair = entry;
    GR_Point2d middle;
    ops.DeviceToModel(clientRect.CenterPoint(), middle);
    offset = middle - centre;
    cascade = offset - base;
    return pair == entry;
}

void DT_SelectToolClipboard::ApplyOffsetToObjects(GR_Vector2d const& offset,
                                                  std::vector<GR_StrokeData*>& strokes, MovedColours& moved)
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

void DT_SelectToolClipboard::InsertAboveTheDrawing(
    GR_VectorDrawingObj& drawing, GR_DrawingAccess& access, Payload& payload, GR_Vector2d const& offset,
    std::function<void(GR_Layer& layer, unsigned int top)> const& placed)
{
    if (payload.strokes.empty())
        return;
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    unsigned int next = drawing.GetRootnode() ? drawing.GetRootnode()->CountImmediateChildren() : 0u;
    unsigned int last = payload.strokes.begin()->first.GetIndices()[1];
    MovedColours moved;
    for (auto& [position, container] : payload.strokes)
    {
        std::vector<unsigned int> const& indices = position.GetIndices();
        if (indices[1] != last)
        {
            ++next;
            last = indices[1];
        }
        UT_NodePosition target;
        target.Append(0);
        target.Append(next);
        for (std::size_t k = 2; k < indices.size(); ++k)
        {
            UT_Node* parent = drawing.GetNodeAt(target);
            if (!parent)
                parent = access.CreateGroupNodeAt(target);
            if (!parent)
                break;
            target.Append(std::min(indices[k], parent->CountImmediateChildren()));
        }
        if (target.size() != indices.size() || drawing.GetNodeAt(target))
            continue;
        ApplyOffsetToObjects(offset, container.strokes, moved);
        auto const type = static_cast<GR_Layer::LayerType>(payload.layerTypes[position]);
        GR_LayerNode* const node = access.CreateLayerNodeAt(type, target);
        if (node && node->GetLayer())
        {
            access.Insert(container.strokes, node->GetLayer());
            container.strokes.clear();
            placed(*node->GetLayer(), next);
        }
    }
    access.EndOperations(true);
}
