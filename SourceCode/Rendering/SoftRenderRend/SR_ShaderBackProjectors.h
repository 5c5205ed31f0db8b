#pragma once
// The back projectors of the shaders of bent drawings. A shader of a region or an image of a drawing bent by
// bones gets one when its shaded object is made; with it, a deformable shader takes the points it is given
// as drawing-space points (the triangulations hand it the drawing-space area each pixel shows).
//
// They are kept by the renderer for a whole image, not by the deformation interface of the drawing call:
// that interface lives for one drawing call only, while the shaded objects use their back projector until
// FinishImage rasterises the image.

#include <map>
#include <memory>
#include <vector>

class CM_BaseColorObj;
class GR_Box2d;
class GR_Contour;
class GR_ShaderBackProjector;
class SR_Shader;

class SR_ShaderBackProjectors
{
public:
    SR_ShaderBackProjectors();
    SR_ShaderBackProjectors(SR_ShaderBackProjectors const&) = delete;
    SR_ShaderBackProjectors& operator=(SR_ShaderBackProjectors const&) = delete;
    ~SR_ShaderBackProjectors();

    // Gives the shader a fresh back projector: of a region with its inside colour, or of an image quad.
    void registerShader(SR_Shader const* shader, GR_Contour const* contour, CM_BaseColorObj const* colour);
    void registerShader(SR_Shader const* shader, GR_Box2d const& box);
    // The shader's back projector, made when it has none; never null.
    GR_ShaderBackProjector* getBackprojectorForShader(SR_Shader const* shader);

    // Forgets every shader; the back projectors handed out are deleted. Only once no shaded object of the
    // image is left.
    void clear();
    std::size_t size() const { return m_byShader.size(); }

private:
    GR_ShaderBackProjector* Fresh(SR_Shader const* shader);

    std::map<SR_Shader const*, GR_ShaderBackProjector*> m_byShader;
    // Every projector handed out this image, also those a later registration replaced: an object made
    // before may still hold one.
    std::vector<std::unique_ptr<GR_ShaderBackProjector>> m_owned;
};
