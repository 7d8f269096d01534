/*
 * Converts between Euler angles, quaternions and direction vectors. Both Euler functions use the
 * order y * x * z, so QuatToEuler undoes EulerToQuat up to equivalent angles. Wrap360 brings its
 * results into [0, 360).
 */
#include "platform/core/Math.h"

#include <cmath>
#include <cstdio>
#include <glm/gtx/quaternion.hpp>

namespace qv {

Quat EulerToQuat(const Vec3& d) {
    const Quat qx = glm::angleAxis(glm::radians(d.x), Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(glm::radians(d.y), Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(glm::radians(d.z), Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) {
        a += 360.0f;
    }
    // A tiny negative angle plus 360 can round to 360 itself, which the half-open range excludes,
    // so values this close become 0.
    if (a >= 360.0f - 1e-4f) {
        a = 0.0f;
    }
    return a;
}
} // namespace

Vec3 QuatToEuler(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // m[col][row]
    const float sinX = -m[2][1];
    float x, y, z;
    if (std::fabs(sinX) < 0.99999f) {
        x = std::asin(glm::clamp(sinX, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        x = sinX > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        // With x at 90 only y - z can be recovered: (90, 30, 10) comes back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return Vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Up is parallel to forward, so an axis well away from forward replaces it.
    if (glm::length(r) < 1e-6f) {
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float AngleBetween(const Quat& a, const Quat& b) {
    // q and -q are the same rotation; the absolute value picks the shorter arc.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return glm::degrees(2.0f * std::acos(glm::min(d, 1.0f)));
}

std::string ToString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

} // namespace qv
