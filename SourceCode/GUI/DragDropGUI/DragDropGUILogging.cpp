#include "DragDropGUILogging.h"

Q_LOGGING_CATEGORY(lcDragDropGUI, "zvs.DragDropGUI", QtInfoMsg)
