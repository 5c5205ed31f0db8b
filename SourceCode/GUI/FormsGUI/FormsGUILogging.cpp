#include "FormsGUILogging.h"

Q_LOGGING_CATEGORY(lcFormsGUI, "zvs.FormsGUI", QtInfoMsg)
