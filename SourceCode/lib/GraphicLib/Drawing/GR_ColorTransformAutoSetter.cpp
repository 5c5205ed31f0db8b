#include "GR_ColorTransformAutoSetter.h"

#include "CGraphicOps.h"

GR_ColorTransformAutoSetter::GR_ColorTransformAutoSetter(CGraphicOps& ops)
    : m_ops(ops), m_saved(ops.GetColorTransform())
{
}

GR_ColorTransformAutoSetter::~GR_ColorTransformAutoSetter()
{
    m_ops.SetColorTransform(m_saved);
}

GR_GraphicOpsColorTransform* GR_ColorTransformAutoSetter::Set(GR_GraphicOpsColorTransform* transform)
{
    return m_ops.SetColorTransform(transform);
}
