#version 330 core
// The sky's one triangle over the viewport. What is linear across the screen is worked out per
// corner: the picture's row for an orthographic view (texel centres only, so a repeating texture
// does not wrap the top into the bottom; the screen's height runs 0..1 inside the viewport, so
// no pixel needs a clamp), the view ray for a perspective one (its near and far points keep one
// depth scale across the screen, so their difference is linear; its length is left to each
// pixel).
uniform mat4 qv_InvViewProj;
uniform sampler2D _MainTex;

out vec3 v_Ray;
out float v_Row;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = p * 2.0 - 1.0;
#ifdef QV_ORTHOGRAPHIC
    float h = float(textureSize(_MainTex, 0).y);
    v_Row = (0.5 + p.y * (h - 1.0)) / h;
    v_Ray = vec3(0.0);
#else
    vec4 nearP = qv_InvViewProj * vec4(ndc, -1.0, 1.0);
    vec4 farP = qv_InvViewProj * vec4(ndc, 1.0, 1.0);
    v_Ray = farP.xyz / farP.w - nearP.xyz / nearP.w;
    v_Row = 0.0;
#endif
    gl_Position = vec4(ndc, 0.0, 1.0);
}
