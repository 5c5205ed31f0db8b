#pragma once
// The commands registered by the action id of the resources ("actions.xml"): for each, what running it does,
// how its enabled and checked state is found and the label of the undo step it records. Each library lists
// its own in one register function that the program calls once at start-up; an action whose id is
// registered here is dispatched to its entry, before the chain of command is asked.
#include "GUT_CmdUI.h"

#include <functional>
#include <string>
#include <vector>

struct GUT_Command
{
    // The "id" of the action in the resources.
    std::string action;
    // The "slot" the action names in the resources; the entry answers it in its place.
    std::string slot;
    std::function<void()> run;
    // Fills a record that starts enabled; no rule leaves the command enabled.
    std::function<void(GUT_CmdUI&)> update;
    // The label of the undo step the command records; empty when it records none.
    std::string undoLabel;
};

class GUT_CommandRegistry
{
public:
    GUT_CommandRegistry() = delete;

    // Adds the command, or replaces the one registered with the same action id.
    static void Add(GUT_Command command);
    static void Remove(std::string const& action);
    // The command registered for the action id, or null.
    static GUT_Command const* Find(std::string const& action);
    // Every registered command, in the order of registration.
    static std::vector<GUT_Command> All();

    // The record for the command: enabled, then adjusted by its update rule.
    static GUT_CmdUI Validate(GUT_Command const& command);
};
