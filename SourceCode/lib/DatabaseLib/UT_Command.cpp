#include "UT_Command.h"

UT_Command::~UT_Command() = default;

int UT_Command::GetSize()
{
    return kDefaultSize;
}

void UT_Command::RestoreContext() {}

void UT_Command::Dump() {}
