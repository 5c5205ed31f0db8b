#include "VS_CanvasTypes.h"

VS_CanvasTextureObj::~VS_CanvasTextureObj() = default;
