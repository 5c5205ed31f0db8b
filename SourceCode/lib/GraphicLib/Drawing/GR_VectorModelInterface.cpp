#include "GR_VectorModelInterface.h"

#include "GR_VectorModel.h"

namespace
{
GR_VectorModelInterface* g_model = nullptr;
bool g_modelChosen = false;
} // namespace

GR_VectorModelInterface::LayerListener::~LayerListener() = default;

GR_VectorModelInterface::~GR_VectorModelInterface() = default;

GR_VectorModelInterface* GR_VectorModelInterface::GetInstance()
{
    // The drawing model is the one implementation: a program that installed none gets it, or its regions
    // would not triangulate.
    static bool const defaulted = []
    {
        if (!g_modelChosen)
            GR_VectorModel::Install();
        return true;
    }();
    (void)defaulted;
    return g_model;
}

void GR_VectorModelInterface::SetInstance(GR_VectorModelInterface* model)
{
    g_modelChosen = true;
    g_model = model;
}
