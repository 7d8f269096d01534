#pragma once
// One value of the state dump: null, a truth value, a number, a text, an array or an object. It
// is built the way JSON values are ({{"key", value}, ...} is an object, {a, b} an array,
// array() and object() are empty ones), so the sections of the dump need no JSON library; only
// the writer of the dump file (DumpJson.h) turns it into JSON.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv {

class DumpValue {
public:
    enum class Kind { Null, Bool, Int, Unsigned, Float, String, Array, Object };
    using Member = std::pair<std::string, DumpValue>;

    DumpValue() = default;
    DumpValue(std::nullptr_t) {}
    DumpValue(bool b) : kind_(Kind::Bool), bool_(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    DumpValue(T v) {
        if constexpr (std::is_signed_v<T>) {
            kind_ = Kind::Int;
            int_ = v;
        } else {
            kind_ = Kind::Unsigned;
            unsigned_ = v;
        }
    }
    DumpValue(double d) : kind_(Kind::Float), float_(d) {}
    DumpValue(float f) : DumpValue(static_cast<double>(f)) {}
    DumpValue(const char* s) : kind_(Kind::String), string_(s) {}
    DumpValue(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    // An object when every item is a pair of a text and a value, otherwise an array.
    DumpValue(std::initializer_list<DumpValue> items);

    static DumpValue array(std::initializer_list<DumpValue> items = {});
    static DumpValue object();

    // Appends to an array (null turns into one).
    void push_back(DumpValue v);
    // The member `key` of an object, added as null when missing (null turns into an object).
    DumpValue& operator[](const std::string& key);

    Kind kind() const { return kind_; }
    bool boolean() const { return bool_; }
    std::int64_t integer() const { return int_; }
    std::uint64_t whole() const { return unsigned_; }
    double number() const { return float_; }
    const std::string& text() const { return string_; }
    const std::vector<DumpValue>& items() const { return items_; }
    const std::vector<Member>& members() const { return members_; }

private:
    Kind kind_ = Kind::Null;
    bool bool_ = false;
    std::int64_t int_ = 0;
    std::uint64_t unsigned_ = 0;
    double float_ = 0.0;
    std::string string_;
    std::vector<DumpValue> items_;
    std::vector<Member> members_;
};

} // namespace qv
