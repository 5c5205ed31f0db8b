#pragma once
// The program's core configuration values the preferences fall back on.

#include "UT_Config.h"
#include "UT_ConfigCore.h"

inline int PR_CoreInt(UT_ConfigCore::IntConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}
