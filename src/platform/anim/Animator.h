#pragma once
// Procedural animation of an object tree: named bool parameters choose a state, a state is a
// looping clip of sine tracks on child joints plus events at times in its cycle, and changes of
// state cross-fade. Runs on game time after all updates, so it holds still while game time is
// stopped and sees the parameters set this frame.
//
//   {"type": "Animator",
//    "parameters": [{"name": "walking", "value": false}],
//    "states": [
//      {"name": "Walk", "parameter": "walking", "value": true, "length": 0.6, "fade": 0.1,
//       "tracks": [{"path": "LegL", "property": "rotation", "axis": [1, 0, 0],
//                   "amplitude": 30, "phase": 0, "harmonic": 1, "offset": 0}],
//       "events": [{"time": 0.15, "name": "StepSound"}]},
//      {"name": "Idle", "length": 2.4, "tracks": [...]}]}
//
// The first state whose condition holds plays: `parameter` equal to `value`, or always when it
// names no parameter; with none, the joints keep their rest pose. A track moves the joint at
// `path` (below the animator's object; "." is the object itself) by
//   offset + amplitude * sin(2 pi (harmonic * t / length + phase))
// as degrees about its local `axis` ("rotation") or as units along `axis` in its parent's space
// ("position"), on top of the pose the joint had when the animator started. `fade` is the
// cross-fade into the state in seconds. Events fire when the cycle reaches their `time`, in
// order, only for the state faded to. Disabling the animator puts every joint back at rest.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace qv {

struct AnimatorParameter {
    std::string name;
    bool value = false;
    void Reflect(FieldVisitor& v);
};

enum class TrackProperty { Rotation, Position };

struct AnimatorTrack {
    std::string path;
    TrackProperty property = TrackProperty::Rotation;
    Vec3 axis{1, 0, 0};
    float amplitude = 0.0f; // degrees or units
    float phase = 0.0f;     // fraction of the cycle
    int harmonic = 1;       // rounds of the sine per cycle of the state
    float offset = 0.0f;
    // The value at `t` seconds into a cycle of `length` seconds.
    float Evaluate(double t, float length) const;
};

struct AnimatorEvent {
    float time = 0.0f; // seconds into the cycle
    std::string name;
};

struct AnimatorState {
    std::string name;
    std::string parameter; // empty: always
    bool value = true;
    float length = 1.0f; // seconds per cycle
    float fade = 0.15f;  // seconds of cross-fade into this state
    std::vector<AnimatorTrack> tracks;
    std::vector<AnimatorEvent> events;
};

class Animator : public Component {
    QV_COMPONENT(Animator)
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;

    void Reflect(FieldVisitor& v) override;

    // Unknown names log a warning; GetBool then answers false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // The state faded to (or playing), or null.
    const AnimatorState* currentState() const;
    // Weight of a state in the pose, 0..1; the weights add up to 1 while any state plays.
    float Weight(const std::string& stateName) const;
    // Seconds into the current state's cycle (0 with none).
    float cycleTime() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Joint {
        Handle<SceneObject> object;
        Vec3 restPosition{0.0f};
        Quat restRotation{1, 0, 0, 0};
    };
    void Bind();
    Transform* Resolve(const std::string& path) const;
    int Choose() const;
    void Enter(int state, bool fade);
    void Advance(float dt);
    void FireEvents(const AnimatorState& s, double from, double to);
    void Deliver(const std::string& eventName);
    float WeightOf(size_t state) const;
    void ApplyPose();
    void RestorePose();
    const AnimatorParameter* Find(const std::string& name) const;

    bool bound_ = false;
    std::vector<Joint> joints_;
    std::vector<std::vector<int>> trackJoints_; // per state, per track: joint index or -1
    int current_ = -1;
    std::vector<double> time_;      // per state, seconds played
    std::vector<float> fromWeight_; // per state, weight when the fade began
    float fadeElapsed_ = 0.0f;
    float fadeLength_ = 0.0f;
    std::vector<std::string> unheard_; // events already reported as having no receiver
};

} // namespace qv
