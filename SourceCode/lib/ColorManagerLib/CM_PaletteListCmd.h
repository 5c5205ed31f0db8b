#pragma once
// Colour recovery: a drawing or a pasted selection names colours by id, and carries a recovery map
// (CM_RecoverColors) with a copy of each; when the palette list it meets lacks some of them, they are
// recreated, each under its own id, in the palette of the recorded name (made again under that name when
// the list lacks it); colours recorded without a palette name go into the palette "Recovered" (made when
// needed). The change is undoable.
//
// Observers of the list are told: kind 9 before colours come or go, kind 7 for each palette that received
// or lost colours, and on undo kind 10 for each palette the recovery had made, which goes again.

#include "AS_DopeSheetId.h"

#include <memory>
#include <vector>

class CM_PaletteList;
class CM_RecoverColors;
class UT_Command;
class UT_String;
class UT_UndoRedoManager;

class CM_PaletteListCmd
{
public:
    // Gives the undo manager that records the changes made to a palette list (the project's); the scene
    // model installs it, since this library lies below it. Null: changes are not recorded.
    using UndoManagerSource = UT_UndoRedoManager* (*)(CM_PaletteList* palettes);

    CM_PaletteListCmd() = delete;

    static void SetUndoManagerSource(UndoManagerSource source);

    // Recreates the colours of the map that the list lacks and records the undoing command with the installed
    // undo manager (inside its open undo mark when there is one). Ids that a palette or the built-in colours
    // hold, and entries without a colour, are left alone. True when colours were recreated.
    static bool RecoverPalette(CM_PaletteList* palettes, CM_RecoverColors const& map,
                               AS_DopeSheetId const& scene);
    // The same without recording: answers the command that undoes the recovery (whose own Execute answers
    // the redo), or null when nothing was missing.
    static std::unique_ptr<UT_Command>
    RecoverPaletteCommand(CM_PaletteList* palettes, CM_RecoverColors const& map, AS_DopeSheetId const& scene);

    // The name of the palette that takes colours recorded without a palette.
    static UT_String GetRecoveredPaletteName();

    // While one lives, recoveries hand their undoing commands to it instead of the undo manager, so that an
    // operation that reads drawings in (a drop) undoes their colours within its own undo step. What is not
    // taken is undone when the collector goes: the operation left nothing to undo, or failed. GUI thread
    // only; collectors nest, the innermost collects.
    class RecoveryCollector
    {
    public:
        RecoveryCollector();
        ~RecoveryCollector();
        RecoveryCollector(RecoveryCollector const&) = delete;
        RecoveryCollector& operator=(RecoveryCollector const&) = delete;

        // The undoing commands gathered so far, in the order the recoveries ran.
        std::vector<std::unique_ptr<UT_Command>> Take();

    private:
        friend class CM_PaletteListCmd;
        RecoveryCollector* m_outer;
        std::vector<std::unique_ptr<UT_Command>> m_undo;
    };
};
