#pragma once
// Handlers that take the back key for themselves. Every handler runs, in the order
// of joining; the key counts as consumed when any of them answered true, so a
// handler joined later cannot undo one that already navigated.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace LumoCore {

class BackButtonActionChain {
public:
    using Handler = std::function<bool()>;
    using Token = std::uint64_t;

    Token Add(Handler handler) {
        Token token = ++_lastToken;
        _handlers.push_back({token, std::move(handler)});
        return token;
    }
    void Remove(Token token) {
        for (auto it = _handlers.begin(); it != _handlers.end(); ++it) {
            if (it->token == token) {
                _handlers.erase(it);
                return;
            }
        }
    }
    bool Empty() const { return _handlers.empty(); }
    size_t Count() const { return _handlers.size(); }
    void Clear() { _handlers.clear(); }

    // Runs over a copy: handlers that join or leave while it runs take effect next time.
    bool Run() const {
        auto handlers = _handlers;
        bool consumed = false;
        for (auto& entry : handlers) {
            if (entry.handler && entry.handler()) consumed = true;
        }
        return consumed;
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };
    std::vector<Entry> _handlers;
    Token _lastToken = 0;
};

}  // namespace LumoCore
