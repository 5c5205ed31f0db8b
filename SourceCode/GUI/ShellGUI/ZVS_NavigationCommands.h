#pragma once
// The commands that move the application's current position: frame by frame, by big steps, to the first or
// last frame, and from drawing to drawing on the current drawing level. They work on the global current cell
// and tell its observers, which every view follows.
class AS_CellIteratorObservable;
class AS_CellIteratorObserverInterface;
class GUT_CmdUI;

class ZVS_NavigationCommands
{
public:
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual bool HasDocument() const = 0;
        // A drawing tool is in the middle of an operation.
        virtual bool IsToolBusy() const = 0;
        virtual void UpdateTimelineTitle() = 0;
        // The application's own observer, left out of the notifications it sends itself.
        virtual AS_CellIteratorObserverInterface* Self() = 0;
    };

    // Frames a big step moves.
    static constexpr int kBigStep = 3;

    ZVS_NavigationCommands(Host& host, AS_CellIteratorObservable& current);

    void FirstFrame();
    void LastFrame();
    void NextFrameBigStep();
    void PreviousFrameBigStep();
    void UpdateFirstFrame(GUT_CmdUI* cmdUI) const;
    void UpdateLastFrame(GUT_CmdUI* cmdUI) const;
    // The big steps are disabled where they cannot move: on the first frame, on the last.
    void UpdateNextFrameBigStep(GUT_CmdUI* cmdUI) const;
    void UpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI) const;

    void GlobalNextFrame();
    void GlobalPrevFrame();
    void UpdateGlobalNextFrame(GUT_CmdUI* cmdUI) const;
    void UpdateGlobalPrevFrame(GUT_CmdUI* cmdUI) const;

    void GlobalNextDrawing();
    void GlobalPrevDrawing();
    // Enabled where they move: a drawing level current with another drawing after (before) the current frame.
    void UpdateGlobalNextDrawing(GUT_CmdUI* cmdUI) const;
    void UpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI) const;

private:
    bool Blocked() const;
    // Reduces the selection to the current cell unless it is kept, updates the timeline's title and tells
    // the observers: kind 0 when the selection is kept, 2 otherwise.
    void Publish(bool keepSelection, bool leaveOutSelf);
    bool DrawingLevelCurrent() const;

    Host& m_host;
    AS_CellIteratorObservable& m_current;
};
