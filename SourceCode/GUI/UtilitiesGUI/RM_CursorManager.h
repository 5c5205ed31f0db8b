#pragma once
// Cursors by kind. Tools, views and panels name a cursor kind; the manager maps
// it to a system cursor shape or to an image of "cursors/macos/" with its hot
// spot, building image cursors on first use.
#include <QCursor>
#include <map>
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

class RM_CursorManager : public RM_CursorManagerInterface
{
public:
    struct CursorDef
    {
        char const* file = nullptr; // null for a system cursor
        int hotX = -1;
        int hotY = -1;
        QCursor* cursor = nullptr;
    };

    // One image-cursor row of the table.
    struct ImageCursor
    {
        Cursor kind;
        char const* file;
        int hotX;
        int hotY;
    };
    static ImageCursor const* ImageCursors(int& count);

    // Becomes the interface's instance while it lives.
    RM_CursorManager();
    ~RM_CursorManager() override;
    // Makes the one manager of the run, on the first call, and makes it the interface's instance; the
    // program's set-up calls it at start-up.
    static void Install();
    RM_CursorManager(RM_CursorManager const&) = delete;
    RM_CursorManager& operator=(RM_CursorManager const&) = delete;

    void ChangeCursor(Cursor kind, PL_Window const& window) override;
    void ChangeCursor(Cursor kind, QWidget* widget) override;
    std::unique_ptr<GUT_WaitCursorInterface> SetWaitCursor() override;

    void BuildCursorMap();
    void BuildCursorFromDef(CursorDef& def);
    // The entry of a kind, or null; for tests and the cursor previews.
    CursorDef const* Find(Cursor kind) const;

private:
    void Clear();

    bool m_built = false;
    std::map<Cursor, CursorDef> m_cursors;
};
