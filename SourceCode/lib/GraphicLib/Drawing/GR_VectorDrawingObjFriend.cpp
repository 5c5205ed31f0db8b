#include "GR_VectorDrawingObjFriend.h"

#include "CM_ColorId.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeAccess.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <algorithm>

namespace
{
bool SameFill(GR_Color const* a, GR_Color const* b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool NamesColor(GR_Color const* colour)
{
    return !colour || colour->GetColorID() != CM_ColorId_t(CM_BuiltInColorId::kNoColor);
}
} // namespace

GR_VectorDrawingObjFriend::~GR_VectorDrawingObjFriend() = default;

bool GR_VectorDrawingObjFriend::InsertNodeInVectorDrawing(GR_VectorDrawingObj* drawing,
                                                          UT_NodePosition const& position, UT_Node& node)
{
    return drawing && drawing->InsertNodeAt(position, node);
}

void GR_VectorDrawingObjFriend::SetImportedfileMergeFlag(GR_VectorDrawingObj* drawing)
{
    if (drawing)
        drawing->SetImportedFileMergePending(true);
}

bool GR_VectorDrawingObjFriend::IsDrawingColorCoherent(GR_VectorDrawingObj* drawing)
{
    if (!drawing)
        return true;
    for (GR_Layer const* layer : drawing->GetLayers())
    {
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
            if (!NamesColor(stroke->GetColor(GR_StrokeData::FirstSide)) ||
                !NamesColor(stroke->GetColor(GR_StrokeData::SecondSide)))
                return false;
        for (GR_Contour* contour = layer->GetContourBegin(); contour;
             contour = layer->GetNextContour(contour, false))
        {
            if (contour->IsOutlineContour())
            {
                // Paint all round the outer side of an outline at the top of the layer would fill the
                // unbounded region, which is never painted: it belongs to the region the outline encloses.
                if (contour->GetParent())
                    continue;
                std::vector<GR_StrokeAccess> boundary;
                contour->GetBoundary(boundary);
                UT_SharedPtr<GR_Color> const first =
                    boundary.empty() ? UT_SharedPtr<GR_Color>() : boundary.front().GetInsideColor();
                bool const allRound =
                    first && first->GetColorID() != CM_ColorId_t(GR_TopologyEngine::kEraserColorId) &&
                    std::all_of(boundary.begin(), boundary.end(),
                                [&first](GR_StrokeAccess const& access)
                                {
                                    UT_SharedPtr<GR_Color> const shown = access.GetInsideColor();
                                    return shown && *shown == *first;
                                });
                if (allRound)
                    return false;
                continue;
            }
            std::vector<GR_StrokeAccess> boundary;
            contour->GetBoundary(boundary);
            for (GR_StrokeAccess const& access : boundary)
                if (!SameFill(access.GetInsideColor().get(), contour->GetInsideColor().get()))
                    return false;
        }
    }
    return true;
}
