#include "TL_DragObject.h"

TL_DragObject::~TL_DragObject() = default;
TL_DragObjectTypes::~TL_DragObjectTypes() = default;
