#pragma once
// Log lines at information, warning and error level. Every subscriber receives every line;
// tests capture lines and assert on their exact texts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context; // standard text form of the object the line is attached to, if any
};

const char* ToString(LogLevel level);

class Log {
public:
    using Subscriber = std::function<void(const LogEntry&)>;

    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    static int Subscribe(Subscriber s);
    static void Unsubscribe(int id);
    // Whether lines are echoed to standard error (on by default; the test runner turns it off).
    static void SetEcho(bool echo);
    static void SetEchoMinimum(LogLevel level);
};

// Records every line while alive; for tests and the state dump.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(LogLevel level) const;
    void Clear() { entries_.clear(); }

private:
    int id_;
    std::vector<LogEntry> entries_;
};

} // namespace qv
