#version 330 core
// The sky: "_MainTex" read bottom to top by the height of the view ray, tinted and exposed.
// Orthographic views compile with QV_ORTHOGRAPHIC: every ray is parallel there, and the gradient
// runs up the screen.
in vec3 v_Ray;
in float v_Row;

uniform sampler2D _MainTex;
uniform vec4 _Tint = vec4(1.0);
uniform float _Exposure = 1.0;

out vec4 o_Color;

void main() {
#ifdef QV_ORTHOGRAPHIC
    float v = v_Row;
#else
    float up = v_Ray.y * inversesqrt(dot(v_Ray, v_Ray)) * 0.5 + 0.5;
    float h = float(textureSize(_MainTex, 0).y);
    // Texel centres only, so a repeating texture does not wrap the top into the bottom.
    float v = (0.5 + clamp(up, 0.0, 1.0) * (h - 1.0)) / h;
#endif
    vec4 c = texture(_MainTex, vec2(0.5, v)) * _Tint * _Exposure;
    o_Color = vec4(c.rgb, 1.0);
}
