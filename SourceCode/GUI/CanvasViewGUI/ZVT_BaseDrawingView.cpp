#include "ZVT_BaseDrawingView.h"

#include "DT_DrawingToolManager.h"
#include "ZVSEditorEnvironment.h"

ZVT_BaseDrawingView::ZVT_BaseDrawingView(CAnimationSetObj* project, bool sceneBackgroundAllowed,
                                         char const* name)
    : CCanvasView(project, sceneBackgroundAllowed, name)
{
}

ZVT_BaseDrawingView::GlobalCellIteratorCanvasAdapter* ZVT_BaseDrawingView::CreateCellIteratorCanvasAdapter()
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    m_cellIteratorAdapter = new GlobalCellIteratorCanvasAdapter(tools);
    return m_cellIteratorAdapter;
}

void ZVT_BaseDrawingView::OnUpdateColorEditor(CM_ColorUpdateData const& data)
{
    if (DT_DrawingToolManager* const tools =
            GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr)
        tools->OnColorChange(data.m_colorId);
    CCanvasView::OnUpdateColorEditor(data);
}
