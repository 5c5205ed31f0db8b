#include "PropertyPanelsGUILogging.h"

Q_LOGGING_CATEGORY(lcPropertyPanelsGUI, "zvs.PropertyPanelsGUI", QtInfoMsg)
