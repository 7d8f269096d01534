//! vertex fullscreen
#version 330 core
// The level as a remembered moment: at "_blend" 1 the picture is washed of most of its colour,
// tinted a little towards blue and darkened softly towards the corners; at 0 it is the plain picture.
in vec2 v_UV;

uniform sampler2D _MainTex;
uniform float _blend = 1.0;

out vec4 o_Color;

void main() {
    vec4 c = texture(_MainTex, v_UV);
    float b = clamp(_blend, 0.0, 1.0);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    vec3 memory = mix(vec3(grey), c.rgb, 0.25) * vec3(0.96, 0.97, 1.04);
    // A soft, wide vignette: nothing in the middle, a fifth darker in the corners.
    vec2 d = v_UV - 0.5;
    float vignette = 1.0 - 0.2 * smoothstep(0.1, 1.0, dot(d, d) * 2.0);
    vec3 tinted = memory * vignette;
    o_Color = vec4(mix(c.rgb, tinted, b), 1.0);
}
