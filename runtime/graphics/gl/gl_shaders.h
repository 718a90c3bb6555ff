// GLSL 330 sources of the built-in shader sets (private to the GL backend).
#pragma once

extern const char* const kGLVertexShader3D;        // sets 1 and 2 (LIT defined for 2)
extern const char* const kGLVertexShaderColour;    // set 3
extern const char* const kGLVertexShaderTextured;  // set 4
extern const char* const kGLPixelShaderTextured;
extern const char* const kGLPixelShaderColour;
// Without fog and alpha test.
extern const char* const kGLPixelShaderTexturedPlain;
extern const char* const kGLPixelShaderColourPlain;
