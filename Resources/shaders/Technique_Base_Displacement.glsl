// Passes: Pass_Normal Pass_Alpha_Texture
// Moves each vertex by the bones. The bone texture holds each posed bone frame k in texels 2k and 2k + 1 of
// rows 1024 texels wide: origin x, origin y, tangent x, then tangent y, normal x, normal y. A vertex carries
// its frame number in z and its binding in the normal: tangent ratio, normal ratio, rest length. A rest length
// of -1 or below leaves the vertex in place; up to 0 it follows its frame alone; above 0 the tangent ratio is
// scaled by the posed length of the segment to the next frame over the rest length. The alpha-texture pass
// draws the same way.

uniform mat4 model_view_proj_matrix;
uniform sampler2D boneInformation;
uniform float boneRows;
uniform float displacement_activation;

varying vec4 v_colour;

#ifdef ZVS_VERTEX_SHADER
vec3 BoneTexel(float index)
{
    float row = floor(index / 1024.0);
    float column = index - row * 1024.0;
    vec2 at = vec2((column + 0.5) / 1024.0, (row + 0.5) / max(boneRows, 1.0));
    return texture2DLod(boneInformation, at, 0.0).rgb;
}

void main()
{
    vec2 position = gl_Vertex.xy;
    vec3 binding = gl_Normal;
    if (displacement_activation > 0.5 && binding.z > -1.0)
    {
        float frame = floor(gl_Vertex.z + 0.5);
        vec3 first = BoneTexel(2.0 * frame);
        vec3 second = BoneTexel(2.0 * frame + 1.0);
        vec2 origin = first.xy;
        vec2 tangent = vec2(first.z, second.x);
        vec2 normal = second.yz;
        float along = binding.x;
        if (binding.z > 0.0)
        {
            vec2 next = BoneTexel(2.0 * frame + 2.0).xy;
            along = binding.x * length(next - origin) / binding.z;
        }
        position = origin + along * tangent + binding.y * normal;
    }
    v_colour = gl_Color;
    gl_Position = model_view_proj_matrix * vec4(position, 0.0, 1.0);
}
#endif

#ifdef ZVS_FRAGMENT_SHADER
void main()
{
    gl_FragColor = v_colour;
}
#endif
