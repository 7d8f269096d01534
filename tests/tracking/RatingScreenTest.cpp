/*
 * Drives the rating window through its public calls, star buttons and note field, and compares
 * what it shows with the record that Tracking holds. The fixture builds the window by hand in an
 * inactive object tree, fills in the screen's fields and then activates the root. Data goes both
 * ways: opening copies the current record into stars and note, while pressing a star, ending an
 * edit or closing writes back to Tracking. A static callback also tells the game when the window
 * appears and goes.
 */
#include "tracking/RatingScreen.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Text.h"
#include "tracking/Tracking.h"
#include "tracking/TrackingFixture.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The window with five stars per row, a note field and its two buttons, as a level has it.
class RatingScreenTest : public test::TrackingFixture {
protected:
    void SetUp() override {
        TrackingFixture::SetUp();
        tracking_ = scene().CreateObject("Tracking")->AddComponent<Tracking>();
        tracking_->SetLevel("Tut_2");
        // Both sprites have the same rectangle and no texture, so the tests tell them apart by
        // pointer alone.
        empty_ = Sprite::Create(nullptr, Rect{0, 0, 1, 1});
        filled_ = Sprite::Create(nullptr, Rect{0, 0, 1, 1});

        SceneObject* root = scene().CreateObject("Rating");
        window_ = scene().CreateObject("RatingWindow", &root->transform());
        window_->SetActive(false);
        auto stars = [&](const std::string& row) {
            std::vector<Handle<Image>> out;
            for (int i = 0; i < 5; ++i) {
                SceneObject* s =
                    scene().CreateObject(row + std::to_string(i), &window_->transform());
                // Image and Button sit on the same object, so a test can reach a star's button
                // from the image handle kept in the row.
                out.emplace_back(s->AddComponent<Image>());
                s->AddComponent<Button>();
            }
            return out;
        };
        SceneObject* field = scene().CreateObject("Note", &window_->transform());
        field->AddComponent<Text>();
        auto* input = field->AddComponent<InputField>();
        SceneObject* open = scene().CreateObject("Open", &root->transform());
        SceneObject* close = scene().CreateObject("Close", &window_->transform());
        // Fields as a scene sets them, before the screen wakes.
        root->SetActive(false);
        screen_ = root->AddComponent<RatingScreen>();
        screen_->ratingWindow = window_;
        screen_->note = input;
        screen_->qualityButtons = stars("Quality");
        screen_->difficultyButtons = stars("Difficulty");
        screen_->emptyStar = empty_;
        screen_->filledStar = filled_;
        screen_->openButton = open->AddComponent<Button>();
        screen_->closeButton = close->AddComponent<Button>();
        // Activation wakes the screen with its fields in place; adding it to an active root would
        // wake it while they were still unset. One frame then passes before a test acts.
        root->SetActive(true);
        Step();
    }
    // Counts the filled stars of a row. A star with neither of the two sprites fails the test
    // here, so it cannot pass unnoticed as an empty one.
    int Filled(const std::vector<Handle<Image>>& row) const {
        int n = 0;
        for (const auto& s : row) {
            EXPECT_TRUE(s->sprite == filled_ || s->sprite == empty_);
            n += s->sprite == filled_ ? 1 : 0;
        }
        return n;
    }

    Tracking* tracking_ = nullptr;
    RatingScreen* screen_ = nullptr;
    SceneObject* window_ = nullptr;
    std::shared_ptr<Sprite> empty_, filled_;
};

TEST_F(RatingScreenTest, AQualityOfThreeShowsThreeFilledAndTwoEmptyStars) {
    // The window is still closed here, so a rating has to reach both the stars and the record
    // without it being open. A rating of 3 fills indexes 0 to 2, which makes index 2 the last
    // filled star and index 3 the first empty one.
    screen_->RateQuality(3);
    EXPECT_EQ(Filled(screen_->qualityButtons), 3);
    EXPECT_EQ(screen_->qualityButtons[2]->sprite, filled_);
    EXPECT_EQ(screen_->qualityButtons[3]->sprite, empty_);
    EXPECT_EQ(Filled(screen_->difficultyButtons), 0);
    EXPECT_EQ(tracking_->GetCurrentRating().quality, 3);
}

TEST_F(RatingScreenTest, StarButtonsRateThatManyStars) {
    screen_->Open(); // the stars take presses while the window shows
    // Star indexes start at 0 and ratings at 1, so index 4 gives 5 and index 0 gives 1.
    screen_->difficultyButtons[4]->GetComponent<Button>()->Press();
    EXPECT_EQ(tracking_->GetCurrentRating().difficulty, 5);
    EXPECT_EQ(Filled(screen_->difficultyButtons), 5);
    screen_->qualityButtons[0]->GetComponent<Button>()->Press();
    EXPECT_EQ(tracking_->GetCurrentRating().quality, 1);
    EXPECT_EQ(Filled(screen_->qualityButtons), 1);
}

TEST_F(RatingScreenTest, OpeningShowsTheRecordAndClosingKeepsTheNote) {
    // These values go straight to Tracking, past the screen, so they can show up only if opening
    // reads the record.
    tracking_->RateDifficulty(2);
    tracking_->SetNote("the bridge");
    screen_->openButton->Press();
    EXPECT_TRUE(window_->activeSelf());
    EXPECT_EQ(screen_->note->text(), "the bridge");
    EXPECT_EQ(Filled(screen_->difficultyButtons), 2);
    // No end of editing is raised after this text, so closing alone has to store it.
    screen_->note->SetText("the bridge moves twice");
    screen_->closeButton->Press();
    EXPECT_FALSE(window_->activeSelf());
    EXPECT_EQ(tracking_->GetCurrentRating().note, "the bridge moves twice");
}

TEST_F(RatingScreenTest, TheGameHearsOnceWhenTheWindowOpensAndCloses) {
    std::vector<bool> heard;
    RatingScreen::windowShown = [&](bool open) { heard.push_back(open); };
    screen_->Open();
    screen_->Open();
    screen_->Close();
    screen_->Close();
    screen_->Open();
    // The window is open at this point, so its destruction has to report the last false; the Step
    // lets the destruction take effect before the list is compared.
    Destroy(screen_->gameObject()); // leaving the level with the window open
    Step();
    // The callback is static and holds a reference to the local list, so it must be cleared before
    // this function returns.
    RatingScreen::windowShown = nullptr;
    // Repeated calls add nothing: five calls and the destruction give four entries.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RatingScreenTest, TheNoteIsSavedWhenEditingEnds) {
    screen_->Open();
    screen_->note->SetText("too easy");
    // The event is raised by hand in place of a user leaving the field. The window stays open, so
    // the save cannot come from closing.
    screen_->note->onEndEdit.Invoke("too easy");
    EXPECT_EQ(tracking_->GetCurrentRating().note, "too easy");
    EXPECT_EQ(screen_->note->text(), "too easy");
}

} // namespace
} // namespace qv
