#pragma once
// The base of every drawing tool: what the drawing tool manager hands a tool (pointer input, keys, drawing
// passes, style changes, clipboard and selection requests), with the services most tools share: the press
// point and the click-or-drag threshold, the 15-degree constraint, device-to-model deltas, and drawing a
// layer while it is being edited. Every optional capability answers "no" here, so that the manager's
// commands stay disabled for a tool that does not offer them.

#include "CPenStyle.h"
#include "GR_Box2d.h"
#include "GR_Layer.h"
#include "PL_Keyboard.h"
#include "RM_CursorManagerInterface.h"
#include "UT_Point.h"
#include "UT_ShareBase.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <vector>

class CCanvas;
class CGraphicOps;
class CPersistentStore;
class DT_OverlayWindow;
class DT_ToolContext;
class GR_DrawingAccess;
class GR_StrokeData;
class OB_ElementStyleUpdateData;
struct OB_FontPropUpdateData;
class OB_PenStyleUpdateData;
class UT_Id;

// A tool cursor: a platform cursor, which a tool may complete with a figure drawn in the overlay.
class DT_Cursor : public UT_ShareBase
{
public:
    explicit DT_Cursor(RM_CursorManagerInterface::Cursor cursor) : m_cursor(cursor) {}
    ~DT_Cursor() override;

    RM_CursorManagerInterface::Cursor GetWindowsCursor() const { return m_cursor; }
    void SetWindowsCursor(RM_CursorManagerInterface::Cursor cursor) { m_cursor = cursor; }
    virtual void EraseCursor(DT_OverlayWindow& overlay, UT_Point const& point);
    virtual void DrawCursor(DT_OverlayWindow& overlay, UT_Point const& point);

private:
    RM_CursorManagerInterface::Cursor m_cursor;
};

// The cursor of the current tool and what of it is drawn in the overlay.
class DT_CursorManager
{
public:
    void SetCursor(UT_SharedPtr<DT_Cursor> const& cursor) { m_cursor = cursor; }
    UT_SharedPtr<DT_Cursor> const& GetCursor() const { return m_cursor; }
    // 0 without cursor.
    int GetWindowsCursor() const;
    void DrawCursor(DT_OverlayWindow& overlay, UT_Point const& point);
    void EraseCursor(DT_OverlayWindow& overlay);
    void UpdateCursor(DT_OverlayWindow& overlay, UT_Point const& point);
    // The canvas was repainted: what was drawn is gone without being erased.
    void FlushNextErase() { m_drawn = nullptr; }
    bool HasDrawnCursor() const { return m_drawn.get() != nullptr; }

private:
    UT_SharedPtr<DT_Cursor> m_cursor;
    UT_Point m_lastPoint;
    UT_SharedPtr<DT_Cursor> m_drawn;
};

class CDrawTool
{
public:
    enum Feature : int
    {
        eNoFeature = 0,
        eDeleteSelection = 1,
        eSmoothSelection = 2,
        eClipboard = 4,
        eOwnSelection = 8,
        eTransformSelection = 16,
        eKeepSelectedToolWhileOverriding = 32,
        ePageElements = 64
    };

    explicit CDrawTool(DT_ToolContext& context) : m_context(&context) {}
    CDrawTool(CDrawTool const&) = delete;
    CDrawTool& operator=(CDrawTool const&) = delete;
    virtual ~CDrawTool();

    virtual void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure);
    virtual void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point);
    virtual void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                             unsigned count);
    virtual void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point);
    virtual void OnRButtonUp(PL_Keyboard::Flags flags, UT_Point const& point);
    // Abandons any gesture in progress.
    virtual void ResetTool() = 0;
    virtual void ActivateTool();
    // Takes the context's pen style.
    virtual void SetToolContext();
    virtual bool OnKeyUp(PL_Keyboard::Key key);
    virtual bool OnKeyDown(PL_Keyboard::Key key, bool repeat);
    // A key with the text it typed; tools that take text override it.
    virtual bool OnTypedKeyDown(PL_Keyboard::Key key, bool repeat, UT_String const& text);
    virtual void Draw(CGraphicOps& ops) = 0;
    virtual bool DrawCurrentDrawing(CGraphicOps& ops);
    virtual UT_SharedPtr<DT_Cursor> GetToolCursor(UT_Point const& point);
    virtual RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point);
    virtual void SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& data);
    virtual void SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const& data);
    virtual void GetPenStyle();
    virtual void SerializeToStore(CPersistentStore& store);
    virtual bool AddFromStore(CPersistentStore& store);
    // A change made in the Text panel; the tools that edit text apply it.
    virtual void SetFontProperties(OB_FontPropUpdateData const& update);
    virtual bool SelectionExist();
    virtual void SetEmptySelection();
    virtual bool SelectAll();
    virtual void DeleteSelection(UT_String const& undoLabel);
    virtual void SmoothSelection();
    virtual bool IsSupportingFeature(Feature feature);
    virtual UT_String GetClipboardFormat();
    // False: the manager keeps input away from locked drawings.
    virtual bool LockedDrawingAware();
    virtual bool StoreSelection(CPersistentStore& store);
    virtual bool RestoreSelection(CPersistentStore& store);

    DT_ToolContext& GetCurrentToolContext() const { return *m_context; }
    CGraphicOps* GetCurrentGrOps() const;
    GR_DrawingAccess* GetDrawingAccess() const;
    // Throws "Invalid canvas abort" without a canvas.
    CCanvas& GetCanvas() const;
    CPenStyle const& GetToolPenStyle() const { return m_penStyle; }
    CPenStyle& GrabToolPenStyle() { return m_penStyle; }
    UT_Point const& GetPressPoint() const { return m_pressPoint; }
    void SetPressPoint(UT_Point const& point) { m_pressPoint = point; }

    // True when the point is more than 2 pixels from the press point on either axis.
    bool TestDelta(UT_Point const& point) const;
    static UT_Point ConstraintLineAt15degrees(UT_Point const& from, UT_Point const& to);
    // The model vector from the press point to the point; Shift held now turns it to a multiple of 15
    // degrees.
    void GetWorldDelta(UT_Point const& point, double& dx, double& dy) const;
    // Shows a layer being edited, honouring the layer-placement options.
    void UpdateAndDrawLayerObject(GR_Layer* layer);

    struct NewLayerStep
    {
        // The drawing made for the strokes on an empty cell and the strokes are one undo step, named
        // "Create Drawing" when the drawing was made, else the tool's label.
        bool oneStepWithTheDrawing = false;
        // The new layer is drawn at once (UpdateAndDrawLayerObject); hidden strokes leave it to the caller.
        bool show = true;
    };
    // The step of every tool that draws new strokes: adds them as a new layer of `type` on top of the current
    // drawing, recorded as one undo step named `label`. An empty cell gets its drawing first; the creation
    // is a step of its own, unless `step` joins the two. Takes the records: the vector is empty on return,
    // whatever happened, and the caller deletes none of them. Returns the new layer, null when nothing was
    // added (then no undo step is left either).
    GR_Layer* AddStrokesAsLayer(std::vector<GR_StrokeData*>& records, GR_Layer::LayerType type,
                                UT_String const& label, NewLayerStep step);
    GR_Layer* AddStrokesAsLayer(std::vector<GR_StrokeData*>& records, GR_Layer::LayerType type,
                                UT_String const& label)
    {
        return AddStrokesAsLayer(records, type, label, NewLayerStep{});
    }
    // What the layer's strokes may colour, their line thickness included, in model coordinates.
    static GR_Box2d DrawnBox(GR_Layer const& layer);
    // Draws the view again after the message's changes, all of them inside the box (model coordinates): the
    // view draws that box only when nothing else changed since it was drawn last.
    void DrawChangedBox(GR_Box2d const& box);
    // The same for a change that only added the layer on top of the drawing, its shapes inside the box.
    void DrawAddedTopLayer(GR_Layer const& layer, GR_Box2d const& box);

protected:
    CPenStyle m_penStyle;
    UT_SharedPtr<DT_Cursor> m_cursor;
    DT_ToolContext* m_context;
    UT_Point m_pressPoint;
};
