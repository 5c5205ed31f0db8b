#include "FancyGUILogging.h"

Q_LOGGING_CATEGORY(lcFancyGUI, "zvs.FancyGUI", QtInfoMsg)
