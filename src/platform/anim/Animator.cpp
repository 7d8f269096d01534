/*
 * Poses a tree of joints from weighted sine tracks and reports timed events. Start binds track
 * paths to joints and records their rest pose. Each LateUpdate then picks the wanted state, begins
 * a fade if it changed, advances the clocks, fires events and writes the pose. The per-state
 * vectors time_, fromWeight_ and trackJoints_ run parallel to states, so Bind has to size them
 * before Enter or ApplyPose uses them.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace qv {

namespace {

// Six significant digits hide float noise: a float 0.6 widened to double prints as 0.6.
std::string Number(double x) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

// Like Visit for a vector of records, but runs `each` inside every record so that it can read
// the record's fields and reject them by name.
template <class T, class F>
void VisitRecords(FieldVisitor& v, const char* name, std::vector<T>& xs, F each) {
    // Passes the present size in for writing; when reading, the vector takes the size that n holds
    // after BeginArray.
    size_t n = xs.size();
    if (!v.BeginArray(name, n)) {
        return;
    }
    if (v.reading()) {
        xs.resize(n);
    }
    for (size_t i = 0; i < n && i < xs.size(); ++i) {
        if (v.BeginRecord(nullptr)) {
            each(xs[i]);
            v.EndRecord();
        }
    }
    v.EndArray();
}

} // namespace

void AnimatorParameter::Reflect(FieldVisitor& v) {
    QV_FIELD(v, name);
    QV_FIELD(v, value);
}

// With length 0.6, harmonic 1, phase 0 and amplitude 30, t = 0.15 is a quarter cycle, so the sine
// is 1 and the result is 30 plus the offset. At t = 0.75 the 1.25 cycles reduce to 0.25 and give
// the same value.
float AnimatorTrack::Evaluate(double t, float length) const {
    // The cycle position is reduced first, so long play times keep their precision.
    const double cycles = std::fmod(static_cast<double>(harmonic) * t / length + phase, 1.0);
    return offset + amplitude * static_cast<float>(std::sin(2.0 * glm::pi<double>() * cycles));
}

void Animator::Reflect(FieldVisitor& v) {
    // Parameters first: states name them.
    QV_FIELD(v, parameters);
    const bool reading = v.reading();
    VisitRecords(v, "states", states, [&](AnimatorState& s) {
        Visit(v, "name", s.name);
        Visit(v, "parameter", s.parameter);
        Visit(v, "value", s.value);
        Visit(v, "length", s.length);
        Visit(v, "fade", s.fade);
        if (reading) {
            // Written as a negated comparison so that NaN is rejected too; the fade and event time
            // checks do the same.
            if (!(s.length > 0.0f)) {
                v.Reject("length", "must be above 0");
            }
            if (!(s.fade >= 0.0f)) {
                v.Reject("fade", "must not be negative");
            }
            if (!s.parameter.empty() && !Find(s.parameter)) {
                v.Reject("parameter", "no parameter '" + s.parameter + "'");
            }
        }
        VisitRecords(v, "tracks", s.tracks, [&](AnimatorTrack& t) {
            Visit(v, "path", t.path);
            // The enum is stored as a word. It is turned back into the enum below, and only when
            // reading.
            std::string property = t.property == TrackProperty::Rotation ? "rotation" : "position";
            Visit(v, "property", property);
            Visit(v, "axis", t.axis);
            Visit(v, "amplitude", t.amplitude);
            Visit(v, "phase", t.phase);
            Visit(v, "harmonic", t.harmonic);
            Visit(v, "offset", t.offset);
            if (!reading) {
                return;
            }
            if (property == "rotation") {
                t.property = TrackProperty::Rotation;
            } else if (property == "position") {
                t.property = TrackProperty::Position;
            } else {
                v.Reject("property",
                         "expected \"rotation\" or \"position\", not \"" + property + "\"");
            }
            // Such an axis cannot be normalized into a direction; ApplyPose skips rotations under
            // the same limit.
            if (t.property == TrackProperty::Rotation && glm::length(t.axis) < 1e-6f) {
                v.Reject("axis", "a rotation needs an axis that is not zero");
            }
            if (t.harmonic < 1) {
                v.Reject("harmonic", "must be at least 1");
            }
            // Paths can be checked only once the animator has an object to search from; Bind
            // resolves them again in any case.
            if (gameObject() && !Resolve(t.path)) {
                v.Reject("path", "no object '" + t.path + "' below '" + gameObject()->name() + "'");
            }
        });
        VisitRecords(v, "events", s.events, [&](AnimatorEvent& e) {
            Visit(v, "time", e.time);
            Visit(v, "name", e.name);
            if (!reading) {
                return;
            }
            // A bad length is reported once, on the length.
            if (!(e.time >= 0.0f) || (s.length > 0.0f && !(e.time < s.length))) {
                v.Reject("time", "must lie within the cycle, from 0 to below " + Number(s.length));
            }
            if (e.name.empty()) {
                v.Reject("name", "must not be empty");
            }
        });
    });
}

const AnimatorParameter* Animator::Find(const std::string& name) const {
    for (const AnimatorParameter& p : parameters) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

// Just stores the value. The state changes in the next LateUpdate, so setting a parameter and
// setting it back before then causes no fade.
void Animator::SetBool(const std::string& name, bool value) {
    for (AnimatorParameter& p : parameters) {
        if (p.name == name) {
            p.value = value;
            return;
        }
    }
    Log::Warning("Animator '" + gameObject()->path() + "' has no parameter '" + name + "'", this);
}

bool Animator::GetBool(const std::string& name) const {
    if (const AnimatorParameter* p = Find(name)) {
        return p->value;
    }
    Log::Warning("Animator '" + gameObject()->path() + "' has no parameter '" + name + "'", this);
    return false;
}

Transform* Animator::Resolve(const std::string& path) const {
    Transform& self = transform();
    Transform* t = self.Find(path);
    // ".." could climb out; the animator only poses its own tree.
    if (t && t != &self && !t->IsChildOf(&self)) {
        return nullptr;
    }
    return t;
}

// Takes the joints' present local pose as their rest pose, so they must not be carrying an
// animated pose when this runs. Clocks and fade weights start again from zero.
void Animator::Bind() {
    bound_ = true;
    joints_.clear();
    trackJoints_.assign(states.size(), {});
    time_.assign(states.size(), 0.0);
    fromWeight_.assign(states.size(), 0.0f);
    const std::string where = "Animator '" + gameObject()->path() + "': state '";
    for (size_t si = 0; si < states.size(); ++si) {
        const AnimatorState& s = states[si];
        if (!s.parameter.empty() && !Find(s.parameter)) {
            Log::Error(where + s.name + "': no parameter '" + s.parameter + "'", this);
        }
        for (size_t ti = 0; ti < s.tracks.size(); ++ti) {
            Transform* t = Resolve(s.tracks[ti].path);
            if (!t) {
                Log::Error(where + s.name + "' track " + std::to_string(ti) + ": no object '" +
                               s.tracks[ti].path + "' below it",
                           this);
                // The placeholder keeps later tracks at their own index; ApplyPose passes over it.
                trackJoints_[si].push_back(-1);
                continue;
            }
            // Tracks that move the same object share one joint, so its rest pose is recorded once
            // and their motions combine.
            auto it = std::find_if(joints_.begin(), joints_.end(),
                                   [&](const Joint& j) { return j.object == t->gameObject(); });
            if (it == joints_.end()) {
                joints_.push_back({t->gameObject(), t->localPosition(), t->localRotation()});
                it = joints_.end() - 1;
            }
            trackJoints_[si].push_back(static_cast<int>(it - joints_.begin()));
        }
    }
}

// Order decides: a state without a parameter hides those listed after it, so a fallback belongs
// last. An unknown parameter never matches, and -1 means no state applies.
int Animator::Choose() const {
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        if (s.parameter.empty()) {
            return static_cast<int>(i);
        }
        if (const AnimatorParameter* p = Find(s.parameter); p && p->value == s.value) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Fades the starting weights out while the current state fades in. For a fade of 0.1 from a state
// at weight 1, after 0.025 k is 0.25, so the old state has 0.75 and the new one 0.25. Without a
// fade k is 1 and the current state has full weight.
float Animator::WeightOf(size_t state) const {
    if (state >= fromWeight_.size()) {
        return 0.0f;
    }
    const float k = fadeLength_ > 0.0f ? std::min(1.0f, fadeElapsed_ / fadeLength_) : 1.0f;
    return fromWeight_[state] * (1.0f - k) + (static_cast<int>(state) == current_ ? k : 0.0f);
}

void Animator::Enter(int state, bool fade) {
    const AnimatorState* to = state >= 0 ? &states[static_cast<size_t>(state)] : nullptr;
    const AnimatorState* from = currentState();
    // Fading to no state takes the leaving state's time.
    const float length = to ? to->fade : (from ? from->fade : 0.0f);
    if (fade && length > 0.0f) {
        // Freezes the mix on show as the start of the new fade, so an interrupted fade does not
        // jump. This has to happen before the fade fields and current_ change, since WeightOf
        // reads them; it reads no other state's entry, so overwriting in place works.
        for (size_t i = 0; i < fromWeight_.size(); ++i) {
            fromWeight_[i] = WeightOf(i);
        }
        fadeLength_ = length;
    } else {
        std::fill(fromWeight_.begin(), fromWeight_.end(), 0.0f);
        fadeLength_ = 0.0f;
    }
    fadeElapsed_ = 0.0f;
    // A state still showing from an earlier fade goes on where it is instead of jumping.
    if (to && fromWeight_[static_cast<size_t>(state)] <= 0.0f) {
        time_[static_cast<size_t>(state)] = 0.0;
    }
    current_ = state;
}

// The upper bound matters when states has been shortened since current_ was set.
const AnimatorState* Animator::currentState() const {
    return current_ >= 0 && static_cast<size_t>(current_) < states.size()
               ? &states[static_cast<size_t>(current_)]
               : nullptr;
}

float Animator::Weight(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) {
            return WeightOf(i);
        }
    }
    return 0.0f;
}

// The clocks in time_ run on without wrapping, so the position in the cycle is worked out here.
float Animator::cycleTime() const {
    const AnimatorState* s = currentState();
    return s ? static_cast<float>(std::fmod(time_[static_cast<size_t>(current_)], s->length))
             : 0.0f;
}

void Animator::Start() {
    Bind();
    Enter(Choose(), false);
    // Shows the state's pose at once instead of waiting for the next LateUpdate.
    ApplyPose();
}

void Animator::OnEnable() {
    // Before Start there are no clocks or joints to enter a state with. Enabling again later
    // starts the chosen state from time 0 without a fade.
    if (bound_) {
        Enter(Choose(), false);
    }
}

void Animator::OnDisable() {
    RestorePose();
}

void Animator::LateUpdate() {
    if (trackJoints_.size() != states.size()) {
        // States were replaced while playing: bind again from the true rest pose.
        RestorePose();
        Bind();
        Enter(Choose(), false);
    }
    if (const int want = Choose(); want != current_) {
        Enter(want, true);
    }
    const Handle<Animator> self(this);
    Advance(Time::deltaTime());
    // An event receiver may have switched the animator off or destroyed it.
    if (!self || !isActiveAndEnabled()) {
        return;
    }
    ApplyPose();
}

void Animator::Advance(float dt) {
    // Zero, negative and NaN steps leave clocks and fade untouched, so no event fires twice while
    // time stands still.
    if (!(dt > 0.0f) || states.empty()) {
        return;
    }
    // Weights before the step decide which states move: one fading out keeps cycling, so it
    // does not freeze in mid-swing while it fades.
    std::vector<bool> moving(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        moving[i] = static_cast<int>(i) == current_ || WeightOf(i) > 0.0f;
    }
    fadeElapsed_ += dt;
    // The fade is over: with the old weights cleared and the length at 0, WeightOf gives the
    // current state 1 and the others 0.
    if (fadeLength_ <= 0.0f || fadeElapsed_ >= fadeLength_) {
        std::fill(fromWeight_.begin(), fromWeight_.end(), 0.0f);
        fadeLength_ = 0.0f;
    }
    double before = 0.0, after = 0.0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!moving[i]) {
            continue;
        }
        // Notes the time span of the current state alone, which is why states fading out fire no
        // events.
        if (static_cast<int>(i) == current_) {
            before = time_[i];
            after = before + dt;
        }
        time_[i] += dt;
    }
    // Runs after the clocks have moved, so a receiver that asks for cycleTime() gets the time
    // after the step.
    if (const AnimatorState* s = currentState()) {
        FireEvents(*s, before, after);
    }
}

// The half-open span makes consecutive steps meet without missing or repeating an event. With
// length 0.6 and an event at 0.15, a step from 0.55 to 0.80 starts in cycle 0, where 0.15 is
// already past, and fires it in cycle 1 at 0.75.
void Animator::FireEvents(const AnimatorState& s, double from, double to) {
    if (s.events.empty() || !(s.length > 0.0f)) {
        return;
    }
    // Every event time (in every cycle the step spans) in [from, to), in time order.
    std::vector<std::pair<double, std::string>> due;
    const double len = s.length;
    for (double cycle = std::floor(from / len); cycle * len < to; cycle += 1.0) {
        for (const AnimatorEvent& e : s.events) {
            const double at = cycle * len + e.time;
            if (at >= from && at < to) {
                due.emplace_back(at, e.name);
            }
        }
    }
    // Events are gathered in listed order within a cycle, and the stable sort keeps that order for
    // equal times.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const Handle<Animator> self(this);
    for (const auto& [at, name] : due) {
        // Checked before each event, so the rest are dropped once a receiver disables or destroys
        // the animator.
        if (!self || !isActiveAndEnabled()) {
            return;
        }
        Deliver(name);
    }
}

void Animator::Deliver(const std::string& eventName) {
    // Receivers are collected before any is called, since a call may add or remove components and
    // upset the loop. The handle beside each raw pointer tells whether that component still exists
    // when its turn comes.
    std::vector<std::pair<Handle<Component>, IAnimationEventReceiver*>> receivers;
    for (const auto& c : gameObject()->components()) {
        if (!SceneObject::IsLive(c.get()) || !c->enabled()) {
            continue;
        }
        if (auto* r = ComponentCast<IAnimationEventReceiver>(c.get())) {
            receivers.emplace_back(c.get(), r);
        }
    }
    if (receivers.empty()) {
        // Warns once per event name; a looping state would otherwise repeat the warning in every
        // cycle.
        if (std::find(unheard_.begin(), unheard_.end(), eventName) == unheard_.end()) {
            unheard_.push_back(eventName);
            Log::Warning("Animator '" + gameObject()->path() + "': event '" + eventName +
                             "' has no receiver",
                         this);
        }
        return;
    }
    for (auto& [handle, receiver] : receivers) {
        if (handle) {
            receiver->OnAnimationEvent(eventName);
        }
    }
}

// Rebuilds the pose from rest on each call, so nothing accumulates from frame to frame. Joints
// that no weighted track touches are written back at rest.
void Animator::ApplyPose() {
    std::vector<Vec3> position(joints_.size());
    std::vector<Quat> rotation(joints_.size());
    for (size_t j = 0; j < joints_.size(); ++j) {
        position[j] = joints_[j].restPosition;
        rotation[j] = joints_[j].restRotation;
    }
    for (size_t si = 0; si < states.size() && si < trackJoints_.size(); ++si) {
        const float w = WeightOf(si);
        if (w <= 0.0f) {
            continue;
        }
        const AnimatorState& s = states[si];
        for (size_t ti = 0; ti < s.tracks.size() && ti < trackJoints_[si].size(); ++ti) {
            const int j = trackJoints_[si][ti];
            if (j < 0) {
                continue;
            }
            const AnimatorTrack& t = s.tracks[ti];
            // The weight scales the angle or distance itself: a 30 degree swing at its peak and at
            // weight 0.75 adds 22.5 degrees.
            const float value = w * t.Evaluate(time_[si], s.length);
            const auto ju = static_cast<size_t>(j);
            if (t.property == TrackProperty::Rotation) {
                if (glm::length(t.axis) > 1e-6f) {
                    // Multiplying on the right turns about the joint's own axis as left by earlier
                    // tracks, so the order of states and tracks affects the result.
                    rotation[ju] =
                        rotation[ju] * glm::angleAxis(glm::radians(value), glm::normalize(t.axis));
                }
            } else {
                position[ju] += t.axis * value;
            }
        }
    }
    for (size_t j = 0; j < joints_.size(); ++j) {
        // Joints destroyed since binding are skipped.
        if (SceneObject* o = joints_[j].object.get()) {
            o->transform().SetLocalPosition(position[j]);
            o->transform().SetLocalRotation(rotation[j]);
        }
    }
}

// Does nothing before the first Bind, when joints_ is still empty, so disabling an animator that
// has not started leaves its objects alone.
void Animator::RestorePose() {
    for (const Joint& j : joints_) {
        if (SceneObject* o = j.object.get()) {
            o->transform().SetLocalPosition(j.restPosition);
            o->transform().SetLocalRotation(j.restRotation);
        }
    }
}

} // namespace qv
