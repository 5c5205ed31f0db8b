#include "UtilitiesGUILogging.h"

Q_LOGGING_CATEGORY(lcUtilitiesGUI, "zvs.UtilitiesGUI", QtInfoMsg)
