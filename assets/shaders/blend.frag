//! vertex fullscreen
#version 330 core
// A remembered moment: the picture in warm, faded tones whose opacity is "_blend"
// (1 fully shown over the level, 0 gone).
in vec2 v_UV;

uniform sampler2D _MainTex;
uniform float _blend = 1.0;

out vec4 o_Color;

void main() {
    vec4 c = texture(_MainTex, v_UV);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 sepia = vec3(grey * 1.07, grey * 0.95, grey * 0.78);
    o_Color = vec4(mix(c.rgb, sepia, 0.6), c.a * clamp(_blend, 0.0, 1.0));
}
