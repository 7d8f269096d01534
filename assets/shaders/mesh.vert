#version 330 core
// Instanced meshes: one model matrix and colour per instance.
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in mat4 i_Model;
layout(location = 8) in vec4 i_Color;

uniform mat4 qv_ViewProj;
uniform vec4 _MainTex_ST = vec4(1.0, 1.0, 0.0, 0.0);

out vec3 v_World;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;

void main() {
    vec4 world = i_Model * vec4(a_Position, 1.0);
    v_World = world.xyz;
    v_Normal = mat3(transpose(inverse(mat3(i_Model)))) * a_Normal;
    v_UV = a_UV * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color * i_Color;
    gl_Position = qv_ViewProj * world;
}
