#version 330 core
// Particles: soft round dots of the particle's colour.
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;

out vec4 o_Color;

void main() {
    float r = length(v_UV - vec2(0.5)) * 2.0;
    float a = 1.0 - smoothstep(0.6, 1.0, r);
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    if (c.a * a < 0.004) {
        discard;
    }
    o_Color = vec4(c.rgb, c.a * a);
}
