#pragma once
// The settings the drawing tools share.

class DT_ToolsSettings
{
public:
    // The tool selected when a project opens: the brush.
    int GetInitialTool() const { return 7; }
    // Whether the camera view draws the current drawing above the scene.
    bool GetDrawOnTop() const { return m_drawOnTop; }
    void SetDrawOnTop(bool onTop) { m_drawOnTop = onTop; }
    // Whether the current drawing is shown faded under its stroke outlines.
    bool GetShowStroke() const { return m_showStroke; }
    void SetShowStroke(bool show) { m_showStroke = show; }

private:
    bool m_drawOnTop = false;
    bool m_showStroke = false;
};
