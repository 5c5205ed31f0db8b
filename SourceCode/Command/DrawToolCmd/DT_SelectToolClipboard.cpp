#include "DT_SelectToolClipboard.h"

#include "CGraphicOps.h"
#include "GR_Color.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "UT_Rect.h"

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

UT_String DT_SelectToolClipboard::GetToolHeader()
{
    return UT_String("DT_SelectTool");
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
