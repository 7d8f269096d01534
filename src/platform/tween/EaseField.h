#pragma once
// Reflection of an ease field by the curve's name: scenes write "ease": "OutQuad", which reads
// better than its number; a name that is no curve is reported as a bad field.
#include "platform/tween/Ease.h"

namespace qv {

class FieldVisitor;

void VisitEase(FieldVisitor& v, const char* name, Ease& ease);

} // namespace qv
