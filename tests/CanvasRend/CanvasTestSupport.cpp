#include "CanvasTestSupport.h"

#include "VS_Canvas.h"
#include "VS_Matrix.h"

CanvasContext::CanvasContext(VS_Canvas* canvas) : m_ops(std::make_unique<CGraphicOps>())
{
    VS_GetRendPart(*m_ops)->SetCanvas(canvas);
}

CanvasContext::~CanvasContext()
{
    m_ops.reset();
    GraphicOpsAbstrFactory::m_instance = m_previousFactory;
}

void AddRedTransform::ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const
{
    for (; first != last; ++first, ++out)
        *out = ApplyColorTransform(*first);
}

VS_RGBA AddRedTransform::ApplyColorTransform(VS_RGBA const& colour) const
{
    return VS_RGBA(static_cast<unsigned char>(colour.r + 1), colour.g, colour.b, colour.a);
}

void RecordingShaderManager::SetTextureTilingInfoParameter(FxId const&, unsigned const& index,
                                                           float const* values, bool)
{
    m_log.push_back("Tiling " + std::to_string(index));
    m_tilingBlocks.emplace_back(values, values + 16);
}

void RecordingShaderManager::SetParameter1f(FxId const&, FxParameterId const& p, float v)
{
    m_log.push_back("Param1f " + std::to_string(p));
    m_floats.push_back(v);
}

void RecordingShaderManager::SetMatrixParameterfr(FxId const&, FxParameterId const& p, float const* values)
{
    m_log.push_back("Matrixfr " + std::to_string(p));
    m_matrices.emplace_back(values, values + 16);
}

void RecordingShaderManager::SetMatrixParameterfc(FxId const&, FxParameterId const& p, float const* values)
{
    m_log.push_back("Matrixfc " + std::to_string(p));
    m_matrices.emplace_back(values, values + 16);
}

void RecordingShaderManager::SetMatrixParameter(FxId const&, FxParameterId const& p, VS_Matrix const& m)
{
    m_log.push_back("Matrix " + std::to_string(p));
    m_matrices.emplace_back(m.m, m.m + 16);
}
