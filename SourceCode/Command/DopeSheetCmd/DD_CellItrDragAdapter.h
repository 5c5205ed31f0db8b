#pragma once
// The drag object of cells and levels: built from some columns of a scene over a range of frames, or adopting
// the parts of a received drag; decides by three-letter level codes whether dragged levels may land on a
// column, and drops them, creating levels or writing into existing ones, answering the inverse command.

#include "AS_COVisIdx.h"
#include "AS_CellIterator.h"
#include "DD_DragObject.h"
#include "DD_DropMode.h"

#include <string>

class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragBmpList;
class DD_DragLevelDescriptor;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class UT_Command;

class DD_CellItrDragAdapter : public DD_DragObject
{
public:
    // A drag mode with none of its flags set.
    static DD_DragMode const s_dragMode;

    DD_CellItrDragAdapter() = default;
    // Adopts the parts of a received drag.
    DD_CellItrDragAdapter(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors,
                          DD_DragBmpList* bitmaps);
    // The iterator's visible top levels from its top frame to its bottom frame.
    DD_CellItrDragAdapter(AS_CellIterator const& iterator, DD_DragMode const& dragMode);
    DD_CellItrDragAdapter(CDopeSheetObj const& scene, AS_SPCompositionOrder const& order,
                          AS_COVisIdxCol const& columns, int firstFrame, int lastFrame,
                          DD_DragMode const& dragMode);
    ~DD_CellItrDragAdapter() override;

    // The three-letter code of a level's kind.
    static std::string GetInfoForLevel(AS_DopeSheetLevelObj const& level);
    static std::string CreateCompareInfo(AS_SPCompositionOrder const& order, AS_COVisIdxCol const& columns);
    static std::string CreateCellItrCompareInfo(AS_CellIterator const& iterator);

    // Each answers the mode to drop with; a default-constructed mode refuses.
    static DD_DropMode CanDrop(DD_DropMode const& mode, std::string const& source, std::string const& target,
                               AS_COVisIdx const& column);
    static DD_DropMode CanDrop(DD_DropMode const& mode, std::string const& source, std::string const& target);
    static DD_DropMode CanDrop(DD_DropMode const& mode, std::string const& source, std::string const& target,
                               AS_COVisIdxCol const& columns);

    // A new descriptor for the level's kind; null for a kind no descriptor stands for.
    static DD_DragLevelDescriptor* GetLevelDescriptor(AS_DopeSheetLevelObj const& level, int depth,
                                                      bool visible, bool isNote);

    UT_Command* DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                     DD_DropMode const& mode, bool asNewLevels, AS_COVisIdx const& column,
                                     int frame, bool asChildren, CAnimationSetObj* project, bool sequenceFlag,
                                     bool recordUndo) const;
    UT_Command* DropToDopsheetObject(CAnimationSetObj& project, CDopeSheetObj& scene,
                                     AS_SPCompositionOrder& order, DD_DropMode const& mode, bool asNewLevels,
                                     AS_COVisIdx const& column, int frame, bool asChildren) const;
    UT_Command* DropToDopsheetObject(CAnimationSetObj* project, CDopeSheetObj& scene,
                                     AS_SPCompositionOrder& order, DD_DropMode const& mode,
                                     AS_COVisIdxCol const& columns, int frame, bool sequenceFlag,
                                     bool recordUndo) const;
    UT_Command* DropToDopsheetObject(CAnimationSetObj* project, AS_CellIterator const& iterator,
                                     DD_DropMode const& mode, bool sequenceFlag, bool recordUndo) const;

    DD_DragLevelList* GetLevelList() const;
    DD_DragLevelDescriptorList* GetLevelDescriptorList() const;
    // Hands the three parts back to a caller that only lent them.
    void ReleaseParts();

protected:
    // What a drag side builds before the base takes it.
    struct Parts
    {
        DD_DragLevelList* levels = nullptr;
        DD_DragLevelDescriptorList* descriptors = nullptr;
        DD_DragBmpList* bitmaps = nullptr;
    };
    explicit DD_CellItrDragAdapter(Parts const& parts);
    static Parts BuildDragObject(CDopeSheetObj const& scene, AS_SPCompositionOrder const& order,
                                 AS_COVisIdxCol const& columns, int firstFrame, int lastFrame,
                                 DD_DragMode const& dragMode);
    // Unpacks the template bitmaps the dragged drawings name.
    void ExtractTemplateBitmaps(CAnimationSetObj* project) const;
};
