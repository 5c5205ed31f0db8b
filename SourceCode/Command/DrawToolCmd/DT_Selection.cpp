#include "DT_Selection.h"

#include "CPersistentStore.h"
#include "DT_ToolContext.h"

DT_Selection::~DT_Selection() = default;

bool DT_Selection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    return m_selection.Store(context, store);
}

bool DT_Selection::Restore(DT_ToolContext& context, CPersistentStore& store)
{
    return m_selection.Restore(context, store, nullptr);
}

void DT_Selection::Backup(DT_ToolContext& context)
{
    m_backup.reset();
    if (Empty())
        return;
    m_backup = std::make_unique<DB_MemFile>();
    CPersistentStore store(m_backup.get(), true);
    Store(context, store);
    m_backup->Reset();
}

void DT_Selection::Restore(DT_ToolContext& context)
{
    if (!m_backup)
        return;
    {
        CPersistentStore store(m_backup.get(), true);
        Restore(context, store);
    }
    m_backup->Reset();
}
