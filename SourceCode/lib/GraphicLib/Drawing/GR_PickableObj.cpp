#include "GR_PickableObj.h"

// Out of line so that the classes' type information lives in one object file.
GR_PickableObj::~GR_PickableObj() = default;
GR_ManipulableObj::~GR_ManipulableObj() = default;
GR_SolidContourData::~GR_SolidContourData() = default;
GR_StyledStrokeData::~GR_StyledStrokeData() = default;
GR_TextLayerData::~GR_TextLayerData() = default;
GR_PageElementData::~GR_PageElementData() = default;
