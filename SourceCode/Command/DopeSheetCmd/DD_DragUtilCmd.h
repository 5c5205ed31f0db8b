#pragma once
// Cell selections as payloads and payloads dropped onto scenes: the payload writer and its strict reader, the
// selection store, the drop dispatcher that hands a drag object to the file or the cell adapter, and the
// loader the clipboard and the cell commands paste through.
//
// A payload may come from any program on the desktop (the clipboard format is public), so the reader takes
// only the payload classes each field may hold and only versions the program reads; anything else fails with
// the persistence layer's DB_Exception before an object of another class is built.

#include "AS_COVisIdx.h"
#include "AS_CellIterator.h"
#include "DD_DragUtil.h"

#include <memory>
#include <vector>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class CPersistentStore;
class DB_MemFile;
class DD_DragBmpList;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DragMode;
class DD_DragObject;
class DD_DropMode;
class UT_Command;
class UT_ComplexCommand;
class UT_ImportOptionDlg;
class UT_Progress;

class DD_DragUtilCmd
{
public:
    // The data versions a payload may carry besides 0 (the stream's own).
    static constexpr int kOldestDataVersion = 1;
    // Above this version a payload carries the bitmap-list byte.
    static constexpr unsigned int kLastVersionWithoutBitmapList = 57;

    // The payload of the cells of the columns from firstFrame to lastFrame, at the start of a new memory
    // file (read position 0) the caller owns. Null when there is nothing to carry.
    static std::unique_ptr<DB_MemFile> StoreSelection(CDopeSheetObj const& scene,
                                                      AS_SPCompositionOrder const& order,
                                                      AS_COVisIdxCol const& columns, int firstFrame,
                                                      int lastFrame, DD_DragMode const& dragMode,
                                                      DD_DropMode const& dropMode);
    static std::unique_ptr<DB_MemFile>
    StoreSelection(AS_CellIterator const& iterator, DD_DragMode const& dragMode, DD_DropMode const& dropMode);

    // Writes the payload at the store's end. The drag object must carry a descriptor and a data object.
    static bool StoreDragObjectToStore(CPersistentStore& store, DD_DragObject const& object,
                                       DD_DropMode const& dropMode);
    // Reads a payload and merges its drop mode into dropMode; throws DB_Exception on anything that is not a
    // payload the program writes. The store's file version is the same afterwards, also after a failure.
    static std::unique_ptr<DD_DragObject> GetDragObjectFromStore(CPersistentStore& store,
                                                                 DD_DropMode& dropMode, bool keepOptions);
    // Merges a payload's stored drop mode into the caller's.
    static void MergeDropMode(DD_DropMode const& stored, DD_DropMode& dropMode, bool keepOptions);

    // Whether the first dragged frame stores an object of that persistent type.
    static bool ContainsObjectWithTypeID(unsigned short typeId, DD_DragLevelList const* levels,
                                         DD_DragLevelDescriptorList const* descriptors);

    // Files, templates, cells or levels dropped at one column.
    static UT_Command* DropObjectToDopeSheet(DD_DragObject& object, UT_Progress* progress,
                                             UT_ImportOptionDlg* importOptions, DD_DropMode const& dropMode,
                                             CAnimationSetObj* project, CDopeSheetObj& scene,
                                             AS_SPCompositionOrder& order, AS_COVisIdx const& column,
                                             int frame, bool asNewLevels, bool asChildren, bool sequenceFlag,
                                             bool recordUndo, unsigned int& columnCount,
                                             unsigned int& frameCount, bool& accepted, bool& noCommand);
    // Cells or levels dropped over a list of existing columns.
    static UT_Command* DropObjectToDopeSheet(DD_DragObject& object, DD_DropMode const& dropMode,
                                             CAnimationSetObj* project, CDopeSheetObj& scene,
                                             AS_SPCompositionOrder& order, AS_COVisIdxCol const& columns,
                                             int frame, bool asNewLevels, bool ignored, bool sequenceFlag,
                                             bool recordUndo, unsigned int& columnCount,
                                             unsigned int& frameCount, bool& accepted, bool& noCommand);
    // Cells dropped at a cell iterator's selection; dropped reports success.
    static UT_Command* DropObjectToDopeSheet(DD_DragObject& object, DD_DropMode const& dropMode,
                                             CAnimationSetObj* project, AS_CellIterator const& iterator,
                                             bool sequenceFlag, bool recordUndo, unsigned int& columnCount,
                                             unsigned int& frameCount, bool& accepted, bool& dropped);
    // Reads a payload from the store and drops it at the iterator. Throws what the reader throws.
    static UT_Command* LoadSelection(bool atIterator, CAnimationSetObj* project, AS_CellIterator& iterator,
                                     CPersistentStore& store, DD_DropMode const& dropMode, bool sequenceFlag,
                                     bool recordUndo, bool keepOptions, unsigned int& columnCount,
                                     unsigned int& frameCount);
};

class DD_CellItrDragUtilCmd
{
public:
    // Lengthens the target levels up to the frame before a drop when the drop mode asks for it; null when
    // nothing was extended.
    static UT_ComplexCommand* ExtendExposure(DD_DropMode const& dropMode,
                                             std::vector<DD_CellItrDragUtil::LevelInfo> const& levels,
                                             int frame, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                             CAnimationSetObj* project);
};
