#include "WUI_TabletDriver.h"

int GetTabletDriverTarget(void* /*target*/)
{
    return kTabletRequestNotSupported;
}

int ResendLastTabletEventofType(unsigned /*type*/)
{
    return kTabletRequestNotSupported;
}
