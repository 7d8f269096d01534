/*
 * Decides once, in Start, whether the tab stays: the override skips the check, otherwise today's
 * month and day are held against the window and a miss deactivates the object. The year serves
 * only to validate a parsed date.
 */
#include "progression/EventTab.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"

#include <charconv>

namespace qv {

void EventTab::Reflect(FieldVisitor& v) {
    QV_FIELD(v, enableOverride);
    QV_FIELD(v, startMonth);
    QV_FIELD(v, startDay);
    QV_FIELD(v, endMonth);
    QV_FIELD(v, endDay);
}

// With the default window, 31 October is inside; 11 November passes the start test but fails the
// end test, as 11 > 10.
bool EventTab::Inside(int m, int d) const {
    // A window that crosses the new year is never inside.
    return (m > startMonth || (m == startMonth && d >= startDay)) &&
           (m < endMonth || (m == endMonth && d <= endDay));
}

std::optional<EventTab::Date> EventTab::ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    const auto number = [&text](size_t at, size_t len, int& out) {
        const char* b = text.data() + at;
        auto [p, ec] = std::from_chars(b, b + len, out);
        // from_chars stops at the first character that is no digit, so the end check is what
        // refuses a month such as "1x".
        return ec == std::errc() && p == b + len;
    };
    int y = 0, m = 0, d = 0;
    if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d) || m < 1 || m > 12 || d < 1) {
        return std::nullopt;
    }
    // February is listed with 29 days and the leap test narrows it: 2024-02-29 passes, 2023-02-29
    // and 1900-02-29 do not.
    static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > days[m - 1] || (m == 2 && d == 29 && !leap)) {
        return std::nullopt;
    }
    return Date{m, d};
}

EventTab::Date EventTab::Today() {
    if (pinned_) {
        return *pinned_;
    }
    const DateTime now = Device::Now();
    return Date{now.month, now.day};
}

void EventTab::Start() {
    if (enableOverride) {
        return;
    }
    const Date today = Today();
    if (!Inside(today.month, today.day)) {
        gameObject()->SetActive(false);
        Log::Info("EventtabDisabled due to date: " + std::to_string(today.day) + "." +
                  std::to_string(today.month));
    }
}

} // namespace qv
