#pragma once

#include <QLoggingCategory>

// The FancyGUI library's trace: off unless QT_LOGGING_RULES="zvs.FancyGUI.debug=true" turns it on, so that a
// normal run prints nothing; its warnings (failures that have no message of their own) stay on.
Q_DECLARE_LOGGING_CATEGORY(lcFancyGUI)
