#include "PL_WindowSystemInterface.h"

PL_WindowSystemInterface* PL_WindowSystemInterface::m_instance = nullptr;
