#pragma once
// Multicast events and hooks. Handlers added or removed while the event is
// being raised take effect from the next raise: a handler removed mid-raise
// still runs in that raise, one added mid-raise does not.
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace Engine {

using EventToken = uint64_t;

namespace Detail {
// Shared storage of Event and Func. A deque keeps handlers in place while one
// of them runs and adds another.
template <class Fn>
class HandlerList {
public:
    EventToken Add(Fn fn) {
        if (!fn) return 0;
        EventToken t = ++_nextToken;
        _entries.push_back({t, std::move(fn), false});
        return t;
    }
    bool Remove(EventToken token) {
        for (auto& e : _entries) {
            if (e.token == token && !e.removed) {
                e.removed = true;
                ++_removedCount;
                Compact();
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (auto& e : _entries)
            if (!e.removed) { e.removed = true; ++_removedCount; }
        Compact();
    }
    size_t Count() const { return _entries.size() - _removedCount; }
    bool Empty() const { return Count() == 0; }

    // Calls f(fn) for each handler present when the raise began.
    template <class Call>
    void ForEach(Call&& call) {
        ++_depth;
        struct Guard {
            HandlerList* list;
            ~Guard() {
                if (--list->_depth == 0) list->Compact();
            }
        } guard{this};
        const size_t n = _entries.size();
        for (size_t i = 0; i < n; ++i) {
            // Entries removed during a raise still run in it; compaction waits for the end.
            call(_entries[i].fn);
        }
    }

private:
    struct Entry {
        EventToken token;
        Fn fn;
        bool removed;
    };
    void Compact() {
        if (_depth > 0 || _removedCount == 0) return;
        std::deque<Entry> kept;
        for (auto& e : _entries)
            if (!e.removed) kept.push_back(std::move(e));
        _entries.swap(kept);
        _removedCount = 0;
    }
    std::deque<Entry> _entries;
    size_t _removedCount = 0;
    int _depth = 0;
    EventToken _nextToken = 0;
};
}  // namespace Detail

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) { return _list.Add(std::move(handler)); }
    bool Remove(EventToken token) { return _list.Remove(token); }
    void Clear() { _list.Clear(); }
    size_t Count() const { return _list.Count(); }
    bool Empty() const { return _list.Empty(); }

    void Raise(Args... args) {
        _list.ForEach([&](Handler& h) { h(args...); });
    }
    void operator()(Args... args) { Raise(args...); }

private:
    Detail::HandlerList<Handler> _list;
};

// A hook returning a value: runs every handler in the order added and answers
// the last result, or the fallback when it has none.
template <class R, class... Args>
class Func {
public:
    using Handler = std::function<R(Args...)>;

    EventToken Add(Handler handler) { return _list.Add(std::move(handler)); }
    bool Remove(EventToken token) { return _list.Remove(token); }
    // Replaces every handler with this one.
    EventToken Set(Handler handler) {
        _list.Clear();
        return _list.Add(std::move(handler));
    }
    void Clear() { _list.Clear(); }
    size_t Count() const { return _list.Count(); }
    bool Empty() const { return _list.Empty(); }

    R Invoke(Args... args) { return InvokeOr(R{}, args...); }
    R InvokeOr(R fallback, Args... args) {
        R result = std::move(fallback);
        _list.ForEach([&](Handler& h) { result = h(args...); });
        return result;
    }
    R operator()(Args... args) { return Invoke(args...); }

private:
    Detail::HandlerList<Handler> _list;
};

}  // namespace Engine
