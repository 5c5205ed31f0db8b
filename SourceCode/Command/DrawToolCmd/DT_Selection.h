#pragma once
// The manager's selection object: the selection inside the current drawing (the painted-zone selection)
// with a backup in stream form, so that the manager can drop the selection while a drawing changes and
// bring back afterwards whatever of it can still be found.

#include "DB_MemFile.h"
#include "DT_DrawingSelection.h"

#include <memory>

class CPersistentStore;
class DT_ToolContext;

class DT_Selection
{
public:
    DT_Selection() = default;
    DT_Selection(DT_Selection const&) = delete;
    DT_Selection& operator=(DT_Selection const&) = delete;
    virtual ~DT_Selection();

    DT_DrawingSelection& GetPaintedZoneSelection() { return m_selection; }
    DT_DrawingSelection const& GetPaintedZoneSelection() const { return m_selection; }
    bool Empty() const { return m_selection.IsEmpty(); }
    void Clear() { m_selection.Clear(); }
    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store);
    void Backup(DT_ToolContext& context);
    void Restore(DT_ToolContext& context);
    void FlushBackup() { m_backup.reset(); }
    bool HasBackup() const { return m_backup != nullptr; }

private:
    DT_DrawingSelection m_selection;
    std::unique_ptr<DB_MemFile> m_backup;
};
