#pragma once
// Easing curves: each maps the linear progress of a tween (0..1) to the eased progress.
namespace qv {

enum class Ease { Linear, InQuad, OutQuad, InSine, OutSine, OutCubic, InOutCubic };

// The ease of every tween that names none. OutQuad settles softly without overshooting, which
// suits the short steps, plate presses and UI fades the game is made of.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t is clamped to 0..1 first.
float Evaluate(Ease ease, float t);

} // namespace qv
