#version 330 core
// Tiles in the isometric look: flat faces, each face direction in its own shade of the colour.
// "_Plane" (normal xyz, d) hides everything on the side its normal points to. "_Edge" draws a
// thin darker line along the border of each face, so neighbouring tiles of one colour still
// read as separate cubes.
in vec3 v_World;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;

uniform sampler2D _MainTex;
uniform vec4 _Plane = vec4(0.0);
uniform float _ShadeTop = 1.0;
uniform float _ShadeX = 0.8;
uniform float _ShadeZ = 0.62;
uniform float _Edge = 0.0;

out vec4 o_Color;

void main() {
    if (dot(_Plane.xyz, v_World) + _Plane.w > 0.0) {
        discard;
    }
    vec3 n = abs(normalize(v_Normal));
    float shade = (n.y >= n.x && n.y >= n.z) ? _ShadeTop : (n.x >= n.z ? _ShadeX : _ShadeZ);
    vec4 c = texture(_MainTex, v_UV) * v_Color;
    // Distance to the nearest face border in face coordinates, kept about a pixel wide.
    float e = min(min(v_UV.x, 1.0 - v_UV.x), min(v_UV.y, 1.0 - v_UV.y));
    float w = max(fwidth(e), 1e-4);
    float line = 1.0 - smoothstep(w * 0.6, w * 1.8, e);
    shade *= mix(1.0, 0.86, line * _Edge);
    o_Color = vec4(c.rgb * shade, c.a);
}
