#include "DT_SelectionOperations.h"

#include "DT_DrawingToolManager.h"
#include "DT_SelectionUtil.h"

bool DT_CanRunSelectionOperation(DT_SelectionOperation)
{
    return true;
}

bool DT_RunSelectionOperation(DT_DrawingToolManager& manager, DT_SelectionOperation operation)
{
    DT_VectorToolContext* const context = manager.GetVectorToolContext();
    if (!context)
        return false;
    DT_Selection& selection = manager.GetSelection();
    using Util = DT_SelectionUtil::SelectionTransform;
    switch (operation)
    {
    case DT_SelectionOperation::eFlipHorizontal:
        DT_SelectionUtil::ApplyTransform(*context, selection, Util::eFlipHorizontal);
        return true;
    case DT_SelectionOperation::eFlipVertical:
        DT_SelectionUtil::ApplyTransform(*context, selection, Util::eFlipVertical);
        return true;
    case DT_SelectionOperation::eRotate90CounterClockwise:
        DT_SelectionUtil::ApplyTransform(*context, selection, Util::eRotate90CCW);
        return true;
    case DT_SelectionOperation::eRotate180:
        DT_SelectionUtil::ApplyTransform(*context, selection, Util::eRotate180);
        return true;
    case DT_SelectionOperation::eRotate90Clockwise:
        DT_SelectionUtil::ApplyTransform(*context, selection, Util::eRotate90CW);
        return true;
    case DT_SelectionOperation::eSendToFront:
        DT_SelectionUtil::SendToFront(*context, selection);
        return true;
    case DT_SelectionOperation::eSendToBack:
        DT_SelectionUtil::SendToBack(*context, selection);
        return true;
    case DT_SelectionOperation::eSendUpOneLayer:
        DT_SelectionUtil::UpOneLayer(*context, selection);
        return true;
    case DT_SelectionOperation::eSendDownOneLayer:
        DT_SelectionUtil::DownOneLayer(*context, selection);
        return true;
    case DT_SelectionOperation::eGroup:
        return DT_SelectionUtil::Group(*context, selection);
    case DT_SelectionOperation::eUngroup:
        return DT_SelectionUtil::Ungroup(*context, selection);
    case DT_SelectionOperation::eMergeIntoOneLayer:
        DT_SelectionUtil::MergeSelectionIntoOneLayer(*context, selection);
        return true;
    case DT_SelectionOperation::eMergeIntoLayers:
        DT_SelectionUtil::MergeSelectionIntoNLayer(*context, selection);
        return true;
    }
    return false;
}
