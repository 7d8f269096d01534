#include "platform/core/ComponentCast.h"
#include "platform/core/Component.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class Shape {
public:
    virtual ~Shape() = default;
    virtual int corners() const = 0;
    int painted = 0; // gives the interface a size, so it sits away from the component part
};

class Glow {
public:
    virtual ~Glow() = default;
};

class Plain : public Component {
    QV_COMPONENT(Plain)
};

class Square : public Component, public Shape {
    QV_COMPONENT(Square)
public:
    int corners() const override { return 4; }
};

// The interface comes first, so its offset from the component part is negative.
class Triangle : public Shape, public Glow, public Component {
    QV_COMPONENT(Triangle)
public:
    int corners() const override { return 3; }
};

class BigSquare : public Square, public Glow {
    QV_COMPONENT(BigSquare)
};

// Every answer is the one dynamic_cast gives, asked twice so the second comes from memory, for
// classes with the interface before, after or beside the component part and classes without.
TEST(ComponentCastTest, AnswersAsDynamicCastDoesForEveryClass) {
    Plain plain;
    Square square1, square2;
    Triangle triangle;
    BigSquare big;
    Component* all[] = {&plain, &square1, &triangle, &big, &square2, nullptr};
    for (int round = 0; round < 2; ++round) {
        for (Component* c : all) {
            SCOPED_TRACE(c ? c->typeName() : "null");
            EXPECT_EQ(ComponentCast<Shape>(c), dynamic_cast<Shape*>(c));
            EXPECT_EQ(ComponentCast<Glow>(c), dynamic_cast<Glow*>(c));
            EXPECT_EQ(ComponentCast<Square>(c), dynamic_cast<Square*>(c));
            EXPECT_EQ(ComponentCast<Component>(c), c);
            const Component* k = c;
            EXPECT_EQ(ComponentCast<const Shape>(k), dynamic_cast<const Shape*>(k));
        }
    }
    EXPECT_NE(static_cast<void*>(ComponentCast<Shape>(&triangle)),
              static_cast<void*>(static_cast<Component*>(&triangle)));
    EXPECT_EQ(ComponentCast<Shape>(static_cast<Component*>(&triangle))->corners(), 3);
    EXPECT_EQ(ComponentCast<Shape>(static_cast<Component*>(&square2))->corners(), 4);
}

} // namespace
} // namespace qv
