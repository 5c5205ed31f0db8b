// Passes: Pass_Normal Pass_Alpha_Texture
// Fills a shape with a bitmap texture. The texture matrix maps a vertex (or, for fills that follow the
// drawing's deformation, its rest position carried in the first texture coordinates) into the bitmap's unit
// square; the first tiling record maps that square onto the texels of the bitmap's texture. The alpha-texture
// pass takes only the texture's alpha and keeps the vertex colour.

uniform mat4 model_view_proj_matrix;
uniform mat4 float_matrix_texture;
uniform mat4 float_matrix_color_transform;
uniform mat4 tileInfo_0;
uniform sampler2D texture2D_0;
uniform float deformable_shader;

varying vec2 v_unit;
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
    vec4 t = float_matrix_texture * source;
    // The bitmap's unit square has its origin at the top-left corner.
    v_unit = vec2(t.x, 1.0 - t.y);
    v_colour = gl_Color;
    gl_Position = model_view_proj_matrix * vec4(gl_Vertex.xyz, 1.0);
}
#endif

#ifdef ZVS_FRAGMENT_SHADER
void main()
{
    vec2 st = v_unit;
    float left = tileInfo_0[0][0];
    float right = tileInfo_0[1][0];
    float top = tileInfo_0[2][0];
    float bottom = tileInfo_0[3][0];
    if (right > left && bottom > top)
    {
        vec2 along = (v_unit - vec2(left, top)) / vec2(right - left, bottom - top);
        st = mix(vec2(tileInfo_0[0][1], tileInfo_0[1][1]), vec2(tileInfo_0[2][1], tileInfo_0[3][1]), along);
    }
    vec4 texel = texture2D(texture2D_0, st);
#ifdef ZVS_PASS_ALPHA_TEXTURE
    texel = vec4(v_colour.rgb, v_colour.a * texel.a);
#endif
    gl_FragColor = ColourTransform(texel);
}
#endif
