#pragma once
// The options every drawing tool shares: snapping, gap closing, where new strokes go, the stroke display and
// the alignment snapping of transformations. Six of them are the user's and live in the preferences
// (section "DrawingTools"); the others last as long as the document.

class DT_ToolsSettings
{
public:
    enum enGapValues : int
    {
        eGapDisabled = 0,
        eGapSmall = 1,
        eGapMedium = 2,
        eGapLarge = 3
    };

    // Defaults, then the user's stored options.
    DT_ToolsSettings();

    // Stored at once.
    void SetSnapToContour(bool snap);
    void SetMergeWithTopLayer(bool merge);
    void SetGapValue(enGapValues gap);
    void SetAutoAlignmentSnap(bool snap);
    void SetAutoSpacingSnapping(bool snap);
    void SetSpacingForAutoSnap(int spacing);

    // Document only.
    void SetDrawBehindLayer(bool behind) { m_drawBehindLayer = behind; }
    void SetTransformPanelContent(bool transform) { m_transformPanelContent = transform; }
    void SetShowStrokes(bool show) { m_showStrokes = show; }
    void SetDrawOnTop(bool onTop) { m_drawOnTop = onTop; }

    bool GetSnapToContour() const { return m_snapToContour; }
    bool GetMergeWithTopLayer() const { return m_mergeWithTopLayer; }
    bool GetDrawBehindLayer() const { return m_drawBehindLayer; }
    bool GetTransformPanelContent() const { return m_transformPanelContent; }
    bool GetShowStrokes() const { return m_showStrokes; }
    // The older spelling the views use.
    bool GetShowStroke() const { return m_showStrokes; }
    void SetShowStroke(bool show) { m_showStrokes = show; }
    enGapValues GetGapValue() const { return m_gapValue; }
    int GetInitialTool() const { return m_initialTool; }
    bool GetAutoAlignmentSnap() const { return m_autoAlignmentSnap; }
    bool GetAutoSpacingSnapping() const { return m_autoSpacingSnapping; }
    int GetSpacingForAutoSnap() const { return m_spacingForAutoSnap; }
    bool GetDrawOnTop() const { return m_drawOnTop; }

private:
    bool m_snapToContour = false;
    bool m_mergeWithTopLayer = false;
    bool m_drawBehindLayer = false;
    bool m_transformPanelContent = false;
    bool m_showStrokes = false;
    enGapValues m_gapValue = eGapLarge;
    int m_initialTool = 7;
    bool m_autoAlignmentSnap = true;
    bool m_autoSpacingSnapping = true;
    int m_spacingForAutoSnap = 0;
    bool m_drawOnTop = false;
};
