#pragma once
// The cursor kinds tools, views and panels name, and the manager that shows them, reached through its
// instance. The manager works on widgets, so the GUI makes it and installs it at start-up; until then (and
// in programs without one) nothing changes the pointer.
#include <memory>

class QWidget;
class PL_Window;

// A scoped busy marker around long operations.
class GUT_WaitCursorInterface
{
public:
    virtual ~GUT_WaitCursorInterface() = default;
    virtual void Disable() = 0;
    virtual void Enable() = 0;
};

// Changes nothing: the desktop shows its own busy pointer for a program that
// does not answer.
class GUT_WaitCursor : public GUT_WaitCursorInterface
{
public:
    void Disable() override {}
    void Enable() override {}
};

class RM_CursorManagerInterface
{
public:
    // A fixed underlying type: kinds read from elsewhere may lie outside the table and must stay valid
    // values.
    enum Cursor : int
    {
        eNoCursor = 0,
        eArrow = 1,
        eSelect = 2,
        eDrag = 3,
        eDragCopy = 4,
        eRotateCorner = 5,
        eSizeFDiag = 6,
        eSizeHor = 7,
        eSizeBDiag = 8,
        eSizeVer = 9,
        eHandClose = 11,
        eHandOpen = 12,
        eRectangle = 13,
        eLine = 14,
        eCross = 15,
        eEllipse = 16,
        eCutter = 17,
        eStroke = 18,
        ePolyDrag = 19,
        ePolyEnd = 20,
        ePolySnap = 21,
        ePolyDel = 22,
        ePolyAdd = 23,
        ePoly = 24,
        ePickColor = 25,
        ePaintUnpainted = 26,
        ePerspective = 27,
        ePerspectiveReset = 28,
        ePerspectiveAction = 29,
        ePerspectiveOn = 30,
        ePaint = 31,
        eAutoPaint = 32,
        eAutoUnpaint = 33,
        eUnpaint = 34,
        eContour = 35,
        eContourAction = 36,
        eContourReset = 37,
        eHandleClose = 38,
        eContourBreak = 39,
        eHandleOpen = 40,
        eContourPlus = 41,
        eContourOn = 42,
        eZoomOut = 43,
        eZoomIn = 44,
        eRotate = 45,
        eEraser = 46,
        eInk = 47,
        eSelectLasso = 48,
        eAddKeyPoint = 49,
        eAddControlPoint = 50,
        eResize0 = 51,
        eResize15 = 52,
        eResize30 = 53,
        eResize45 = 54,
        eResize60 = 55,
        eResize75 = 56,
        eResize90 = 57,
        eResizeM15 = 58,
        eResizeM30 = 59,
        eResizeM45 = 60,
        eResizeM60 = 61,
        eResizeM75 = 62,
        eTimelineLeftRight = 63,
        eFunctionAddControlPoint = 64,
        eFunctionDeleteControlPoint = 65,
        eTextAdd = 66,
        eTextEdit = 67,
        ePointingHand = 68
    };

    virtual ~RM_CursorManagerInterface() = default;
    virtual void ChangeCursor(Cursor kind, PL_Window const& window) = 0;
    virtual void ChangeCursor(Cursor kind, QWidget* widget) = 0;
    virtual std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() = 0;

    // The resize cursor drawn closest to a direction in degrees.
    static Cursor GetClosestDirectionnalCursor(double angle);

    static RM_CursorManagerInterface* m_instance;
};
