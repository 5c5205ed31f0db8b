#pragma once

#include <QLoggingCategory>

// The LipSyncLib library's trace: off unless QT_LOGGING_RULES="zvs.LipSyncLib.debug=true" turns it on, so
// that a normal run prints nothing; its warnings (failures that have no message of their own) stay on.
Q_DECLARE_LOGGING_CATEGORY(lcLipSyncLib)
