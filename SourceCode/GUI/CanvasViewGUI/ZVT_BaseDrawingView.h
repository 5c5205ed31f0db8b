#pragma once
// Between the canvas view and the drawing and scene views: the canvas object that draws the drawing being
// edited (the current level of the current cell at the current frame, or whatever the current tool draws in
// its place), and the redraw that follows a colour edit.

#include "CCanvas.h"
#include "CCanvasView.h"
#include "DT_CurrentDrawingCanvasObj.h"

class DT_DrawingToolManager;

class ZVT_BaseDrawingView : public CCanvasView
{
    Q_OBJECT

public:
    // The drawing tools' object for the current drawing.
    using GlobalCellIteratorCanvasAdapter = DT_CurrentDrawingCanvasObj;

    ZVT_BaseDrawingView(CAnimationSetObj* project, bool sceneBackgroundAllowed, char const* name);

    // Made once, when the canvas objects are attached; owned by the canvas or by the scene view.
    GlobalCellIteratorCanvasAdapter* CreateCellIteratorCanvasAdapter();
    GlobalCellIteratorCanvasAdapter* GetCellIteratorCanvasAdapter() const { return m_cellIteratorAdapter; }

    void OnUpdateColorEditor(CM_ColorUpdateData const& data) override;

protected:
    GlobalCellIteratorCanvasAdapter* m_cellIteratorAdapter = nullptr;
};
