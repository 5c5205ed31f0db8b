#include "DB_ColorContext.h"

DB_ColorContext::~DB_ColorContext() = default;
