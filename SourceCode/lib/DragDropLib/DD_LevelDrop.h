#pragma once
// A level's side of drag and drop: how it turns a span of its cells into a dragged sequence and its settings
// into a property store, and how it takes a dropped sequence and dropped properties. Level kinds built above
// this library implement the interface themselves; the kinds below it (the drawing levels) get an adapter.

#include "AS_DopeSheetId.h"
#include "AS_LevelIds.h"
#include "UT_String.h"

#include <map>
#include <memory>
#include <set>

class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class AS_BmpVectorizer;
class CAnimationSetObj;
class CPersistentObjBase;
class DB_RegisterObjList;
class DD_DragBmpList;
class DD_DragDataStore;
class DD_DragMode;
class DD_DragSequence;
class DD_DropMode;
class DD_SharedCellsBankList;
class AS_DrawingLevelObj;
class GR_DrawingObj;
class SP_DropRegister;
class UT_ComplexCommand;

// Merges a dropped drawing into the drawing a level exposes at a frame (write mode 4), moved by the level's
// drop offset; a frame without a drawing gets its cell first. The drawing tools implement it and install
// their one merger at start-up; the drop hands the object over for the call only and collects the undo steps
// the merge appends to its command.
class DD_DrawingMerger
{
public:
    virtual ~DD_DrawingMerger();
    virtual void MergeIn(AS_DrawingLevelObj& level, int frame, GR_DrawingObj const& object,
                         DD_DropMode const& mode, CAnimationSetObj* project, AS_SPCompositionOrder* order,
                         AS_DopeSheetId const& scene, UT_ComplexCommand* command) = 0;

    // The installed merger, or null: every drop context starts with it.
    static DD_DrawingMerger* _instance;
};

// What every level of one drop shares: the table of shared objects of the payload, the names the levels
// report, the services a drop may need and the dragged drawings no drawing has taken (deleted at the end).
class DD_DropContext
{
public:
    DD_DropContext();
    DD_DropContext(DD_DropContext const&) = delete;
    DD_DropContext& operator=(DD_DropContext const&) = delete;
    ~DD_DropContext();

    DB_RegisterObjList& GetRegisterList() { return *m_registers; }
    // The shared peg data already merged in this drop: clones of one peg dropped together merge it once.
    SP_DropRegister& GetPegRegister() { return *m_pegs; }
    // A loaded drawing object held until a drawing takes it.
    void Hold(GR_DrawingObj* object);
    // The object is now owned by a drawing.
    void Release(GR_DrawingObj* object);
    // Whether a drawing took the object in this drop.
    bool WasGiven(GR_DrawingObj const* object) const;
    // An object of another class that the payload's shared objects brought in; deleted at the end.
    void HoldOther(CPersistentObjBase* object);

    // Names reported while dropping (drawings whose data could not be read).
    std::set<UT_String> m_names;
    // Turns bitmaps dropped onto vector levels into vector drawings; null when no vectoriser is available
    // (the bitmap drawing then arrives as it is).
    AS_BmpVectorizer* m_vectorizer = nullptr;
    // Merges dropped drawings in write mode 4 (the installed merger unless set otherwise); without one such a
    // drop changes nothing.
    DD_DrawingMerger* m_merger = DD_DrawingMerger::_instance;
    // Bitmaps vectorised so far in this drop.
    int m_vectorized = 0;
    // The copy each common level made of a dragged object that another common level took first, so that
    // every later frame carrying that object shows the same copy.
    std::map<std::pair<GR_DrawingObj const*, int>, GR_DrawingObj*> m_copies;

private:
    std::unique_ptr<DB_RegisterObjList> m_registers;
    std::unique_ptr<SP_DropRegister> m_pegs;
    std::set<GR_DrawingObj*> m_held;
    std::set<GR_DrawingObj*> m_given;
    std::set<std::unique_ptr<CPersistentObjBase>> m_others;
};

class DD_LevelDropInterface
{
public:
    virtual ~DD_LevelDropInterface();

    // A new property store: its inner stream begins with the level id, the name and the common level id.
    virtual DD_DragDataStore* CreateLevelProperties() = 0;
    virtual void DropProperties(DD_DragDataStore* properties, bool flag) = 0;
    // A new dragged sequence of the cells from `from`, count of them: a sequence of frames for the drawing
    // levels, a data store for sound and media-link levels, a start offset for pegs; null for none.
    virtual CPersistentObjBase* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                               DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                               DD_DragBmpList* bitmaps) = 0;
    // The frames a drop of count frames at `from` writes into the level.
    virtual int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) = 0;
    // Writes the dropped sequence from `from`; true when cells were written. A sequence of another kind than
    // the level writes is refused (false, nothing changes). Throws DB_Exception.
    virtual bool DropSequence(int from, int count, CPersistentObjBase const& sequence,
                              DD_DropMode const& mode, DD_SharedCellsBankList& banks, DD_DropContext& context,
                              bool flag, AS_DopeSheetId const& scene, AS_SPCompositionOrder* order,
                              CAnimationSetObj* project, UT_ComplexCommand* command) = 0;
};

// The drop side of a level: the level itself when it implements the interface, an adapter for the drawing
// levels (page levels included), sound, media-link, peg, skeleton, effect, parameter group, camera and bone
// levels; null for any other kind.
std::unique_ptr<DD_LevelDropInterface, void (*)(DD_LevelDropInterface*)>
DD_GetLevelDrop(AS_DopeSheetLevelObj* level);
