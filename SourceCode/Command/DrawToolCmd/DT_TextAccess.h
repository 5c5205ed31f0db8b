#pragma once
// The editing facade for the text objects of one vector drawing: which text object is current, caret
// placement and character selection from mouse points, edits from keys, font-panel changes, the style at
// the caret published to the font and pen panels, the clipboard, and an undo record for every undoable
// change (a text-layer swap command). The text tool drives it; the select tool, text breaking and the
// clipboard commands use parts of it.

#include "FUI_FontPropObservable.h"
#include "GR_Point2d.h"
#include "GR_Rect2d.h"
#include "PL_Window.h"
#include "UT_NodePosition.h"
#include "UT_String.h"

#include <memory>
#include <vector>

class CGraphicOps;
class DT_ToolContext;
class GR_BezierPath2d;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorDrawingObj;

class DT_TextAccess
{
public:
    explicit DT_TextAccess(DT_ToolContext& context);
    DT_TextAccess(DT_TextAccess const&) = delete;
    DT_TextAccess& operator=(DT_TextAccess const&) = delete;
    ~DT_TextAccess();

    void SetCurrentDrawing(GR_VectorDrawingObj* drawing);
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing; }
    // A layer held by a text node becomes current; anything else leaves no current layer (the position
    // stays).
    void SetCurrentTextLayer(GR_TextLayer* layer);
    void SetCurrentPosition(UT_NodePosition const& position);
    // Finds the layer at the position again, so that it stays valid after an undo replaced its node.
    void UpdateCurrentTextLayer(bool force);
    GR_TextLayer* GetCurrentTextLayer() const { return m_current; }
    UT_NodePosition const& GetCurrentPosition() const { return m_position; }

    void GetCurrentBox(GR_Point2d corners[4]) const;
    GR_Rect2d GetCurrentBox() const;
    bool GetTextCursorWPos(GR_Point2d& top, GR_Point2d& bottom) const;
    bool IsCurrentInFixedWidthMode() const;
    bool HasSelection() const;
    void SelectAll();
    bool IsTyping() const { return m_typingRun; }
    void SetWindow(PL_Window const& window) { m_window = window; }

    static bool pointIsInsideBox(GR_Point2d const& point, GR_Point2d const corners[4]);
    bool PointIsOnText(GR_Point2d const& point, bool makeCurrent);
    void GetIntersectingTextLayers(GR_BezierPath2d const& path, std::vector<GR_TextLayer*>& result) const;

    void StartHighlighting(GR_Point2d const& point);
    void ContinueHighlighting(GR_Point2d const& point);
    void StopHighlighting(GR_Point2d const& point);

    // A copy of the current layer to edit; EndUndo records the edit and installs the copy (consumed).
    GR_TextLayer* BeginUndo();
    void EndUndo(GR_TextLayer* copy, UT_String const& label, int type);

    GR_TextNode* CreateNewTextObject(GR_Point2d const& point, GR_Point2d const& second, bool record,
                                     GR_TextLayer const* source, GR_Vector2d const& offset);
    // Ends the editing of the current object; an empty one is removed as an undo step.
    void StopEditing();
    // Drops the current layer without touching the drawing.
    void ResetCurrentTextLayer() { m_current = nullptr; }
    void BeginMove();
    void MoveTextObject(GR_Vector2d const& vector);
    void EndMove();

    void SetFixedWidthMode(bool fixed);
    void SetCurrentTextBlockWidth(double width);

    void CopyText(GR_TextLayer const& layer) const;
    void Copy() const;
    void Cut();
    void PasteText(GR_TextLayer& layer);
    void Paste();

    void DrawCurrentWithSelection(CGraphicOps& ops);

    void ManageKeyboardInput(int key, UT_String const& text);
    GR_TextLayer* SetFontProperties(OB_FontPropUpdateData const& update, bool focus);
    void updateFontTab();
    OB_FontProperties const& GetFontProperties() const { return m_fontProperties; }

private:
    // Builds the swap command that undoes a change about to be made to the node, with the tool selection.
    void Record(GR_TextNode* node, UT_String const& label, int type);
    void Install(GR_TextLayer* copy);
    void UpdateModificationFlags();
    // The properties of one kind from the current font properties (or pen colour) onto a layer.
    void ApplyKind(GR_TextLayer& layer, int kind);

    GR_VectorDrawingObj* m_drawing = nullptr;
    OB_FontProperties m_fontProperties;
    DT_ToolContext* m_context;
    GR_TextLayer* m_current = nullptr;
    std::unique_ptr<GR_TextLayer> m_moveCopy;
    bool m_typingRun = false;
    UT_NodePosition m_position;
    PL_Window m_window;
};
