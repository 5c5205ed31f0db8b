#pragma once
// The process-wide pen-style subject: it points at the pen the drawing tools draw with (the brush or the
// eraser style of the pen-style manager) and tells the pen panels, the colour panels and the drawing tools
// of every change to it.

#include "OB_Observable.h"

class CPenStyle;

// What changed about the current pen, and how the receivers are to take it.
struct OB_PenStyleUpdateData
{
    enum Kind : int
    {
        ePenEdited = 0,
        eLineWidthFromSelection = 1,
        eColorChanged = 2,
        eBrushEraserSwitch = 3,
        ePressureOrLineStyleState = 4,
        eNameChanged = 5
    };

    // Where an interactive edit (a slider drag) stands.
    enum Status : int
    {
        eSingleChange = 0,
        eFirstOfSeries = 1,
        eMiddleOfSeries = 2,
        eLastOfSeries = 3
    };

    // Indexes into apply: which parts of the tools' current selection take the new style.
    enum ApplyFlag : int
    {
        eApplyToSelection = 0,
        eApplySecond = 1,
        eApplyColorToPageElements = 2,
        eApplyWidthToPageElements = 3
    };

    OB_PenStyleUpdateData() = default;
    OB_PenStyleUpdateData(int kind, bool apply0, bool apply1, bool apply2, bool apply3, int status, int list)
        : m_kind(kind), m_apply{apply0, apply1, apply2, apply3}, m_status(status), m_listFlag(list)
    {
    }

    int m_kind = ePenEdited;
    bool m_apply[4] = {false, false, false, false};
    int m_status = eSingleChange;
    // With kind 4: non-zero sends the pen panel back to its pen list, zero into line-style mode.
    int m_listFlag = 0;
};

class GR_PenStyleObserverInterface
{
public:
    virtual ~GR_PenStyleObserverInterface();
    virtual void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) = 0;
};

class GR_GlobalPenStyleObservable
    : public OB_Observable<GR_PenStyleObserverInterface, OB_PenStyleUpdateData const,
                           &GR_PenStyleObserverInterface::OnUpdatePenstyleEditor>
{
public:
    GR_GlobalPenStyleObservable();
    ~GR_GlobalPenStyleObservable() override;

    // The one subject of the program.
    static GR_GlobalPenStyleObservable& Instance();

    // The pen tools draw with; not owned, null until the pen-style manager sets one.
    CPenStyle* GetCurrentPenStyle() const { return m_current; }
    void SetCurrentPenStyle(CPenStyle* pen) { m_current = pen; }

private:
    CPenStyle* m_current = nullptr;
};
