#pragma once
// Installs colour transforms on a graphic context for the length of a scope and puts back, when the scope
// ends, the transform that was installed when the setter was made.

class CGraphicOps;
class GR_GraphicOpsColorTransform;

class GR_ColorTransformAutoSetter
{
public:
    explicit GR_ColorTransformAutoSetter(CGraphicOps& ops);
    GR_ColorTransformAutoSetter(GR_ColorTransformAutoSetter const&) = delete;
    GR_ColorTransformAutoSetter& operator=(GR_ColorTransformAutoSetter const&) = delete;
    ~GR_ColorTransformAutoSetter();

    // Installs the transform (not owned; it must outlive the setter); returns the one it replaced.
    GR_GraphicOpsColorTransform* Set(GR_GraphicOpsColorTransform* transform);
    GR_GraphicOpsColorTransform* GetSavedTransform() const { return m_saved; }

private:
    CGraphicOps& m_ops;
    GR_GraphicOpsColorTransform* m_saved;
};
