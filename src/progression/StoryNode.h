#pragma once
// A map node that loads no level: clicking it unlocks one or two story panels, shows the story
// page and marks the node solved. Two nodes can share a pair of panels: whichever is clicked
// first takes the first panel and keeps it.
#include "progression/Level.h"

#include <functional>
#include <string>

namespace qv {

class StoryNode : public Level {
    QV_COMPONENT(StoryNode)
public:
    bool doubleNode = false;
    Handle<StoryNode> other; // the partner of a pair
    std::string unlockName;  // the panel unlock name the last click chose
    std::string firstUnlock;
    std::string secondUnlock;

    // Unlocks the story panels of a name (and asks to scroll to them); the story page installs
    // it. Without one the click still marks the node solved.
    static inline std::function<void(const std::string& name, bool scroll)> unlockStory;

    void Reflect(FieldVisitor& v) override;
    void OnClick() override;
};

} // namespace qv
