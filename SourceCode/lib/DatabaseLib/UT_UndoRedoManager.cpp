#include "UT_UndoRedoManager.h"

#include "UT_ComplexCommand.h"

#include <memory>

namespace
{
// Size estimates are non-negative by contract; a negative one counts as 0
// rather than wrapping around the unsigned total.
std::uint32_t SizeOf(UT_Command& command)
{
    int const size = command.GetSize();
    return size > 0 ? static_cast<std::uint32_t>(size) : 0u;
}
} // namespace

UT_UndoRedoManager::~UT_UndoRedoManager()
{
    delete m_openMark;
    m_redo.clear();
    m_undo.clear();
}

bool UT_UndoRedoManager::ExecuteCommand(UT_Command* command, UT_String const& label)
{
    UT_Command* inverse = command->Execute();
    if (!inverse)
    {
        ClearUndoList();
        m_redo.clear();
        return false;
    }
    AddUndo(inverse, label);
    return true;
}

void UT_UndoRedoManager::AddUndo(UT_Command* command, UT_String const& label)
{
    if (m_openMark)
        m_openMark->AddCommand(command);
    else if (command)
        AddUndoToList(command, label);
}

void UT_UndoRedoManager::AddUndo(std::unique_ptr<UT_Command> command, UT_String const& label)
{
    AddUndo(command.release(), label);
}

void UT_UndoRedoManager::AddUndoToList(UT_Command* command, UT_String const& label)
{
    if (!command)
        return;
    Entry entry{SmPtr<UT_Command>(command), label};
    std::uint32_t const size = SizeOf(*command);
    m_totalSize += size;

    if (m_undo.size() > kEntryLimit)
    {
        ClipUndo(kEntryLimit / 5);
        m_totalSize += size;
    }
    if (m_totalSize > kSizeLimit)
    {
        unsigned int count = 0;
        std::uint64_t sum = 0;
        for (Entry& old : m_undo)
        {
            ++count;
            sum += SizeOf(*old.command);
            if (sum > kSizeLimit / 5)
                break;
        }
        ClipUndo(count);
        m_totalSize += size;
    }

    // A saved state beyond the current length lay in the redo list, which the
    // new entry discards.
    std::int32_t const length = static_cast<std::int32_t>(m_undo.size());
    if (m_projectSavedMarker > length)
        m_projectSavedMarker = -1;
    if (m_templatesSavedMarker > length)
        m_templatesSavedMarker = -1;

    m_undo.push_back(std::move(entry));
    m_redo.clear();
}

void UT_UndoRedoManager::OpenUndoMark()
{
    delete m_openMark;
    m_openMark = new UT_ComplexCommand;
}

void UT_UndoRedoManager::CloseUndoMark(UT_String const& label, UT_Command* update)
{
    UT_ComplexCommand* mark = m_openMark;
    m_openMark = nullptr;
    if (!mark || mark->IsEmpty())
    {
        delete update;
        delete mark;
        return;
    }
    if (update)
        mark->SetUpdateCommand(update);
    AddUndoToList(mark, label);
}

void UT_UndoRedoManager::CancelUndoMark()
{
    delete m_openMark;
    m_openMark = nullptr;
}

void UT_UndoRedoManager::RevertUndoMark()
{
    std::unique_ptr<UT_ComplexCommand> mark(m_openMark);
    m_openMark = nullptr;
    if (mark && !mark->IsEmpty())
        delete mark->Execute();
}

bool UT_UndoRedoManager::Undo()
{
    return UndoRedo(m_undo, m_redo);
}

bool UT_UndoRedoManager::Redo()
{
    return UndoRedo(m_redo, m_undo);
}

bool UT_UndoRedoManager::UndoRedo(List& from, List& to)
{
    if (from.empty())
        return false;
    Entry entry = std::move(from.back());
    from.pop_back();
    entry.command->RestoreContext();
    UT_Command* inverse = entry.command->Execute();
    if (inverse)
        to.push_back(Entry{SmPtr<UT_Command>(inverse), entry.label});
    else
    {
        to.clear();
        ClipUndo(0);
    }
    return true;
}

void UT_UndoRedoManager::ClipUndo(unsigned int n)
{
    std::size_t const count = std::min<std::size_t>(n, m_undo.size());
    m_undo.erase(m_undo.begin(), m_undo.begin() + static_cast<std::ptrdiff_t>(count));
    Recount();
    m_projectSavedMarker -= static_cast<std::int32_t>(n);
    m_templatesSavedMarker -= static_cast<std::int32_t>(n);
}

void UT_UndoRedoManager::ClearUndoList()
{
    ClipUndo(static_cast<unsigned int>(m_undo.size()));
    m_projectSavedMarker = -1;
    m_templatesSavedMarker = -1;
}

void UT_UndoRedoManager::ClearAll()
{
    ClearUndoList();
    m_redo.clear();
}

UT_String UT_UndoRedoManager::GetUndoLabel() const
{
    return m_undo.empty() ? UT_String() : m_undo.back().label;
}

UT_String UT_UndoRedoManager::GetRedoLabel() const
{
    return m_redo.empty() ? UT_String() : m_redo.back().label;
}

void UT_UndoRedoManager::SetAnimationSetUnmodifiedMarker()
{
    m_projectSavedMarker = static_cast<std::int32_t>(m_undo.size());
}

void UT_UndoRedoManager::SetGlobalTemplatesUnmodifiedMarker()
{
    m_templatesSavedMarker = static_cast<std::int32_t>(m_undo.size());
}

bool UT_UndoRedoManager::IsModified(bool templatesOnly) const
{
    std::int32_t const length = static_cast<std::int32_t>(m_undo.size());
    if (length != m_templatesSavedMarker)
        return true;
    if (templatesOnly)
        return false;
    return length != m_projectSavedMarker;
}

void UT_UndoRedoManager::Recount()
{
    std::uint32_t total = 0;
    for (Entry& entry : m_undo)
        total += SizeOf(*entry.command);
    m_totalSize = total;
}
