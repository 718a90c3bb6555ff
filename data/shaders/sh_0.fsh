#version 330 core
uniform sampler2D tz_BaseTexture;
in vec4 v_Colour;
in vec2 v_TextureCoord;
out vec4 out_Colour;
void main() {
    out_Colour = texture(tz_BaseTexture, v_TextureCoord) * v_Colour;
}
