#version 330 core
// One triangle that covers the viewport; no vertex buffer needed.
out vec2 v_UV;
out vec2 v_Ndc;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_UV = p;
    v_Ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_Ndc, 0.0, 1.0);
}
