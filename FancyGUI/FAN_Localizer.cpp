#include "FAN_Localizer.h"

FAN_Localizer* FAN_Localizer::_instance = nullptr;

void FAN_Localizer::Register(FAN_Localizer* localizer)
{
    if (_instance != localizer)
        delete _instance;
    _instance = localizer;
}

FAN_Localizer* FAN_Localizer::Instance()
{
    if (!_instance)
        _instance = new FAN_Localizer;
    return _instance;
}
