#pragma once
// The guide a canvas view draws around the origin, under or over the artwork: the field grid of traditional
// animation (a 4:3 frame cut into 12 or 16 fields, with diagonals, compass letters and field numbers, and
// optionally a TV-safety frame and a 16:9 frame), or a square lattice every 50 world units. Its geometry is
// built once into a retained canvas object (one per level of detail) and reused until a setting changes.

#include "VS_CanvasObjId.h"

class CCanvas;
class CGraphicOps;
class GUT_CmdUI;
class VS_CanvasObjBuilder;

class CGridControl
{
public:
    enum GridType
    {
        eNormalGrid = 0,
        eFieldGrid = 1
    };

    CGridControl();
    CGridControl(CGridControl const&) = delete;
    CGridControl& operator=(CGridControl const&) = delete;
    virtual ~CGridControl();

    // The canvas to invalidate after a change; not owned, may be null.
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }
    void SetWorldSize(int size);
    int GetWorldSize() const { return m_worldSize; }
    // 4/3 for the field grid, 1 for the normal grid.
    double GetAspectRatio() const;

    bool IsShown() const { return m_shown; }
    bool IsOverlay() const { return m_overlay == 1; }
    int GetGridType() const { return m_gridType; }
    int GetFieldCount() const { return m_fieldCount; }
    bool IsTVSafety() const { return m_tvSafety; }
    bool IsRatioField() const { return m_ratioField; }
    // 0: the world size is the 12-field frame's width; 1: the 16-field frame's.
    void SetReferenceFieldCount(int reference);

    void Draw(CGraphicOps& ops);
    // Draw only when the grid lies over, respectively under, the artwork.
    void DrawOverlay(CGraphicOps& ops);
    void DrawUnderlay(CGraphicOps& ops);

    void OnShowHideGrid();
    void OnOverlayGrid();
    void On12FieldGrid();
    void On16FieldGrid();
    void OnNormalGrid();
    void OnTVSafety();
    void OnRatioField();

    void OnUpdateShowHideGrid(GUT_CmdUI* ui);
    void OnUpdateShowHideGridMenu(GUT_CmdUI* ui);
    void OnUpdateOverlayGrid(GUT_CmdUI* ui);
    void OnUpdateOverlayGridMenu(GUT_CmdUI* ui);
    void OnUpdate12FieldGrid(GUT_CmdUI* ui);
    void OnUpdate16FieldGrid(GUT_CmdUI* ui);
    void OnUpdateNormalGrid(GUT_CmdUI* ui);
    void OnUpdateTVSafety(GUT_CmdUI* ui);
    void OnUpdateRatioField(GUT_CmdUI* ui);

    // The detail key of the field grid for a discretisation scale (64, 16, 4 or 1).
    static int FieldGridDetailKey(double scale);

private:
    void DrawNormalGrid(CGraphicOps& ops);
    void DrawFieldGrid(CGraphicOps& ops);
    // Draws the geometry stored under the detail key, building it with `build` when none is usable.
    template <class Build> void DrawRetained(CGraphicOps& ops, int detailKey, Build build);
    void BuildNormalGrid(VS_CanvasObjBuilder& builder);
    void BuildFieldGrid(VS_CanvasObjBuilder& builder, int detailKey);
    void Changed(bool geometry);

    CCanvas* m_canvas = nullptr;
    int m_fieldCount = 12;
    int m_worldSize = 1;
    bool m_shown;
    int m_overlay = 0;
    int m_gridType = eFieldGrid;
    bool m_tvSafety = false;
    bool m_ratioField = false;
    float m_tvSafetyMargin = 0.2f;
    float m_ratio = 1.777777f;
    int m_referenceFieldCount = 0;
    VS_CanvasObjId m_id;
    bool m_valid = false;
};
