#pragma once
// The drawing levels' side of drag and drop (vector, bitmap and page levels): a span of cells becomes a
// dragged sequence, one frame per cell, each optionally carrying the drawing; a dropped sequence is written
// into the cells and the drawing bank, reusing drawings already dropped, replacing or renaming drawings of
// the same name and turning bitmaps dropped onto vector levels into vector drawings.

#include "DD_DragPayloadObjects.h"
#include "DD_LevelDrop.h"

class AS_DopeSheetDrawingObj;
class AS_DrawingLevelObj;
class CM_PaletteList;
class DD_DragFrame;
class DD_DrawingUpdateInfoCol;
class DD_SharedCellsBank;

// A new data store holding the drawing object, written as a shared object through the register list; the
// bitmap files it names are added to the bitmap list when one is given.
DD_DragDataStore* DD_StoreDrawingToDataStore(DB_RegisterObjList& registers, GR_DrawingObj* object,
                                             CM_PaletteList* palettes, AS_DopeSheetId const& scene,
                                             DD_DragBmpList* bitmaps);
// The drawing object a dragged frame carries, or null (no data, or data that cannot be read: the names the
// store reports are then added to names).
CPersistentObjBase* DD_LoadDrawingFromDataStore(DD_DragFrame const& frame, DB_RegisterObjList& registers,
                                                CM_PaletteList* palettes, bool automaticColorUpdate,
                                                AS_DopeSheetId const& scene, std::set<UT_String>& names);

class DD_DrawingLevelDrop : public DD_LevelDropInterface
{
public:
    explicit DD_DrawingLevelDrop(AS_DrawingLevelObj& level) : m_level(level) {}

    DD_DragDataStore* CreateLevelProperties() override;
    void DropProperties(DD_DragDataStore* properties, bool flag) override;
    DD_DragSequence* CreateSequence(int from, int count, DB_RegisterObjList& registers,
                                    DD_DragMode const& mode, AS_DopeSheetId const& scene,
                                    DD_DragBmpList* bitmaps) override;
    int ComputeDropSequenceRange(int from, int count, DD_DropMode const& mode) override;
    bool DropSequence(int from, int count, CPersistentObjBase const& sequence, DD_DropMode const& mode,
                      DD_SharedCellsBankList& banks, DD_DropContext& context, bool flag,
                      AS_DopeSheetId const& scene, AS_SPCompositionOrder* order, CAnimationSetObj* project,
                      UT_ComplexCommand* command) override;

    // Appends one frame for the drawing (a null frame for none), embedding its object when asked.
    void StoreDrawingIntoSequence(AS_DopeSheetDrawingObj* drawing, UT_String const& annotation, bool embed,
                                  DD_DragSequence& sequence, DB_RegisterObjList& registers,
                                  AS_DopeSheetId const& scene, DD_DragBmpList* bitmaps);
    // Puts one dropped drawing into the bank and answers the drawing the cell must show.
    AS_DopeSheetDrawingObj* AddToDrawingBank(DD_DragFrame const& frame, DD_DropContext& context,
                                             DD_DropMode const& mode, DD_SharedCellsBank& global,
                                             DD_SharedCellsBank& levelBank, GR_DrawingObj* object,
                                             UT_String const& label, AS_DopeSheetId const& scene);

    // One graphic object (taken) dropped at one frame, as an image file of the library arrives: a new drawing
    // under the next free name holds it and, unless the write mode is 3 (drawings only), the cell at frame
    // shows it (inserted with write mode 1). The level's bank records the new name. Null (and the object
    // deleted) when the level makes no drawing.
    AS_DopeSheetDrawingObj* DropDrawing(GR_DrawingObj* object, int frame, DD_DropMode const& mode,
                                        DD_SharedCellsBankList& banks);

    // Update from a newer version of a template (the drop mode names it): lists the level's drawings that
    // stem from the dragged frames' template drawings (matched as the list says) and, once one matched, the
    // frames that would become new drawings.
    void QueryUpdateDrawings(DD_DragSequence const& sequence, DD_DropMode const& mode,
                             DD_DrawingUpdateInfoCol& infos);
    // Replaces the authorised drawings' objects (recording the previous ones in the level's shared cells
    // bank, for undo) and adds the authorised new drawings. Every object read from the sequence goes to
    // loaded, the ones a drawing took to used: the caller deletes loaded objects that were not used.
    bool UpdateDrawings(DD_DragSequence const& sequence, DD_SharedCellsBankList& banks,
                        DB_RegisterObjList& registers, DD_DropMode const& mode,
                        DD_DrawingUpdateInfoCol& infos, std::set<GR_DrawingObj*>& loaded,
                        std::set<GR_DrawingObj*>& used, AS_DopeSheetId const& scene);

private:
    DD_SharedCellsBank& LevelBank(DD_SharedCellsBankList& banks);
    bool IsFromTemplate(AS_DopeSheetDrawingObj const& drawing, DD_DragFrame const& frame,
                        DD_DropMode const& mode, DD_DrawingUpdateInfoCol const& infos) const;
    // Gives the drawing the object (the drawing owns it from now on).
    void GiveObject(AS_DopeSheetDrawingObj& drawing, GR_DrawingObj* object, DD_DropContext& context);
    GR_DrawingObj* Vectorize(GR_DrawingObj* object, DD_DropContext& context);

    AS_DrawingLevelObj& m_level;
};
