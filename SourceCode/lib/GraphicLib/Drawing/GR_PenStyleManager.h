#pragma once
// The two pens the freehand tools switch between, the brush style and the eraser style, and which of them is
// the current pen of the pen-style subject.

#include "CPenStyle.h"

class GR_GlobalPenStyleObservable;

class GR_PenStyleManager
{
public:
    // Starts with default brush and eraser styles and makes the brush the subject's current pen.
    explicit GR_PenStyleManager(GR_GlobalPenStyleObservable& subject);
    GR_PenStyleManager(GR_PenStyleManager const&) = delete;
    GR_PenStyleManager& operator=(GR_PenStyleManager const&) = delete;
    // Leaves the subject without a current pen when it pointed at one of ours.
    ~GR_PenStyleManager();

    // The manager of the program, on the global pen-style subject.
    static GR_PenStyleManager& Instance();

    // For a new document: default brush and eraser styles, the brush current. Nobody is notified; the panels
    // read the pens when they attach the document.
    void InitPenStyles();

    CPenStyle& GetBrushStyle() { return m_brush; }
    CPenStyle& GetEraserStyle() { return m_eraser; }
    bool IsEraserCurrent() const { return m_eraserCurrent; }

    // Make the eraser (or brush) style the current pen and tell the pen-style observers, no sender, with kind
    // 3 and no apply flag: switching restyles nothing. Nothing happens when that style is already current.
    void switchToEraserStyle();
    void switchToBrushStyle();

    // A pen is shown as the brush (or eraser) when it has that style's name, compared exactly.
    bool isBrushPenStyle(CPenStyle const& pen) const;
    bool isEraserPenStyle(CPenStyle const& pen) const;

    // A pen was deleted from the list: when it had the brush style's name, the brush takes the eraser's
    // values; otherwise when it had the eraser's name, the eraser takes the brush's values.
    void styleWasDelete(CPenStyle const& pen);

private:
    void MakeCurrent(bool eraser, bool notify);

    GR_GlobalPenStyleObservable& m_subject;
    CPenStyle m_brush;
    CPenStyle m_eraser;
    bool m_eraserCurrent = false;
};

// The name under which the tools and panels reach the program's manager.
using GR_GlobalPenStyleManager = GR_PenStyleManager;
