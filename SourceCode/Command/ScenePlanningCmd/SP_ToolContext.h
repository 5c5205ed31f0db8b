#pragma once
// What the scene-planning tool manager hands to its tools and to the interactive commands: the view and its
// graphic context and canvas, the project with its undo manager and scene-planning settings, the tool mode
// and the manager itself. The manager lives in a library above this one, so it is held as its QObject; the
// tools cast it back.

class CAnimationSetObj;
class CCanvas;
class CGraphicOps;
class QObject;
class SPO_SettingsMgr;
class UT_UndoRedoManager;
class VL_View;

struct SP_ToolContext
{
    // The mode the motion tool sets.
    static constexpr int kMotionMode = 4;

    VL_View* m_view = nullptr;
    // 1 camera, 2 side, 3 top, 4 drawing.
    int m_viewType = 0;
    CAnimationSetObj* m_animationSet = nullptr;
    UT_UndoRedoManager* m_undoRedoManager = nullptr;
    CGraphicOps* m_graphicOps = nullptr;
    CCanvas* m_canvas = nullptr;
    SPO_SettingsMgr* m_settings = nullptr;
    int m_mode = 0;
    QObject* m_toolManager = nullptr;
};
