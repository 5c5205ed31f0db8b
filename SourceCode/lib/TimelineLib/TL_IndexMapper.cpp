#include "TL_IndexMapper.h"

TL_IndexMapper::~TL_IndexMapper() = default;
