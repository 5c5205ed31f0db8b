#pragma once
// What one drop remembers per receiving level: which new cell name and drawing each dragged cell name became
// (so that several exposures of one dragged drawing point at one new drawing), the drawings a drop replaced,
// and, in the global bank, which common level a loaded dragged drawing went into.

#include "AS_LevelIds.h"
#include "UT_String.h"

#include <map>
#include <memory>

class DC_DrawingSelection;
class DD_DragDataStore;
class AS_DopeSheetId;

class DD_SharedCellsBank
{
public:
    // The name of the bank that maps dragged drawing objects to common levels.
    static UT_String GlobalBankName();

    DD_SharedCellsBank(DopeSheetLevelId const& levelId, UT_String const& levelName,
                       AS_CommonLevelId const& commonLevelId);
    explicit DD_SharedCellsBank(UT_String const& name);
    DD_SharedCellsBank(DD_SharedCellsBank const&) = delete;
    DD_SharedCellsBank& operator=(DD_SharedCellsBank const&) = delete;
    ~DD_SharedCellsBank();

    // Sets or replaces the element; the bank takes the store.
    void AddCell(UT_String const& draggedName, UT_String const& newName,
                 DopeSheetDrawingId const& drawingId = DopeSheetDrawingId(),
                 DD_DragDataStore* store = nullptr);
    // The new name, or the empty text for a name never added.
    UT_String FindCell(UT_String const& draggedName) const;
    // Every dragged name with its new name.
    std::map<UT_String, UT_String> GetCellNames() const;
    DopeSheetDrawingId FindCellDrawingId(UT_String const& draggedName) const;
    // The replaced drawing kept for a dragged name, or null.
    DD_DragDataStore* FindCellStore(UT_String const& draggedName) const;
    void AddDrawing(long key, AS_CommonLevelId const& commonLevelId);
    // 0 the key is not held; 2 it was dropped into that common level; 1 into another.
    int FindDrawingInOtherCommonLevel(long key, AS_CommonLevelId const& commonLevelId) const;
    // Adds each cell that names a drawing, in name order, to the selection as the drawing's key in this
    // bank's common level, with the drawing the cell kept (the selection takes it; the cell keeps none): so
    // a command can remove again the drawings a drop made, and put back the contents it replaced.
    void BuildDrawingSelection(AS_DopeSheetId const& sceneId, DC_DrawingSelection& selection);
    UT_String const& GetDropBankName() const { return m_name; }
    DopeSheetLevelId const& GetLevelId() const { return m_levelId; }
    AS_CommonLevelId const& GetCommonLevelId() const { return m_commonLevelId; }

private:
    struct Cell
    {
        UT_String newName;
        DopeSheetDrawingId drawingId;
        std::unique_ptr<DD_DragDataStore> store;
    };
    DopeSheetLevelId m_levelId;
    AS_CommonLevelId m_commonLevelId;
    UT_String m_name;
    std::map<UT_String, Cell> m_cells;
    std::map<long, AS_CommonLevelId> m_drawings;
};

class DD_SharedCellsBankList
{
public:
    DD_SharedCellsBankList() = default;
    DD_SharedCellsBankList(DD_SharedCellsBankList const&) = delete;
    DD_SharedCellsBankList& operator=(DD_SharedCellsBankList const&) = delete;
    ~DD_SharedCellsBankList();

    // Files the bank under its drop bank name, replacing an earlier bank of that name.
    void AddBank(DD_SharedCellsBank* bank, bool owned);
    DD_SharedCellsBank* FindBank(UT_String const& name) const;
    // Every bank's cells, the banks in name order.
    void BuildDrawingSelection(AS_DopeSheetId const& sceneId, DC_DrawingSelection& selection);

private:
    struct Entry
    {
        DD_SharedCellsBank* bank;
        bool owned;
    };
    std::map<UT_String, Entry> m_banks;
};
