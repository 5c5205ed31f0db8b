#include "AS_CommonPegSource.h"

AS_CommonPegSource::~AS_CommonPegSource() = default;
