#pragma once
// The scene views' copy, cut and paste of layers: the cells at the current frame of the selected level and
// of the drawing layers directly under it go to the exposure-sheet clipboard, and a paste puts the
// clipboard's cells back at the current cell, optionally through the timeline's paste-special dialog, whose
// last confirmed choices are kept for the next paste special.

#include "AS_CellIterator.h"
#include "DD_DropMode.h"

class AS_CompositionOrder;
class CAnimationSetObj;
class TL_PasteSpecialDlgIntr;

class SP_CopyPaste
{
public:
    // The project whose undo list records the cut and the paste.
    explicit SP_CopyPaste(CAnimationSetObj* project);

    bool CanPaste() const;
    // A drawing, media link, peg or skeleton is current.
    bool CanCopy() const;
    bool CanCut() const { return CanCopy(); }
    // The level at start and its direct drawing children, each once.
    static void GetSubLayers(AS_CompositionOrder* order, AS_COVisIdx const& start, AS_COVisIdxCol& layers);
    // The layers of the current selection in order; false without a current level.
    static bool GetLayers(AS_COVisIdxCol& layers);
    void Copy();
    void Cut();
    // special: through the dialog (or the choices last confirmed in it, when no dialog is given);
    // asNewObjects: the drawing timing a scene view's paste uses.
    void Paste(bool special, TL_PasteSpecialDlgIntr* dialog, bool asNewObjects);

    DD_DropMode const& GetPasteSpecialMode() const { return m_pasteSpecialMode; }
    bool IsRemembered() const { return m_remembered; }

private:
    CAnimationSetObj* m_project;
    DD_DropMode m_pasteSpecialMode;
    bool m_remembered = false;
};
