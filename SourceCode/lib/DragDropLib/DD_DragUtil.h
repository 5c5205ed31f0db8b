#pragma once
// Turning a dropped drag object into scene changes: splitting it into its typed parts, building (or picking)
// one receiving level per dragged level with its place, parent, visibility and note flag, and handing every
// dragged exposure sequence to its level at the right frame.

#include "AS_COVisIdx.h"
#include "AS_DopeSheetId.h"
#include "AS_LevelIds.h"
#include "UT_String.h"

#include <vector>

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CAnimationSetObj;
class CDopeSheetObj;
class CPersistentObjBase;
class DD_DragBmpList;
class DD_DragExternalFileDescriptor;
class DD_DragFile;
class DD_DragFileDescriptor;
class DD_DragLevel;
class DD_DragLevelDescriptor;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;
class DD_DragObject;
class DD_DragObjectDataList;
class DD_DragObjectDescriptor;
class DD_DragMode;
class DD_DragObjectDescriptorList;
class DD_DropContext;
class DD_DropMode;
class DD_LevelDropInterface;
class DD_SharedCellsBankList;
class UT_ComplexCommand;

class DD_DragUtil
{
public:
    // Each out-pointer gets the object's part of that class, or null. In a composite drag the first entry
    // that is a level-descriptor list and the data at its index fill the level pair; likewise for the file
    // pair.
    static void GetDragInfo(DD_DragObject& object, DD_DragLevelDescriptorList*& levelDescriptors,
                            DD_DragLevelList*& levels, DD_DragExternalFileDescriptor*& externalFiles,
                            DD_DragFileDescriptor*& fileDescriptor, DD_DragFile*& file,
                            DD_DragObjectDescriptorList*& descriptorList, DD_DragObjectDataList*& dataList,
                            DD_DragBmpList*& bmpList);
    // The same for a descriptor alone; answers the descriptor list.
    static DD_DragObjectDescriptorList* GetDragDescriptorInfo(DD_DragObjectDescriptor* descriptor,
                                                              DD_DragLevelDescriptorList*& levelDescriptors,
                                                              DD_DragExternalFileDescriptor*& externalFiles,
                                                              DD_DragFileDescriptor*& fileDescriptor);
};

class DD_CellItrDragUtil
{
public:
    // One per dragged level, in payload order. A receiving level id of -1 skips the dragged level.
    struct LevelInfo
    {
        DopeSheetLevelId m_levelId;
        AS_CommonLevelId m_commonLevelId;
        AS_CommonLevelId m_draggedCommonLevelId;
    };

    // The frames a drop may reach: a dragged run beyond them is not written (a payload from another process
    // could otherwise make a level grow without bound).
    static constexpr long kMaxDropFrame = 1000000;

    // A new level of the descriptor's kind with the scene's next level id, not yet added; null when the kind
    // has no level or the factory fails.
    static AS_DopeSheetLevelObj* CreateLevel(DD_DragLevelDescriptor const& descriptor, CDopeSheetObj& scene,
                                             UT_String const& name);
    // A new level for a dragged file: a bitmap level for an image, a sound level for a sound, a media link
    // level for a movie; null for any other file (templates and catalogs make no level of their own).
    static AS_DopeSheetLevelObj* CreateLevel(DD_DragFileDescriptor const& descriptor, CDopeSheetObj& scene,
                                             UT_String const& name);
    // The head of a dragged level's property store: its name and the common level id it came from. False
    // when the properties are not a store the scene model wrote.
    static bool ExtractProperty(DD_DragLevel const& level, UT_String& name, AS_CommonLevelId& commonLevelId);
    static bool BuildLevel(DD_DragLevelList const& levels, DD_DragLevelDescriptorList const& descriptors,
                           CDopeSheetObj& scene, AS_SPCompositionOrder& order, bool create,
                           AS_COVisIdx const& position, bool asChild, std::vector<LevelInfo>& infos);
    // False on the first DB_Exception of a level; otherwise true, after one warning listing the names the
    // levels reported.
    static bool DropSequences(DD_DragLevelList const& levels, DD_DragLevelDescriptorList const& descriptors,
                              DD_DropMode const& mode, CDopeSheetObj& scene, CAnimationSetObj* project,
                              AS_SPCompositionOrder& order, int frame, std::vector<LevelInfo> const& infos,
                              bool propertiesFlag, bool sequenceFlag, CSelection& first, CSelection& last,
                              DD_SharedCellsBankList& banks, UT_ComplexCommand* command,
                              DD_DropContext* context = nullptr);
    static void DropLevelSequences(DD_LevelDropInterface& drop, AS_DopeSheetLevelObj const& level,
                                   DD_DragLevel const& dragLevel, DD_DragLevelDescriptor const& descriptor,
                                   DD_DropMode const& mode, CDopeSheetObj& scene, CAnimationSetObj* project,
                                   AS_SPCompositionOrder& order, int frame, long firstFrame,
                                   bool sequenceFlag, CSelection& first, CSelection& last,
                                   DD_SharedCellsBankList& banks, DD_DropContext& context,
                                   UT_ComplexCommand* command);
    // Every level of the order whose drop side is built, top to bottom, as a dragged level with its
    // properties and one sequence over its exposed frames (none for a level without frames), each described
    // with its depth, visibility and note flag: a whole scene as a template or media carries it. The bitmap
    // files the drawings name go to bitmaps when given.
    static void DragAllLevels(AS_CompositionOrder const& order, DD_DragMode const& mode,
                              AS_DopeSheetId const& scene, DD_DragLevelList& levels,
                              DD_DragLevelDescriptorList& descriptors, DD_DragBmpList* bitmaps);
    // A new descriptor of the level's kind; null for a kind no descriptor stands for.
    static DD_DragLevelDescriptor* CreateLevelDescriptor(AS_DopeSheetLevelObj const& level, int depth,
                                                         bool visible, bool noteLevel);
    // Grows the selection (first frame -1: empty) over a dropped sequence.
    static void SelectSequence(AS_COVisIdx const& position, int frame, int length, CSelection& first,
                               CSelection& last);
};
