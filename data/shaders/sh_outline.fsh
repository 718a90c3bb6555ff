#version 330 core
// Draws the outline colour on texels within `thick` texels of one whose alpha is above `tol`,
// where the texel itself is not; everything else as drawn. Neighbours are looked for in
// `accuracy` directions and never outside the picture's rectangle `uvs` on its texture.
layout(std140) uniform OutlineBuffer {
    vec2 size;
    float thick;
    vec3 oColor;
    float accuracy;
    float tol;
    vec4 uvs;
};
uniform sampler2D tz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TextureCoord;
out vec4 out_Colour;
void main() {
    vec4 base = texture(tz_BaseTexture, v_TextureCoord) * v_Colour;
    if (base.a <= tol) {
        int directions = int(clamp(accuracy, 1.0, 64.0));
        for (int i = 0; i < 64; ++i) {
            if (i >= directions) break;
            float angle = 6.28318531 * float(i) / float(directions);
            vec2 at = v_TextureCoord + vec2(cos(angle), sin(angle)) * size * thick;
            at = clamp(at, uvs.xy, uvs.zw);
            if (texture(tz_BaseTexture, at).a > tol) {
                out_Colour = vec4(oColor, v_Colour.a);
                return;
            }
        }
    }
    out_Colour = base;
}
