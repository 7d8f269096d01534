#pragma once
// Vector and rotation types of the engine. The scene space is left-handed with y up, +z forward
// and +x right; Euler angles are degrees, applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace qv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Color = glm::vec4;

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0, 0, 1}; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Rotation from Euler angles in degrees (y * x * z).
Quat EulerToQuat(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Rotation that turns +z to forward and +y towards up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Angle in degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b);

std::string ToString(const Vec3& v); // "(x.xx, y.yy, z.zz)"

} // namespace qv
