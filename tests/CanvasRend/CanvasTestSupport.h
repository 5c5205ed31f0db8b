#pragma once
// What the canvas-layer tests share: a graphic context whose render part draws on a given canvas, a colour
// transform that records the references it is given, and a recording effect manager.

#include "CGraphicOps.h"
#include "GraphicOpsAbstrFactory.h"
#include "VS_GraphicOpsRend.h"
#include "VS_Shader.h"
#include "VS_ShaderManager.h"

#include <memory>
#include <string>
#include <vector>

class VS_Canvas;

// A graphic context drawing on the canvas, with the render-part factory installed for its lifetime.
class CanvasContext
{
public:
    explicit CanvasContext(VS_Canvas* canvas);
    ~CanvasContext();
    CGraphicOps& Ops() { return *m_ops; }
    VS_GraphicOpsRend* Part() { return VS_GetRendPart(*m_ops); }

private:
    // The factory installed before, back when the context ends: later tests of the same program draw with it.
    GraphicOpsAbstrFactory* m_previousFactory = GraphicOpsAbstrFactory::m_instance;
    VS_GraphicOpsRendFactory m_factory;
    std::unique_ptr<CGraphicOps> m_ops;
};

// Adds a constant to red, and logs the references it receives.
class AddRedTransform : public VS_ColorTransform
{
public:
    explicit AddRedTransform(bool needReference = false) : m_needReference(needReference) {}
    bool ShadeTexture() const override { return false; }
    void ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const override;
    VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const override;
    bool NeedReference() const override { return m_needReference; }
    void SetReference(unsigned id) override
    {
        m_reference = id;
        m_references.push_back(id);
    }
    unsigned GetColorId() const override { return m_reference; }
    GR_GraphicOpsColorTransform* GraphicOpsColorTransform() const override { return nullptr; }

    bool m_needReference;
    unsigned m_reference = 0;
    std::vector<unsigned> m_references;
};

// Records every parameter it is given, in order, as text, and the last values of each parameter.
class RecordingShaderManager : public VS_ShaderManager
{
public:
    RecordingShaderManager() { _pParentInstance = this; }
    bool Initialize() override { return true; }
    void UpdatePassParameters() override { m_log.push_back("UpdatePassParameters"); }
    void Activate(FxTechniqueId const& technique) override
    {
        m_log.push_back("Activate " + std::to_string(technique));
    }
    void Deactivate() override { m_log.push_back("Deactivate"); }
    void Reactivate() override {}
    void DeactivateTemporarily() override {}
    bool HasError() const override { return false; }
    void SetTextureParameter(FxId const&, FxParameterId const& p, int) override
    {
        m_log.push_back("Texture " + std::to_string(p));
    }
    void SetTextureTilingInfoParameter(FxId const&, unsigned const& index, float const* values,
                                       bool) override;
    void SetTextureObjParameter(FxId const&, FxParameterId const& p, VS_CanvasTextureObj* t) override
    {
        m_log.push_back("TextureObj " + std::to_string(p) + (t ? " set" : " null"));
    }
    void SetTextureObjArrayParameter(FxId const&, std::vector<VS_TexturePtr> const& textures, unsigned w,
                                     unsigned h, bool) override
    {
        m_log.push_back("TextureArray " + std::to_string(textures.size()) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void SetParameter1f(FxId const&, FxParameterId const& p, float v) override;
    void SetMatrixParameterfr(FxId const&, FxParameterId const& p, float const* values) override;
    void SetMatrixParameterfc(FxId const&, FxParameterId const& p, float const* values) override;
    void SetMatrixParameter(FxId const&, FxParameterId const& p, VS_Matrix const& m) override;
    bool VertexShaderTextureFetchSupport() override { return true; }

    std::vector<std::string> m_log;
    std::vector<std::vector<float>> m_matrices;
    std::vector<std::vector<float>> m_tilingBlocks;
    std::vector<float> m_floats;
};
