#pragma once
// A group of commands that undo as one step, with an optional update command
// run after them (typically a notification of the views).

#include "UT_Command.h"

#include <vector>

class UT_ComplexCommand : public UT_Command
{
public:
    UT_ComplexCommand() = default;
    UT_ComplexCommand(UT_ComplexCommand const&) = delete;
    UT_ComplexCommand& operator=(UT_ComplexCommand const&) = delete;
    // Deletes the listed commands in list order, then the update command.
    ~UT_ComplexCommand() override;

    // Runs the listed commands from the last added to the first, each after its
    // RestoreContext; a failing one is skipped. Returns the group of their
    // inverses (never null), so that running it repeats the original order.
    UT_Command* Execute() override;
    // The sum over the listed commands and the update command.
    int GetSize() override;
    // Each listed command restores its own context as it runs.
    void RestoreContext() override;

    // Appends and takes ownership; null is ignored.
    void AddCommand(UT_Command* command);
    // Replaces (and deletes) the update command; null allowed.
    void SetUpdateCommand(UT_Command* command);
    // True without listed commands; the update command does not count.
    bool IsEmpty() const { return m_commands.empty(); }

    std::size_t GetCommandCount() const { return m_commands.size(); }
    UT_Command* GetUpdateCommand() const { return m_update; }

private:
    std::vector<UT_Command*> m_commands;
    UT_Command* m_update = nullptr;
};
