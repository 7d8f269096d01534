/*
 * Builds one entry per log call and hands it to the echo and to the subscribers. The level
 * shortcuts lead to Write, which formats the context object at once, so entries hold text and no
 * pointer to the object. Echo settings, subscribers and the id counter share one process-wide
 * state. LogCapture is a subscriber tied to its own lifetime, and its queries search what it has
 * stored.
 */
#include "platform/core/Log.h"

#include "platform/core/Object.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace qv {

namespace {
struct LogState {
    std::map<int, Log::Subscriber> subscribers;
    int nextId = 1;
    bool echo = true;
    LogLevel echoMinimum = LogLevel::Info;
};
// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState s;
    return s;
}
} // namespace

const char* ToString(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Info(std::string_view t, const Object* c) {
    Write(LogLevel::Info, t, c);
}
void Log::Warning(std::string_view t, const Object* c) {
    Write(LogLevel::Warning, t, c);
}
void Log::Error(std::string_view t, const Object* c) {
    Write(LogLevel::Error, t, c);
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogEntry e{level, std::string(text), context ? context->ToString() : std::string()};
    LogState& s = State();
    // Relies on LogLevel being declared in rising severity. The minimum limits the echo alone;
    // subscribers still get lower levels.
    if (s.echo && level >= s.echoMinimum) {
        std::fprintf(stderr, "[%s] %s\n", ToString(level), e.text.c_str());
    }
    // Copy: a subscriber may unsubscribe while being called.
    auto subs = s.subscribers;
    // Ids only grow, so the map's order calls subscribers in the order they subscribed.
    for (auto& [id, fn] : subs) {
        fn(e);
    }
}

int Log::Subscribe(Subscriber s) {
    LogState& st = State();
    st.subscribers[st.nextId] = std::move(s);
    return st.nextId++;
}

void Log::Unsubscribe(int id) {
    State().subscribers.erase(id);
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
void Log::SetEchoMinimum(LogLevel level) {
    State().echoMinimum = level;
}

LogCapture::LogCapture() {
    // Captures this, so the object must stay at its address until the destructor unsubscribes.
    id_ = Log::Subscribe([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() {
    Log::Unsubscribe(id_);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        out.push_back(e.text);
    }
    return out;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries_) {
        if (e.level == level) {
            out.push_back(e.text);
        }
    }
    return out;
}

bool LogCapture::Contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text == text; });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

} // namespace qv
