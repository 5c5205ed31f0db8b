#pragma once
// What a drop on an editor window imports: library items through the file drag adapter, files from the
// system through the import services, levels through the cell drag adapter, each as new levels of the
// current scene. The shell sets one on every editor window it makes.

#include "CCanvasDropAdapter.h"

class ZVS_CanvasDropAdapter : public CCanvasDropAdapter
{
public:
    std::unique_ptr<UT_Command> DropFile(DD_DragFileDescriptor& descriptor, DD_DragFile& file,
                                         DD_DragBmpList* bitmaps, DD_DropMode const& mode,
                                         Target const& target) override;
    std::unique_ptr<UT_Command> DropExternalFiles(std::list<UT_String> const& paths, DD_DropMode const& mode,
                                                  Target const& target) override;
    std::unique_ptr<UT_Command> DropLevels(DD_DragLevelList& levels, DD_DragLevelDescriptorList& descriptors,
                                           DD_DragBmpList* bitmaps, DD_DropMode const& mode,
                                           Target const& target) override;
};
