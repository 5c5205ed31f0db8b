#include "CM_ColorCanvasObjRegisterImplementation.h"

#include "VS_CanvasObjManager.h"
#include "VS_CanvasObjRegisterIntrf.h"
#include "VS_Framework.h"
#include "VS_GradientShader.h"
#include "VS_TextureShader.h"

namespace
{
class CM_ColorCanvasObjRegisterImplementation : public VS_CanvasObjRegisterIntrf
{
public:
    CM_ColorCanvasObjRegisterImplementation() = default;
    ~CM_ColorCanvasObjRegisterImplementation() override
    {
        if (_instance == this)
            _instance = nullptr;
    }

    void AddGradientCanvasObj(VS_CanvasObjId id, CM_Color* colour) override
    {
        VS_Framework* const framework = VS_Framework::m_pInst;
        SmPtr<VS_Shader> const shader(framework ? framework->CreateGradientShader(colour)
                                                : new VS_GradientShader(colour));
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, shader, 0.0f);
    }

    void AddTextureCanvasObj(VS_CanvasObjId id, BM_ZVTBitmap* bitmap) override
    {
        VS_Framework* const framework = VS_Framework::m_pInst;
        SmPtr<VS_Shader> const shader(framework ? framework->CreateTextureShader(bitmap)
                                                : new VS_TextureShader(bitmap));
        VS_CanvasObjManager::Instance()->AddCanvasObj(id, shader, 0.0f);
    }

    void DestroyAllCanvasObj(VS_CanvasObjId id) override
    {
        VS_CanvasObjManager::Instance()->DestroyAllCanvasObj(id);
    }

    void SetTile(VS_CanvasObjId id, bool tile) override
    {
        SmPtr<VS_Shader> const shader = VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f);
        if (auto* const texture = dynamic_cast<VS_TextureShader*>(shader.get()))
            texture->SetTile(tile);
    }
};

} // namespace

void CM_InstallColorCanvasObjRegistration()
{
    // Made on the first call and kept to the end of the run.
    static CM_ColorCanvasObjRegisterImplementation registration;
    VS_CanvasObjRegisterIntrf::_instance = &registration;
}
