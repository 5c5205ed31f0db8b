#include "ZVSAppCommandInterface.h"

ZVSAppCommandInterface* ZVSAppCommandInterface::_instance = nullptr;

ZVSAppCommandInterface::~ZVSAppCommandInterface() = default;
