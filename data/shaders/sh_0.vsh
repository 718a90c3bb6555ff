#version 330 core
// Passes vertices through the matrices as the built-in programs do (row vectors, so the matrix
// arrives transposed and multiplies from the left).
layout(std140) uniform tz_MatrixBuffer {
    mat4 tz_Matrices[5];
};
in vec3 in_Position;
in vec4 in_Colour;
in vec2 in_TextureCoord0;
out vec4 v_Colour;
out vec2 v_TextureCoord;
void main() {
    gl_Position = tz_Matrices[4] * vec4(in_Position, 1.0);
    v_Colour = in_Colour;
    v_TextureCoord = in_TextureCoord0;
}
