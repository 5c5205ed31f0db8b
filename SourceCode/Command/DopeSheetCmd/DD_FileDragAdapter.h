#pragma once
// Dropped files made into scene changes: items dragged from the template library (templates, images, sounds,
// movies) and files dropped from the system. Decides by three-letter codes whether a drop may land on a
// column and performs it, answering the inverse command.

#include "AS_COVisIdx.h"
#include "DD_DragObject.h"
#include "DD_DropMode.h"

#include <string>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragBmpList;
class DD_DragExternalFileDescriptor;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragObjectDataList;
class TB_Node;
class UT_Command;
class UT_ImportOptionDlg;
class UT_Progress;

class DD_FileDragAdapter : public DD_DragObject
{
public:
    // A library item.
    DD_FileDragAdapter(DD_DragFile* file, DD_DragFileDescriptor* descriptor, DD_DragBmpList* bitmaps,
                       UT_ImportOptionDlg* importOptions, UT_Progress* progress);
    // Files dropped from the system.
    DD_FileDragAdapter(DD_DragObjectDataList* data, DD_DragExternalFileDescriptor* descriptor,
                       UT_ImportOptionDlg* importOptions, UT_Progress* progress);
    ~DD_FileDragAdapter() override;

    static DD_DropMode CanDrop(DD_DropMode const& mode, std::string const& source, std::string const& target,
                               AS_COVisIdx const& column);

    UT_Command* DropToDopsheetObject(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                     DD_DropMode const& mode, bool asNewLevels, AS_COVisIdx const& column,
                                     int frame, bool asChildren, CAnimationSetObj* project,
                                     bool recordUndo) const;
    UT_Command* DropExtFile(CDopeSheetObj& scene, AS_SPCompositionOrder& order, DD_DropMode const& mode,
                            bool asNewLevels, AS_COVisIdx const& column, int frame, bool asChildren,
                            CAnimationSetObj* project, bool recordUndo) const;
    static UT_Command* DropTemplateSequence(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                            DD_DropMode const& mode, bool asNewLevels,
                                            AS_COVisIdx const& column, int frame, bool asChildren,
                                            CAnimationSetObj* project, bool recordUndo);
    static UT_Command* DropTemplateNode(TB_Node& node, CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                                        DD_DropMode const& mode, bool asNewLevels, AS_COVisIdx const& column,
                                        int frame, bool asChildren, CAnimationSetObj* project,
                                        bool recordUndo, UT_Progress* progress);

    // Hands the parts back to a caller that only lent them.
    void ReleaseParts();

private:
    // The drop itself; DropToDopsheetObject adds what a copied template needs of the project's palettes.
    UT_Command* DropNode(CDopeSheetObj& scene, AS_SPCompositionOrder& order, DD_DropMode const& mode,
                         bool asNewLevels, AS_COVisIdx const& column, int frame, bool asChildren,
                         CAnimationSetObj* project, bool recordUndo) const;

    UT_Progress* m_progress;
    UT_ImportOptionDlg* m_importOptions;
};
