#pragma once
// Reflection of an ease field by its curve's name ("ease": "OutQuad"), which reads better in a
// scene than its number; an unknown name is reported as a bad field.
#include "platform/reflect/FieldVisitor.h"
#include "platform/tween/Ease.h"

namespace qv {

void VisitEase(FieldVisitor& v, const char* name, Ease& ease);

} // namespace qv
