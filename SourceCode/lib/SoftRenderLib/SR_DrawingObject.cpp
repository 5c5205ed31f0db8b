#include "SR_DrawingObject.h"

#include "SR_Shader.h"

#include <algorithm>
#include <cmath>

SR_DrawingObject::~SR_DrawingObject() = default;

bool SR_DrawingObject::Prepare(int, int, SR_Options const&)
{
    return true;
}

void SR_DrawingObject::UnPrepare() {}

void SR_DrawingObject::addBox(float x, float y)
{
    m_left = std::min(m_left, x);
    m_right = std::max(m_right, x);
    m_top = std::min(m_top, y);
    m_bottom = std::max(m_bottom, y);
}

void SR_DrawingObject::SetVerticalLimits(float y0, float y1)
{
    m_top = std::min(m_top, std::floor(y0));
    m_bottom = std::max(m_bottom, std::floor(y1));
}

SR_ShadedObject::SR_ShadedObject(SR_Shader* shader, GR_ShaderBackProjector* projector)
    : m_shader(shader), m_projector(projector)
{
}

SR_ShadedObject::~SR_ShadedObject()
{
    delete m_shader;
}
