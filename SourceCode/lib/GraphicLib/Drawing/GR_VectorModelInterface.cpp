#include "GR_VectorModelInterface.h"

namespace
{
GR_VectorModelInterface* g_model = nullptr;
}

GR_VectorModelInterface::LayerListener::~LayerListener() = default;

GR_VectorModelInterface::~GR_VectorModelInterface() = default;

GR_VectorModelInterface* GR_VectorModelInterface::GetInstance()
{
    return g_model;
}

void GR_VectorModelInterface::SetInstance(GR_VectorModelInterface* model)
{
    g_model = model;
}
