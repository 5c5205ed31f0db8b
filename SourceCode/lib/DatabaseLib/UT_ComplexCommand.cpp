#include "UT_ComplexCommand.h"

#include <memory>

UT_ComplexCommand::~UT_ComplexCommand()
{
    for (UT_Command* command : m_commands)
        delete command;
    delete m_update;
}

UT_Command* UT_ComplexCommand::Execute()
{
    auto inverse = std::make_unique<UT_ComplexCommand>();
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
    {
        (*it)->RestoreContext();
        inverse->AddCommand((*it)->Execute());
    }
    if (m_update)
        inverse->SetUpdateCommand(m_update->Execute());
    return inverse.release();
}

int UT_ComplexCommand::GetSize()
{
    int size = 0;
    for (UT_Command* command : m_commands)
        size += command->GetSize();
    if (m_update)
        size += m_update->GetSize();
    return size;
}

void UT_ComplexCommand::RestoreContext() {}

void UT_ComplexCommand::AddCommand(UT_Command* command)
{
    if (command)
        m_commands.push_back(command);
}

void UT_ComplexCommand::SetUpdateCommand(UT_Command* command)
{
    if (command == m_update)
        return;
    delete m_update;
    m_update = command;
}
