#include "DD_SharedCellsBank.h"

#include "AS_DopeSheetId.h"
#include "AS_DrawingKey.h"
#include "DC_DrawingSelection.h"
#include "DD_DragPayloadObjects.h"

UT_String DD_SharedCellsBank::GlobalBankName()
{
    return UT_String("<*GlobalBank*>");
}

DD_SharedCellsBank::DD_SharedCellsBank(DopeSheetLevelId const& levelId, UT_String const& levelName,
                                       AS_CommonLevelId const& commonLevelId)
    : m_levelId(levelId), m_commonLevelId(commonLevelId), m_name(levelName)
{
}

DD_SharedCellsBank::DD_SharedCellsBank(UT_String const& name) : m_name(name) {}

DD_SharedCellsBank::~DD_SharedCellsBank() = default;

void DD_SharedCellsBank::AddCell(UT_String const& draggedName, UT_String const& newName,
                                 DopeSheetDrawingId const& drawingId, DD_DragDataStore* store)
{
    Cell& cell = m_cells[draggedName];
    cell.newName = newName;
    cell.drawingId = drawingId;
    cell.store.reset(store);
}

UT_String DD_SharedCellsBank::FindCell(UT_String const& draggedName) const
{
    auto const found = m_cells.find(draggedName);
    return found == m_cells.end() ? UT_String() : found->second.newName;
}

DopeSheetDrawingId DD_SharedCellsBank::FindCellDrawingId(UT_String const& draggedName) const
{
    auto const found = m_cells.find(draggedName);
    return found == m_cells.end() ? DopeSheetDrawingId() : found->second.drawingId;
}

DD_DragDataStore* DD_SharedCellsBank::FindCellStore(UT_String const& draggedName) const
{
    auto const found = m_cells.find(draggedName);
    return found == m_cells.end() ? nullptr : found->second.store.get();
}

void DD_SharedCellsBank::AddDrawing(long key, AS_CommonLevelId const& commonLevelId)
{
    m_drawings[key] = commonLevelId;
}

int DD_SharedCellsBank::FindDrawingInOtherCommonLevel(long key, AS_CommonLevelId const& commonLevelId) const
{
    auto const found = m_drawings.find(key);
    if (found == m_drawings.end())
        return 0;
    return found->second == commonLevelId ? 2 : 1;
}

DD_SharedCellsBankList::~DD_SharedCellsBankList()
{
    for (auto const& [name, entry] : m_banks)
        if (entry.owned)
            delete entry.bank;
}

void DD_SharedCellsBankList::AddBank(DD_SharedCellsBank* bank, bool owned)
{
    if (!bank)
        return;
    auto const found = m_banks.find(bank->GetDropBankName());
    if (found != m_banks.end())
    {
        if (found->second.owned && found->second.bank != bank)
            delete found->second.bank;
        found->second = {bank, owned};
        return;
    }
    m_banks.emplace(bank->GetDropBankName(), Entry{bank, owned});
}

DD_SharedCellsBank* DD_SharedCellsBankList::FindBank(UT_String const& name) const
{
    auto const found = m_banks.find(name);
    return found == m_banks.end() ? nullptr : found->second.bank;
}

std::map<UT_String, UT_String> DD_SharedCellsBank::GetCellNames() const
{
    std::map<UT_String, UT_String> names;
    for (auto const& [dragged, cell] : m_cells)
        names.emplace(dragged, cell.newName);
    return names;
}

void DD_SharedCellsBank::BuildDrawingSelection(AS_DopeSheetId const& sceneId, DC_DrawingSelection& selection)
{
    for (auto& [name, cell] : m_cells)
        if (cell.drawingId.IsValid())
            selection.AddDrawing(
                AS_DrawingKey(sceneId, DopeSheetLevelId(m_commonLevelId), cell.drawingId, UT_Id(-1)),
                cell.store.release());
}

void DD_SharedCellsBankList::BuildDrawingSelection(AS_DopeSheetId const& sceneId,
                                                   DC_DrawingSelection& selection)
{
    for (auto& [name, entry] : m_banks)
        entry.bank->BuildDrawingSelection(sceneId, selection);
}
