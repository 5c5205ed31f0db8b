#include "DT_TextBreaker.h"

#include "DT_DrawingSelection.h"
#include "DT_Selection.h"
#include "DT_SelectionUtil.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_TextAccess.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"
#include "UT_Node.h"
#include "UT_NodePosition.h"
#include "UT_UndoRedoManager.h"

#include <QObject>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace
{
// One text object per visible character of the layer, each where its character was and styled as it was.
void SplitIntoCharacters(DT_TextAccess& text, GR_TextLayer& layer, std::vector<GR_TextLayer*>& created)
{
    std::vector<GR_Point2d> positions;
    layer.compCharPos(&positions);
    GR_Matrix2x3 const transform = layer.getTransform();
    layer.selectAll();
    UT_String const characters = layer.getSelectedText();
    layer.goToFirstChar();
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        // The caret after the character: its style is the character's.
        layer.goToNextChar();
        unsigned short const unit = characters[i];
        if (unit == 32 || unit == GR_TextLayer::usEol || i >= positions.size())
            continue;
        GR_TextLayer::TextCursorState const style = layer.getState();
        GR_TextNode* const node =
            text.CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0), true, &layer, GR_Vector2d(0, 0));
        GR_TextLayer* const piece = node ? node->GetTextLayer() : nullptr;
        if (!piece)
            continue;
        GR_Matrix2x3 const place =
            GR_Matrix2x3::CreateTranslate(GR_Vector2d(positions[i].x, positions[i].y)) * transform;
        piece->setTransform(place);
        piece->selectAll();
        piece->insertCharacter(unit);
        piece->setFixedWidth(false);
        piece->setAlignment(0);
        piece->setTransform(place);
        piece->selectAll();
        piece->setFillColor(style.colorId);
        piece->setFont(style.fontIndex);
        piece->setSize(style.size);
        piece->setItalic(style.italic);
        piece->setBold(style.bold);
        piece->setIndent(0);
        piece->setKerning(0u);
        piece->setKerning(false);
        created.push_back(piece);
    }
}

// The glyph outlines as strokes of a new layer, moved where the text is drawn; the layer holding them joins
// the layers.
void ConvertToStrokes(DT_VectorToolContext& context, GR_DrawingAccess& access, GR_TextLayer const& layer,
                      std::set<GR_Layer*>& layers)
{
    std::unique_ptr<GR_VectorDrawingObj> const glyphs(layer.createDrawing());
    GR_Layer const* const outlines = glyphs ? glyphs->GetLayerAt(0) : nullptr;
    if (!outlines)
        return;
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(UT_String(QObject::tr("Convert to drawing")));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const target = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    if (target)
        for (auto it = outlines->StrokeBegin(); it != outlines->StrokeEnd(); ++it)
        {
            GR_StrokeData data;
            (*it)->GetStrokeData(data);
            access.Insert(data, target);
        }
    access.EndOperations(true);
    if (recorder)
        recorder->EndUndo();
    if (!target)
        return;
    DT_Selection placed;
    placed.GetPaintedZoneSelection().AddToSelection(*target);
    DT_SelectionUtil::TransformSelection(context, placed, layer.getTransform(), true, UT_String());
    // The glyphs' own layer, whose strokes the move left behind as invisible boundaries, does not stay.
    GR_VectorDrawingObj* const drawing = access.GetCurrentDrawing();
    std::vector<GR_Layer*> const now = drawing ? drawing->GetLayers() : std::vector<GR_Layer*>();
    auto const& moved = placed.GetPaintedZoneSelection().m_layerMap;
    GR_Layer* const result = moved.empty() ? nullptr : moved.begin()->first;
    if (result && result != target && std::find(now.begin(), now.end(), target) != now.end() &&
        target->GetNode())
    {
        if (recorder)
            recorder->BeginUndo(UT_String(QObject::tr("Convert to drawing")));
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.EraseNodeAt(UT_NodePosition(target->GetNode()));
        access.EndOperations(true);
        if (recorder)
            recorder->EndUndo();
    }
    if (result)
        layers.insert(result);
}
} // namespace

void DT_TextBreaker::BreakTextApart(DT_VectorToolContext& context)
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || (!drawing->GetRootnode() && !drawing->GetTextRootnode()))
        return;
    RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance;
    std::unique_ptr<GUT_WaitCursorInterface> const wait = cursors ? cursors->SetWaitCursor() : nullptr;
    DT_Selection* const selection = SafeSelectionForDrawing(context);
    DT_DrawingSelection const copy = selection ? selection->GetPaintedZoneSelection() : DT_DrawingSelection();
    std::set<GR_Layer*> layers;
    for (auto const& [layer, entry] : copy.m_layerMap)
        if (layer)
            layers.insert(layer);
    std::vector<GR_TextLayer*> created;
    DT_TextAccess* const text = context.GetCurrentTextAccess();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    for (GR_TextLayer* const layer : copy.m_textLayers)
    {
        if (!layer || !layer->GetTextNode())
            continue;
        unsigned int const length = layer->getLength();
        if (length >= 2 && text)
            SplitIntoCharacters(*text, *layer, created);
        else if (length == 1)
            ConvertToStrokes(context, *access, *layer, layers);
        if (!undo || !layer->GetTextNode())
            continue;
        DT_SwapTextLayerCommand erase(layer->GetTextNode(), UT_NodePosition(layer->GetTextNode()), drawing,
                                      DT_SwapTextLayerCommand::eErase, nullptr, UT_NodePosition());
        undo->ExecuteCommand(&erase, UT_String(QObject::tr("Delete Text")));
    }
    if (undo)
        undo->CloseUndoMark(UT_String(QObject::tr("Break Text Apart")));

    if (selection)
    {
        DT_DrawingSelection& now = selection->GetPaintedZoneSelection();
        now.Clear();
        for (GR_Layer* const layer : layers)
            now.AddToSelection(*layer);
        for (GR_TextLayer* const piece : created)
            if (piece && piece->GetTextNode())
                now.AddToSelection(*static_cast<UT_Node const*>(piece->GetTextNode()));
        selection->Backup(context);
    }
    if (text)
        text->ResetCurrentTextLayer();
}
