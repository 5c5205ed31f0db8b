#pragma once
// What imports a drop on an editor window into the scene: each call makes the drop and answers the undoable
// command that reverses it, or null when nothing was imported (the adapter reports why itself). The editor
// window groups that command into one undo step and keeps the current cell on the target column.

#include "AS_COVisIdx.h"
#include "UT_String.h"

#include <list>
#include <memory>

class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class DD_DragBmpList;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DropMode;
class UT_Command;

class CCanvasDropAdapter
{
public:
    // Where a drop lands: the project, its scene and composition order, the target column and frame.
    struct Target
    {
        CAnimationSetObj* project = nullptr;
        CDopeSheetObj* scene = nullptr;
        AS_SPCompositionOrder* order = nullptr;
        AS_COVisIdx column;
        int frame = 0;
    };

    virtual ~CCanvasDropAdapter() = default;
    // A template, sound, image or movie file of the library.
    virtual std::unique_ptr<UT_Command> DropFile(DD_DragFileDescriptor& descriptor, DD_DragFile& file,
                                                 DD_DragBmpList* bitmaps, DD_DropMode const& mode,
                                                 Target const& target) = 0;
    // Files from the system, once the system's drag has ended.
    virtual std::unique_ptr<UT_Command> DropExternalFiles(std::list<UT_String> const& paths,
                                                          DD_DropMode const& mode, Target const& target) = 0;
    // Levels dragged from another scene.
    virtual std::unique_ptr<UT_Command> DropLevels(DD_DragLevelList& levels,
                                                   DD_DragLevelDescriptorList& descriptors,
                                                   DD_DragBmpList* bitmaps, DD_DropMode const& mode,
                                                   Target const& target) = 0;
};
