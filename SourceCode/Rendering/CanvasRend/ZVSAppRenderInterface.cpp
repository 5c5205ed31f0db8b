#include "ZVSAppRenderInterface.h"

ZVSAppRenderInterface* ZVSAppRenderInterface::_instance = nullptr;

ZVSAppRenderInterface::~ZVSAppRenderInterface() = default;
