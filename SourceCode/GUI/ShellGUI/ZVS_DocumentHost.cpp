#include "ZVS_DocumentHost.h"

ZVS_DocumentHost::~ZVS_DocumentHost() = default;
