#include "ShellGUILogging.h"

Q_LOGGING_CATEGORY(lcShellGUI, "zvs.ShellGUI", QtInfoMsg)
