#pragma once
// The view in which one drawing is edited: the drawing of the current cell, shown flat (no camera, no pegs),
// over the grid and the onion skin, with the tools' feedback on top. Its input always goes to the drawing
// tool manager.

#include "ZVT_BaseDrawingView.h"

#include <memory>

class DS_StaticLightTableControl;
class GR_Point2d;
class QMenu;

class CDrawingView : public ZVT_BaseDrawingView
{
    Q_OBJECT

public:
    CDrawingView(CAnimationSetObj* project, char const* name);
    ~CDrawingView() override;

    void OnInitialUpdate() override;
    void OnDisconnect() override;

    void GetWorldHorizontalMinMaxRange(int& min, int& max) override;
    void GetWorldVerticalMinMaxRange(int& min, int& max) override;
    void GetCanvasDimension(int& width, int& height) override;
    void GetCanvasPosition(int& x, int& y) override;
    void SetCanvasPosition(int x, int y) override;
    void SetVerticalCanvasPosition(int y) override;
    void SetHorizontalCanvasPosition(int x) override;
    int GetHorizontalUnitIncrement() override;
    int GetVerticalUnitIncrement() override;

    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    // The grid's aspect ratio, 1 without a grid.
    double GetTargetAspectRatio() const override;
    DT_ToolManager* GetToolManager() override;
    void Draw(CGraphicOps& ops) override;

    double GetWorldSize() const;
    double GetScale() const;
    GR_Point2d GetCenter() const;
    void AttachCanvasObj();
    // The popup menu run on a context click; may be null.
    void SetPopupMenu(QMenu* menu);
    QMenu* GetPopupMenu() const { return m_popupMenu; }
    // The drawings chosen for the static light table; the view owns it and gives it its canvas.
    DS_StaticLightTableControl* GetStaticLightTableControl() const { return m_staticLightTable.get(); }

public slots:
    void OnResetCanvasZoom() override;
    void OnCanvasZoomIn() override;
    void OnCanvasZoomOut() override;
    void OnCenterOnMouse() override;
    void OnShowSceneBGColor();
    void OnUpdateShowSceneBGColor(GUT_CmdUI* ui);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool m_attached = false;
    QMenu* m_popupMenu = nullptr;
    std::unique_ptr<DS_StaticLightTableControl> m_staticLightTable;
};
