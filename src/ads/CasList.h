#pragma once
// CasList<T>: a list that any thread may change and read without a lock.
//
// The list is immutable behind an atomic pointer; every change copies it, edits the copy
// and swaps it in with compare-and-swap, retrying if another thread changed it meanwhile,
// so concurrent changes never lose an entry. Readers take a snapshot that stays valid and
// unchanged for as long as they hold it.
#include "ads/AtomicShared.h"

#include <memory>
#include <vector>

template <class T> class CasList {
public:
    using List = std::vector<T>;
    using Snapshot = std::shared_ptr<const List>;

    CasList() : list_(std::make_shared<const List>()) {}
    CasList(const CasList&) = delete;
    CasList& operator=(const CasList&) = delete;

    Snapshot snapshot() const { return list_.load(); }
    size_t size() const { return snapshot()->size(); }
    bool empty() const { return snapshot()->empty(); }

    /// Replaces the list by edit(copy of the list); edit returns false to change nothing.
    template <class Edit> bool Update(Edit edit) {
        Snapshot seen = list_.load();
        while (true) {
            auto next = std::make_shared<List>(*seen);
            if (!edit(*next))
                return false;
            Snapshot frozen = std::move(next);
            if (list_.compare_exchange(seen, std::move(frozen)))
                return true;
        }
    }
    void Add(T item) {
        Update([&](List& l) {
            l.push_back(item);
            return true;
        });
    }
    /// Takes out the last entry equal to `item`; false if there is none.
    bool Remove(const T& item) {
        return Update([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                if (*it == item) {
                    l.erase(std::next(it).base());
                    return true;
                }
            return false;
        });
    }
    void Clear() { list_.store(std::make_shared<const List>()); }
    /// Empties the list and returns what it held, in one atomic step.
    Snapshot TakeAll() { return list_.exchange(std::make_shared<const List>()); }

private:
    AtomicShared<const List> list_;
};
