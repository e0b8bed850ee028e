#pragma once
// The one implementation of an interface that a higher layer installs at
// start, for a need of this layer that only the higher one can answer. Null
// until then and after a test reset: the caller answers the interface's
// default. The installed object outlives the run (a static of its installer).
namespace LumoCore {

template <class Interface>
class Installed {
public:
    static void Install(Interface* implementation) { _current = implementation; }
    static Interface* Current() { return _current; }
    static void Uninstall() { _current = nullptr; }

private:
    static inline Interface* _current = nullptr;
};

}  // namespace LumoCore
