#pragma once
// The small rating window of a level: stars for quality and difficulty and a free note, for
// the record of the level being played. Each star image's object carries a Button, which this
// binds to the rating of that many stars; the open and close buttons and the note's end of
// editing are bound here too.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv {

class RatingScreen : public Component {
    QV_COMPONENT(RatingScreen)
public:
    Handle<SceneObject> ratingWindow;
    Handle<InputField> note;
    std::vector<Handle<Image>> qualityButtons; // one per star, in order
    std::vector<Handle<Image>> difficultyButtons;
    std::shared_ptr<Sprite> emptyStar;
    std::shared_ptr<Sprite> filledStar;
    Handle<Button> openButton;
    Handle<Button> closeButton;
    // Told when the window opens (true) and closes (false); the game holds its own input then,
    // so typing a note does not undo, turn the camera or walk.
    static inline std::function<void(bool open)> windowShown;

    void Reflect(FieldVisitor& v) override;

    void Open();
    void Close();
    void SaveNote();
    void RateQuality(int q);
    void RateDifficulty(int q);
    // Shows the current record: its note, and star i filled when i < the rating.
    void RefreshView();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Shown(bool open);
    bool open_ = false;
};

} // namespace qv
