/*
 * Builds a line's quad from the live positions of its two nodes, converted to the line's local
 * space. Ends serves both the drawing and the change check, which compares the present ends with
 * those MarkBuilt stored.
 */
#include "progression/UILineRenderer.h"

#include "platform/reflect/FieldVisitor.h"

#include <cmath>

namespace qv {

namespace {

constexpr float kMinLength = 0.00001f;

Vec2 Normalised(const Vec2& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > kMinLength ? v / len : Vec2(0.0f);
}

// How far the line's end moves from a node's centre to its outline.
Vec2 EndOffset(const Vec2& d, float rad, bool round) {
    if (round) {
        return d * rad;
    }
    // The point where the line leaves the diamond |x| + |y| = rad. Two nodes in one place
    // have no direction, and then no offset either.
    const float manhattan = std::fabs(d.x) + std::fabs(d.y);
    // For d = (0.6, 0.8) and rad = 14 the sum is 1.4 and the offset (6, 8), whose parts add up to
    // 14.
    return manhattan > kMinLength ? d * rad / manhattan : Vec2(0.0f);
}

} // namespace

void UILineRenderer::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    QV_FIELD(v, thickness);
    QV_FIELD(v, rad1);
    QV_FIELD(v, rad2);
    QV_FIELD(v, round1);
    QV_FIELD(v, round2);
    QV_FIELD(v, t1);
    QV_FIELD(v, t2);
}

bool UILineRenderer::Ends(Vec3& p1, Vec3& p2) const {
    if (!t1 || !t2) {
        return false;
    }
    p1 = transform().InverseTransformPoint(t1->transform().position());
    p2 = transform().InverseTransformPoint(t2->transform().position());
    return true;
}

void UILineRenderer::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    DrawLine(vh);
}

void UILineRenderer::DrawLine(VertexHelper& vh) {
    Vec3 p1, p2;
    if (!Ends(p1, p2)) {
        return;
    }
    const Color32 c = ToColor32(color);
    const Vec2 d = Normalised(Vec2(p2.x - p1.x, p2.y - p1.y));
    const Vec2 n = Normalised(Vec2(-d.y, d.x));
    const Vec2 o1 = EndOffset(d, rad1, round1);
    const Vec2 o2 = EndOffset(d, rad2, round2);
    const Vec3 a(p1.x + o1.x, p1.y + o1.y, p1.z);
    const Vec3 b(p2.x - o2.x, p2.y - o2.y, p2.z);
    // Half the thickness goes to each side of the centre line. When the ends coincide, n is zero
    // and the quad has no area.
    const Vec3 half(n.x * thickness * 0.5f, n.y * thickness * 0.5f, 0.0f);
    vh.AddVert(a + half, c);
    vh.AddVert(a - half, c);
    vh.AddVert(b + half, c);
    vh.AddVert(b - half, c);
    // Vertices 0 and 1 are the corners at a, 2 and 3 those at b.
    vh.AddTriangle(0, 1, 3);
    vh.AddTriangle(3, 2, 0);
}

bool UILineRenderer::ContentChanged() const {
    Vec3 p1, p2;
    const bool has = Ends(p1, p2);
    // Gaining or losing an end is a change too. Without both ends the stored points are not
    // compared.
    return has != builtOnce_ || (has && (p1 != built1_ || p2 != built2_));
}

void UILineRenderer::MarkBuilt() {
    builtOnce_ = Ends(built1_, built2_);
}

} // namespace qv
