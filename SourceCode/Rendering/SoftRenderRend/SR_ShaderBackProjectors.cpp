#include "SR_ShaderBackProjectors.h"

#include "GR_Domain2d.h"
#include "SR_Shader.h"

namespace
{
// The shaded objects of a bent drawing hand their shaders drawing-space points already: nothing to map.
class IdentityBackProjector : public GR_ShaderBackProjector
{
public:
    void backProject(GR_Domain2d&) override {}
};
} // namespace

SR_ShaderBackProjectors::SR_ShaderBackProjectors() = default;

SR_ShaderBackProjectors::~SR_ShaderBackProjectors() = default;

GR_ShaderBackProjector* SR_ShaderBackProjectors::Fresh(SR_Shader const* shader)
{
    m_owned.push_back(std::make_unique<IdentityBackProjector>());
    GR_ShaderBackProjector* const projector = m_owned.back().get();
    m_byShader[shader] = projector;
    return projector;
}

void SR_ShaderBackProjectors::registerShader(SR_Shader const* shader, GR_Contour const*,
                                             CM_BaseColorObj const*)
{
    Fresh(shader);
}

void SR_ShaderBackProjectors::registerShader(SR_Shader const* shader, GR_Box2d const&)
{
    Fresh(shader);
}

GR_ShaderBackProjector* SR_ShaderBackProjectors::getBackprojectorForShader(SR_Shader const* shader)
{
    auto const it = m_byShader.find(shader);
    return it != m_byShader.end() ? it->second : Fresh(shader);
}

void SR_ShaderBackProjectors::clear()
{
    m_byShader.clear();
    m_owned.clear();
}
