#pragma once
// The cell clipboard: payloads of cells, levels and library items on the system clipboard under the
// program's own format, and the two pastes, at a cell position and into a list of columns.
//
// Whatever offers the format may be another program: a payload that does not read is refused with the paste
// message, leaving the scene and the undo list as they were.

#include "AS_COVisIdx.h"
#include "AS_CellIterator.h"
#include "UT_String.h"

#include <memory>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DB_MemFile;
class DD_DragObject;
class DD_DropMode;

class DC_ClipBoardInfo
{
public:
    DC_ClipBoardInfo() = delete;

    // The clipboard format of the payloads.
    static UT_String Format();
    // The messages of a refused paste, at a cell position and into columns.
    static UT_String CellPasteRefused();
    static UT_String ColumnPasteRefused();

    static bool IsClipboardDataAvailable();
    // Puts the memory file's bytes from its read position to its end on the clipboard.
    static bool SetClipboardData(DB_MemFile& file);
    // Appends the clipboard's payload to the memory file; false when the format is not offered.
    static bool GetClipboardData(DB_MemFile& file);
    static bool SetDragObjectToClipboard(DD_DragObject const& object, DD_DropMode const& dropMode);
    // Null when the format is not offered or the payload does not read.
    static std::unique_ptr<DD_DragObject> GetDragObjectFromClipboard(DD_DropMode& dropMode, bool keepOptions);

    // Pastes into the columns at the frame as one undo step "Paste".
    static bool PasteFromClipboard(CAnimationSetObj* project, CDopeSheetObj& scene,
                                   AS_SPCompositionOrder& order, AS_COVisIdxCol const& columns, int frame,
                                   DD_DropMode const& dropMode, bool keepOptions);
    // Pastes at the iterator's top frame and left column; the counts receive the pasted extent.
    static bool PasteFromClipboard(CAnimationSetObj* project, AS_CellIterator& iterator,
                                   DD_DropMode const& dropMode, bool keepOptions, unsigned int& frameCount,
                                   unsigned int& columnCount);
};
