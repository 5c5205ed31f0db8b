#include "GraphicOpsAbstrFactory.h"

#include "CGraphicOpsInteractIntrf.h"

GraphicOpsAbstrFactory* GraphicOpsAbstrFactory::m_instance = nullptr;

GraphicOpsAbstrFactory::~GraphicOpsAbstrFactory()
{
    // Only the installed factory uninstalls: a second factory going away must not leave contexts without one.
    if (m_instance == this)
        m_instance = nullptr;
}

CGraphicOpsInteractIntrf::~CGraphicOpsInteractIntrf() = default;
