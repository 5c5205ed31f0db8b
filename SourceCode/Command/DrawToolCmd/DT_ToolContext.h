#pragma once
// What a tool works in: the manager that owns it, the shared settings, the drawing view's graphic operations
// and canvases, the project's undo manager and the pen style tools draw with; for vector work also the one
// drawing access every vector tool edits through, the selection and the paste bookkeeping. A tool never
// looks past its context to reach the model.

#include "AS_DrawingKey.h"
#include "CPenStyle.h"
#include "GR_Point2d.h"
#include "UT_Id.h"

#include <map>
#include <memory>
#include <utility>

class AS_DopeSheetDrawingObj;
class CCanvas;
class CGraphicOps;
class DT_DrawingToolManager;
class DT_Selection;
class DT_TextAccess;
class DT_ToolsSettings;
class GR_DrawingAccess;
class GR_DrawingObj;
class UT_String;
class UT_UndoRedoManager;
class VS_Canvas;
class VS_Matrix;
class VS_VectorizationCanvas;

class DT_ToolContext
{
public:
    DT_ToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings);
    DT_ToolContext(DT_ToolContext const&) = delete;
    DT_ToolContext& operator=(DT_ToolContext const&) = delete;
    virtual ~DT_ToolContext();

    virtual void SetGrOps(CGraphicOps* ops) { m_ops = ops; }
    virtual CGraphicOps* GetGrOps() const { return m_ops; }

    DT_DrawingToolManager& GetManager() const { return *m_manager; }
    DT_ToolsSettings& GetSettings() const { return *m_settings; }
    CCanvas* GetCanvas() const { return m_canvas; }
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    VS_Canvas* GetPickingCanvas() const { return m_pickingCanvas; }
    void SetPickingCanvas(VS_Canvas* canvas) { m_pickingCanvas = canvas; }
    UT_UndoRedoManager* GetUndoRedoManager() const { return m_undo; }
    void SetUndoRedoManager(UT_UndoRedoManager* undo) { m_undo = undo; }
    CPenStyle const& GetPenStyle() const { return m_penStyle; }
    void SetPenStyle(CPenStyle const& pen) { m_penStyle = pen; }
    int GetPageElementPicking() const { return m_pageElementPicking; }
    void SetPageElementPicking(int picking) { m_pageElementPicking = picking; }

    // The manager's current drawing, created on demand; `existed` tells whether it was there.
    void LoadDrawingObj(bool* existed);
    AS_DopeSheetDrawingObj* GetDopeSheetDrawingObj() const;
    GR_DrawingObj* GetDrawingObj() const;
    AS_DrawingKey GetCurrentDrawingId() const;
    bool IsInOverrideMode() const;
    bool IsLocked() const;
    int GetCurrentFrame() const { return 0; }

private:
    DT_DrawingToolManager* m_manager;
    DT_ToolsSettings* m_settings;
    CGraphicOps* m_ops = nullptr;
    CCanvas* m_canvas = nullptr;
    VS_Canvas* m_pickingCanvas = nullptr;
    UT_UndoRedoManager* m_undo = nullptr;
    CPenStyle m_penStyle;
    int m_pageElementPicking = 0;
};

class DT_VectorToolContext : public DT_ToolContext
{
public:
    DT_VectorToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings, DT_Selection* selection);
    ~DT_VectorToolContext() override;

    void SetGrOps(CGraphicOps* ops) override;

    // Bound to the drawing current now, at every call.
    GR_DrawingAccess* GetCurrentDrawingAccess();
    // The access as it is, without rebinding (for attaching listeners).
    GR_DrawingAccess& GetDrawingAccessObject() const { return *m_access; }
    DT_Selection* GetSelection() const { return m_selection; }
    VS_VectorizationCanvas* GetVectCanvas();
    // Aims a context (a copy of the view's) at the tracing mask: model coordinates through toMask straight to
    // mask pixels. The mask takes what the projection gives as its pixels, with no viewport step, so the
    // context's window must be the one whose viewport is the identity: else the context maps toMask to the
    // view's window a second time and everything it flattens (curves, tips, lines) is cut to the scale of
    // that doubled map, hundreds of times finer than the mask can show.
    static void AimAtMask(CGraphicOps& maskOps, VS_Matrix const& toMask);

    void BeginUndo(UT_String const& label);
    void EndUndo();

    void SetPasteID(UT_Id const& id)
    {
        m_pasteId = id;
        m_hasPasteId = true;
    }
    bool HasPasteID() const { return m_hasPasteId; }
    UT_Id const& GetPasteID() const { return m_pasteId; }
    void SetPasteOffsetMap(AS_DrawingKey const& key, std::pair<GR_Vector2d, GR_Vector2d> const& offsets);
    bool GetPasteInfo(AS_DrawingKey const& key, std::pair<GR_Vector2d, GR_Vector2d>& offsets) const;
    void ClearPasteOffsetMap() { m_pasteOffsets.clear(); }

    // Puts a newly drawn top layer where the layer-placement options say.
    void MergeLastTwoLayersPolicy();

    // The one text editing access, on the drawing current now.
    DT_TextAccess* GetCurrentTextAccess();

private:
    std::unique_ptr<GR_DrawingAccess> m_access;
    std::unique_ptr<VS_VectorizationCanvas> m_vectCanvas;
    DT_Selection* m_selection;
    UT_Id m_pasteId;
    bool m_hasPasteId = false;
    std::map<AS_DrawingKey, std::pair<GR_Vector2d, GR_Vector2d>> m_pasteOffsets;
    std::unique_ptr<DT_TextAccess> m_textAccess;
};

// The other level kinds only get their own canvas navigation tools.
class DT_BitmapToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
};

class DT_SoundToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
};

class DT_MediaToolContext : public DT_ToolContext
{
public:
    using DT_ToolContext::DT_ToolContext;
};

class DT_UndoRedo;

// Null for any context but the vector one.
GR_DrawingAccess* SafeCurrentDrawingAccess(DT_ToolContext& context);
DT_UndoRedo* SafeUndoRedo(DT_ToolContext& context);
GR_DrawingAccess* SafeCurrentDrawingAccessForDrawing(DT_ToolContext& context, GR_DrawingObj& drawing);
DT_Selection* SafeSelectionForDrawing(DT_ToolContext& context);
