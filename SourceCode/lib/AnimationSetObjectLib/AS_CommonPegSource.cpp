#include "AS_CommonPegSource.h"

AS_CommonPegSource::~AS_CommonPegSource() = default;

AS_CommonPegSource* AS_CommonPegSource::CopyPegData() const
{
    return nullptr;
}

int AS_CommonPegSource::getNextKey(int, bool) const
{
    return -1;
}

int AS_CommonPegSource::DeleteFrames(int, int, DD_DropMode const&)
{
    return GetPegDuration();
}

void AS_CommonPegSource::ResequenceFunctions(int duration, bool)
{
    SetPegDuration(duration);
}
