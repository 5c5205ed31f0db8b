#pragma once
// What the pen-list command tells the pen panel after it changed the list, on the first run and on every
// undo and redo alike, so that the panel's rows follow the list.
class CPenStyle;

class CPenStyleEditorIntr
{
public:
    virtual ~CPenStyleEditorIntr() = default;
    virtual void OnAddCommandExecute(CPenStyle const& pen, int index) = 0;
    virtual void OnDeleteCommandExecute(int index) = 0;
};
