#pragma once
// A dictionary that remembers the order its keys were added in (the save files and the map's
// node order keep it).
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace qv {

template <class K, class V> class InsertionOrderedMap {
public:
    bool Has(const K& k) const { return index_.count(k) != 0; }
    const V* Find(const K& k) const {
        auto it = index_.find(k);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    void Set(const K& k, V v) {
        auto it = index_.find(k);
        if (it == index_.end()) {
            index_[k] = entries_.size();
            entries_.emplace_back(k, std::move(v));
        } else {
            entries_[it->second].second = std::move(v);
        }
    }
    const std::vector<std::pair<K, V>>& entries() const { return entries_; }
    std::vector<std::pair<K, V>>& entries() { return entries_; }
    size_t size() const { return entries_.size(); }
    void Clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<std::pair<K, V>> entries_;
    std::map<K, size_t> index_;
};

} // namespace qv
