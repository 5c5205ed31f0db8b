#include "ZVS_DocumentHost.h"

ZVS_DocumentHost::~ZVS_DocumentHost() = default;

void ZVS_DocumentHost::SaveProjectViewState(PL_FileSpec const& /*projectFolder*/) {}
