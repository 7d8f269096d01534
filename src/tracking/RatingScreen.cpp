/*
 * Connects the window's widgets to the current level's record in Tracking. A click or a finished
 * note goes to Tracking first, and RefreshView then redraws from the record, so the stars show
 * what was stored rather than what was pressed. Without a Tracking instance the window still opens
 * and closes, but nothing is recorded or redrawn.
 */
#include "tracking/RatingScreen.h"

#include "platform/reflect/FieldVisitor.h"
#include "tracking/Tracking.h"

namespace qv {

void RatingScreen::Reflect(FieldVisitor& v) {
    QV_FIELD(v, ratingWindow);
    QV_FIELD(v, note);
    QV_FIELD(v, qualityButtons);
    QV_FIELD(v, difficultyButtons);
    QV_FIELD(v, emptyStar);
    QV_FIELD(v, filledStar);
    QV_FIELD(v, openButton);
    QV_FIELD(v, closeButton);
}

// The listeners hold a Handle and test it on each call, because a button may outlive this screen.
void RatingScreen::Awake() {
    Handle<RatingScreen> self(this);
    const auto bind = [&](const std::vector<Handle<Image>>& stars,
                          void (RatingScreen::*rate)(int)) {
        for (size_t i = 0; i < stars.size(); ++i) {
            Button* b = stars[i] ? stars[i]->GetComponent<Button>() : nullptr;
            if (b) {
                // The count comes from the place in the list, so a missing star or one without a
                // Button does not shift the others: index 2 still rates 3.
                const int count = static_cast<int>(i) + 1;
                b->onClick.AddListener([self, rate, count] {
                    if (self) {
                        (self.get()->*rate)(count);
                    }
                });
            }
        }
    };
    bind(qualityButtons, &RatingScreen::RateQuality);
    bind(difficultyButtons, &RatingScreen::RateDifficulty);
    if (openButton) {
        openButton->onClick.AddListener([self] {
            if (self) {
                self->Open();
            }
        });
    }
    if (closeButton) {
        closeButton->onClick.AddListener([self] {
            if (self) {
                self->Close();
            }
        });
    }
    if (note) {
        note->onEndEdit.AddListener([self](const std::string&) {
            if (self) {
                self->SaveNote();
            }
        });
    }
}

// Reports changes only, so windowShown gets one true and one false per opening, even when Open is
// called twice or the screen is destroyed after Close.
void RatingScreen::Shown(bool open) {
    if (open_ != open) {
        open_ = open;
        if (windowShown) {
            windowShown(open);
        }
    }
}

void RatingScreen::OnDestroy() {
    Shown(false); // a scene change with the window open gives the input back
}

void RatingScreen::Open() {
    if (ratingWindow) {
        ratingWindow->SetActive(true);
    }
    Shown(true);
    RefreshView();
}

// Takes the note's text itself, so the record is up to date even if onEndEdit has not run.
void RatingScreen::Close() {
    if (note && Tracking::instance) {
        Tracking::instance->SetNote(note->text());
    }
    if (ratingWindow) {
        ratingWindow->SetActive(false);
    }
    Shown(false);
}

void RatingScreen::SaveNote() {
    if (note && Tracking::instance) {
        Tracking::instance->SetNote(note->text());
    }
    RefreshView();
}

void RatingScreen::RateQuality(int q) {
    if (Tracking::instance) {
        Tracking::instance->RateQuality(q);
    }
    RefreshView();
}

void RatingScreen::RateDifficulty(int q) {
    if (Tracking::instance) {
        Tracking::instance->RateDifficulty(q);
    }
    RefreshView();
}

void RatingScreen::RefreshView() {
    if (!Tracking::instance) {
        return;
    }
    const Tracking::LevelRating r = Tracking::instance->GetCurrentRating();
    if (note) {
        // Filling in the stored note is not an edit by the player, so listeners are not told.
        note->SetTextWithoutNotify(r.note);
    }
    const auto show = [&](const std::vector<Handle<Image>>& stars, int rating) {
        for (size_t i = 0; i < stars.size(); ++i) {
            if (stars[i]) {
                // A rating of 3 fills indices 0, 1 and 2; a rating of 0 leaves every star empty.
                stars[i]->sprite = static_cast<int>(i) < rating ? filledStar : emptyStar;
            }
        }
    };
    show(qualityButtons, r.quality);
    show(difficultyButtons, r.difficulty);
}

} // namespace qv
