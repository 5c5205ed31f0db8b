// Passes: Pass_Normal Pass_Alpha_Texture
// Fills a shape with a gradient: the gradient matrix maps a vertex (or its rest position for fills that
// follow the deformation) into gradient space, where a linear gradient runs along x and a radial one by the
// distance from the origin; the ramp is a 1D texture. The alpha-texture pass weighs the ramp's alpha by the
// vertex colour's.

uniform mat4 model_view_proj_matrix;
uniform mat4 float_matrix_gradient;
uniform mat4 float_matrix_color_transform;
uniform sampler1D gradientTexture1D;
uniform float deformable_shader;
uniform float gradient_activation;

varying vec2 v_gradient;
varying vec4 v_colour;

// Colour-transform terms, term i at [i % 4][i / 4]: 0 blend ratio, 2-4 blend colour, 5-8 factors,
// 9-12 offsets.
vec4 ColourTransform(vec4 c)
{
    mat4 t = float_matrix_color_transform;
    vec3 blend = vec3(t[2][0], t[3][0], t[0][1]);
    vec4 factors = vec4(t[1][1], t[2][1], t[3][1], t[0][2]);
    vec4 offsets = vec4(t[1][2], t[2][2], t[3][2], t[0][3]);
    c.rgb = mix(blend, c.rgb, t[0][0]);
    return clamp(c * factors + offsets, 0.0, 1.0);
}

#ifdef ZVS_VERTEX_SHADER
void main()
{
    vec4 source = deformable_shader > 0.5 ? vec4(gl_MultiTexCoord0.xy, 0.0, 1.0) : vec4(gl_Vertex.xyz, 1.0);
    v_gradient = (float_matrix_gradient * source).xy;
    v_colour = gl_Color;
    gl_Position = model_view_proj_matrix * vec4(gl_Vertex.xyz, 1.0);
}
#endif

#ifdef ZVS_FRAGMENT_SHADER
void main()
{
    // Per pixel: a radial gradient's distance is not linear across a triangle.
    float s = gradient_activation > 0.5 ? length(v_gradient) : v_gradient.x;
    vec4 ramp = texture1D(gradientTexture1D, s);
#ifdef ZVS_PASS_ALPHA_TEXTURE
    ramp.a *= v_colour.a;
#endif
    gl_FragColor = ColourTransform(ramp);
}
#endif
