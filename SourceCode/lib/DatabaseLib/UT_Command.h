#pragma once
// An undoable change of the model. Execute applies it and returns the command
// that undoes it, so undo and redo are the same operation on two lists.

class UT_Dialog;
class UT_Progress;

class UT_Command
{
public:
    UT_Command() = default;
    UT_Command(UT_Command const&) = default;
    UT_Command& operator=(UT_Command const&) = default;
    virtual ~UT_Command();

    // Applies the change; returns a new inverse command owned by the caller, or
    // null when the change could not be made.
    virtual UT_Command* Execute() = 0;
    // The approximate number of bytes the command keeps alive (never negative);
    // the undo manager's size limit counts it.
    virtual int GetSize();
    // Brings back the user-interface context of the command (current scene,
    // cell, palette, selection) before it runs again during undo or redo.
    virtual void RestoreContext();
    // Diagnostic hook.
    virtual void Dump();

    virtual UT_Dialog* getDialog() { return m_dialog; }
    virtual void setDialog(UT_Dialog* dialog) { m_dialog = dialog; }
    virtual UT_Progress* getProgressWnd() { return m_progress; }
    virtual void setProgressWnd(UT_Progress* progress) { m_progress = progress; }

    // Size of a command that does not say better.
    static constexpr int kDefaultSize = 500;

private:
    UT_Dialog* m_dialog = nullptr;     // not owned
    UT_Progress* m_progress = nullptr; // not owned
};
