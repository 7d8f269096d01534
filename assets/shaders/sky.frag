//! vertex fullscreen
#version 330 core
// The sky: "_MainTex" read bottom to top by the height of the view ray, tinted and exposed.
in vec2 v_UV;
in vec2 v_Ndc;

uniform mat4 qv_InvViewProj;
uniform float qv_Orthographic;
uniform sampler2D _MainTex;
uniform vec4 _Tint = vec4(1.0);
uniform float _Exposure = 1.0;

out vec4 o_Color;

void main() {
    vec4 nearP = qv_InvViewProj * vec4(v_Ndc, -1.0, 1.0);
    vec4 farP = qv_InvViewProj * vec4(v_Ndc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    // Every ray of an orthographic view is parallel; there the gradient runs up the screen.
    float up = qv_Orthographic > 0.5 ? v_UV.y : dir.y * 0.5 + 0.5;
    float h = float(textureSize(_MainTex, 0).y);
    // Texel centres only, so a repeating texture does not wrap the top into the bottom.
    float v = (0.5 + clamp(up, 0.0, 1.0) * (h - 1.0)) / h;
    vec4 c = texture(_MainTex, vec2(0.5, v)) * _Tint * _Exposure;
    o_Color = vec4(c.rgb, 1.0);
}
