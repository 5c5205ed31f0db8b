#include "AS_CommonPegSource.h"

AS_CommonPegSource::~AS_CommonPegSource() = default;

AS_CommonPegSource* AS_CommonPegSource::CopyPegData() const
{
    return nullptr;
}
