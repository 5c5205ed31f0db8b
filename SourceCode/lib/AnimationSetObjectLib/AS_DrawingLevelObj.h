#pragma once
// Base of the drawing levels (vector, bitmap, page): one cell per frame, each naming a drawing of the level's
// bank or none. An exposure is nothing but consecutive cells with the same drawing.

#include "AS_BaseLevelElement.h"
#include "AS_CellLevelInterface.h"
#include "AS_CommonDrawingLevel.h"
#include "AS_DopeSheetId.h"
#include "GR_Point2d.h"

#include <list>
#include <map>
#include <vector>

class AS_MediaObj;
class CM_PaletteList;
class GR_DrawingObj;

class CDopeSheetCellObj
{
public:
    CDopeSheetCellObj() = default;
    explicit CDopeSheetCellObj(DopeSheetDrawingId const& id) : m_drawingId(id) {}

    UT_String m_annotation;
    DopeSheetDrawingId m_drawingId;
};

CPersistentStore& operator<<(CPersistentStore& store, CDopeSheetCellObj const& cell);
CPersistentStore& operator>>(CPersistentStore& store, CDopeSheetCellObj& cell);

class AS_DrawingLevelObj : public AS_BaseLevelElement, public AS_NamedCellLevelInterface
{
public:
    // pegSource: the element peg data the level starts from (copied); null for empty peg data.
    AS_DrawingLevelObj(AS_CommonDrawingLevel* bank, DopeSheetLevelId const& id, AS_DopeSheetLevelType type,
                       AS_CommonPegSource const* pegSource = nullptr);
    ~AS_DrawingLevelObj() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void Accept(BaseVisitor& visitor) override;
    void ClearModifiedFlag(bool recursive) override;
    int Range() const override;
    bool IsEmpty(long first, long last) override;
    int FirstFrame() const override;
    int LastFrame() const override;
    int LastDrawableFrame() const override;
    void SetRootDir(PL_FileSpec const& folder) override;
    UT_String GetExtension() const override;
    UT_String GetSubDir() const override;
    void PurgeForDelete() override;
    void DeleteAllFiles() override;

    AS_CommonDrawingLevel* GetCommon() const;
    int ComputeMaxRange() const;
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }

    // Cells.
    DopeSheetDrawingId GetCellDrawingId(int frame) const;
    AS_DopeSheetDrawingObj* GetDrawing(int frame) const;
    AS_DopeSheetDrawingObj* GetDrawing(DopeSheetDrawingId const& id) const;
    AS_DopeSheetDrawingObj* GetDrawing(UT_String const& name) const;
    DopeSheetDrawingId FindDrawing(UT_String const& name) const;
    UT_String GetCellName(int frame) const;
    void GetCellName(int frame, AS_MediaName& name) const;
    void GetNameCol(std::list<AS_MediaName>& names) const;
    void SetCellDrawingId(DopeSheetDrawingId const& id, int frame);
    void SetCellDrawingId(DopeSheetDrawingId const& id, int frame, int count);
    void SetCellName(UT_String const& name, int frame, int count);
    void SetCellName(AS_MediaName const& name, int index, int frame, int count);
    UT_String GetCellAnnotation(int frame) const;
    // Nothing is written for a frame outside the cells.
    void SetCellAnnotation(int frame, UT_String const& text);
    void CreateCells(int frame, bool insert, int count);
    void EmptyCells(int frame, int count);
    // Empties the cells in place, or removes them so that later cells move up.
    void DeleteCells(int frame, int count, bool closeGap);
    // Read mode 0 removes the cells, any other empties them; only when the mode acts on the cells.
    void DeleteCells(int first, int count, AS_CellDropMode const& mode) override;
    using AS_NamedCellLevelInterface::DeleteCells;
    void SetTiming(int frame, int count, int length, int& first, int& end);
    int GetCurrentExposure(int& frame) const;
    int GetRangeTiming(int from, int to, std::vector<int>& lengths) const;
    CDopeSheetCellObj GetCell(int frame) const;

    // Drawings.
    virtual bool CanCreateDrawing();
    AS_DopeSheetDrawingObj* CreateDopeSheetDrawingObj(UT_String const& name);
    AS_DopeSheetDrawingObj* CreateDopeSheetDrawingObj();
    DopeSheetDrawingId CreateDrawing(UT_String const& name);
    DopeSheetDrawingId CreateDrawing();
    void DeleteDrawing(DopeSheetDrawingId const& id);
    void LockDrawing(DopeSheetDrawingId const& id, bool locked);
    virtual void CopyPivotToDrawing(GR_DrawingObj* drawing);

    void SetColorContext(CM_PaletteList* palettes, AS_DopeSheetId const& scene);
    CM_PaletteList* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId const& GetDopeSheetId() const { return m_scene; }

    // The exposure-sheet clipboard's cells and drawings.
    void StoreCell(CPersistentStore& store, int frame) const;
    void LoadCell(CPersistentStore& store, int frame);
    void StoreDrawing(CPersistentStore& store, DopeSheetDrawingId const& id);
    DopeSheetDrawingId LoadDrawing(CPersistentStore& store);

    // Copies the element's placement values and the cells into the other drawing level (clone and duplicate
    // with their data).
    void CloneData(AS_DrawingLevelObj* other) const;

    // Where a drawing dropped into this level's exposed drawings lands, in model units: set by the command
    // that merges a template before its drop, read by the merge. Not stored.
    void SetDropOffset(GR_Vector2d const& offset) { m_dropOffset = offset; }
    GR_Vector2d const& GetDropOffset() const { return m_dropOffset; }
    // A drawing handed to the level for a merge into its exposed drawings: a drop in merge mode merges it
    // once, in place of the dropped frames. Not owned, not stored; whoever sets it clears it.
    void SetDroppedVectorDrObj(GR_DrawingObj* drawing) { m_droppedVectorDrawing = drawing; }
    GR_DrawingObj* GetDroppedVectorDrObj() const { return m_droppedVectorDrawing; }

protected:
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store);
    // Completes a level of this kind that Clone made on the same bank: settings, colours and, when asked,
    // the cells.
    AS_DrawingLevelObj* FinishClone(AS_DrawingLevelObj* clone, bool withData);
    // Completes a level of this kind that Duplicate made on a bank of its own: settings, folder, colours
    // and, when asked, the cells and copies of the drawings.
    AS_DrawingLevelObj* FinishDuplicate(AS_DrawingLevelObj* duplicate, bool withData);
    // The shared data read from a stream must be a bank of this level's kind.
    virtual bool IsOwnBank(AS_CommonLevel const* common) const = 0;

private:
    void Extend(int size);
    int RunEnd(int frame) const;
    bool IsDrawn(int frame) const { return m_cells[static_cast<std::size_t>(frame)].IsValid(); }
    // Cell edits that keep the annotations with their cells.
    void InsertCells(int frame, int count, DopeSheetDrawingId const& id);
    void EraseCells(int frame, int count);
    void EmptyRange(int frame, int count);
    void ReadCells(CPersistentStore& store, unsigned int count);

    CM_PaletteList* m_palettes = nullptr;
    AS_DopeSheetId m_scene;
    // One drawing id per frame; annotations, rare, are kept apart by frame so that long columns stay small.
    std::vector<DopeSheetDrawingId> m_cells;
    std::map<int, UT_String> m_annotations;
    GR_Vector2d m_dropOffset;
    GR_DrawingObj* m_droppedVectorDrawing = nullptr;
};
