#include "GUT_CommandRegistry.h"

#include <algorithm>
#include <list>

namespace
{
// A list, so that an entry found stays where it is while others are added.
std::list<GUT_Command>& Commands()
{
    static std::list<GUT_Command> commands;
    return commands;
}

std::list<GUT_Command>::iterator Locate(std::string const& action)
{
    std::list<GUT_Command>& commands = Commands();
    return std::find_if(commands.begin(), commands.end(),
                        [&action](GUT_Command const& command) { return command.action == action; });
}
} // namespace

void GUT_CommandRegistry::Add(GUT_Command command)
{
    auto const found = Locate(command.action);
    if (found != Commands().end())
        *found = std::move(command);
    else
        Commands().push_back(std::move(command));
}

void GUT_CommandRegistry::Remove(std::string const& action)
{
    auto const found = Locate(action);
    if (found != Commands().end())
        Commands().erase(found);
}

GUT_Command const* GUT_CommandRegistry::Find(std::string const& action)
{
    if (action.empty())
        return nullptr;
    auto const found = Locate(action);
    return found == Commands().end() ? nullptr : &*found;
}

std::vector<GUT_Command> GUT_CommandRegistry::All()
{
    return {Commands().begin(), Commands().end()};
}

GUT_CmdUI GUT_CommandRegistry::Validate(GUT_Command const& command)
{
    GUT_CmdUI state;
    state.SetEnabled(true);
    if (command.update)
        command.update(state);
    return state;
}
