#pragma once
// A tab that exists only during a seasonal event: outside its date window (within one calendar
// year, both ends included) it hides itself when the scene starts. Today's date comes from the
// local clock unless a date was pinned for the run (tests, players who want the event now).
#include "platform/core/Component.h"

#include <optional>
#include <string>

namespace qv {

class EventTab : public Component {
    QV_COMPONENT(EventTab)
public:
    bool enableOverride = false; // shown all year
    int startMonth = 10, startDay = 1, endMonth = 11, endDay = 10;

    void Reflect(FieldVisitor& v) override;

    bool Inside(int month, int day) const;

    struct Date {
        int month = 1, day = 1;
    };
    // Parses "YYYY-MM-DD" (a real calendar date); none when it is not one.
    static std::optional<Date> ParseDate(const std::string& text);
    static void PinDate(std::optional<Date> d) { pinned_ = d; }
    // The pinned date, or the local clock's.
    static Date Today();
    static void ResetRun() { pinned_.reset(); }

protected:
    void Start() override;

private:
    static inline std::optional<Date> pinned_;
};

} // namespace qv
