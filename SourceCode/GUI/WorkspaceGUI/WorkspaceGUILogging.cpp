#include "WorkspaceGUILogging.h"

Q_LOGGING_CATEGORY(lcWorkspaceGUI, "zvs.WorkspaceGUI", QtInfoMsg)
