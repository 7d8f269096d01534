#include "platform/physics/BoxCollider.h"

#include "platform/reflect/FieldVisitor.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <cmath>
#include <limits>

namespace qv {

void BoxCollider::Reflect(FieldVisitor& v) {
    QV_FIELD(v, center);
    QV_FIELD(v, size);
}

bool BoxCollider::WorldBounds(Vec3& lo, Vec3& hi) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    const Vec3 c = Vec3(toWorld * Vec4(center, 1.0f));
    const glm::mat3 linear(toWorld);
    const Vec3 half = glm::abs(size) * 0.5f;
    Vec3 extent(0.0f);
    for (int a = 0; a < 3; ++a) {
        extent += glm::abs(linear[a]) * half[a];
    }
    // Room for the surface tolerance and for rounding in the exact test, so the bounds never
    // cut off a hit.
    const float m = glm::max(glm::max(std::abs(c.x), std::abs(c.y)), std::abs(c.z)) +
                    glm::max(glm::max(extent.x, extent.y), extent.z);
    const Vec3 pad(2.0f * kSurfaceTolerance + 1e-5f * m);
    lo = c - extent - pad;
    hi = c + extent + pad;
    return true;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    const Mat4 toWorld = transform().localToWorldMatrix();
    const glm::mat3 linear(toWorld);
    // An object scaled to nothing has no surface to hit (and no inverse).
    if (std::abs(glm::determinant(linear)) < 1e-12f) {
        return false;
    }
    const Vec3 half = glm::abs(size) * 0.5f;
    // A sphere around the box turns most rays away before the inverse is needed.
    const Vec3 c = Vec3(toWorld * Vec4(center, 1.0f)) - ray.origin;
    const float r = half.x * glm::length(linear[0]) + half.y * glm::length(linear[1]) +
                    half.z * glm::length(linear[2]) + kSurfaceTolerance;
    const float along = glm::dot(c, ray.direction);
    if (glm::dot(c, c) - along * along > r * r || along + r < 0.0f || along - r > maxDistance) {
        return false;
    }
    const Mat4 toLocal = glm::affineInverse(toWorld);
    // The affine map keeps the ray parameter, so t below is the world distance along the ray.
    const Vec3 o = Vec3(toLocal * Vec4(ray.origin, 1.0f));
    const Vec3 d = Vec3(toLocal * Vec4(ray.direction, 0.0f));
    const Vec3 lo = center - half;
    const Vec3 hi = center + half;

    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int a = 0; a < 3; ++a) {
        if (std::abs(d[a]) < 1e-12f) {
            // Parallel to this pair of faces: inside the slab or never.
            if (o[a] < lo[a] || o[a] > hi[a]) {
                return false;
            }
            continue;
        }
        float t0 = (lo[a] - o[a]) / d[a];
        float t1 = (hi[a] - o[a]) / d[a];
        float sign = -1.0f; // entering through the low face, whose normal points down the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = a;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        if (tEnter > tExit) {
            return false;
        }
    }
    // Starting inside does not count; starting on the surface does, so a ray cast from the top
    // face of a tile downwards still finds that tile.
    if (enterAxis < 0 || tEnter < -kSurfaceTolerance || tExit <= 0.0f) {
        return false;
    }
    const float t = std::max(0.0f, tEnter);
    if (t > maxDistance) {
        return false;
    }
    Vec3 localNormal(0.0f);
    localNormal[enterAxis] = enterSign;
    // Normals transform by the inverse transpose, which keeps them across scaled and sheared boxes.
    const Vec3 n = glm::transpose(glm::mat3(toLocal)) * localNormal;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = glm::normalize(n);
    return true;
}

} // namespace qv
