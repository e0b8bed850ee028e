#pragma once
// The one implementation of an interface that a higher layer installs at
// start, for a need of this layer that only the higher one can answer. The
// interface's own virtual functions give the answers while nothing is
// installed (and after a test reset). The installed object outlives the run.
namespace LumoCore {

template <class Interface>
class Installed {
public:
    // Null puts the defaults back.
    static void Install(Interface* implementation) { _current = implementation; }
    static void Uninstall() { _current = nullptr; }
    static Interface& Get() { return _current ? *_current : Defaults(); }

private:
    static Interface& Defaults() {
        static Interface defaults;
        return defaults;
    }
    static inline Interface* _current = nullptr;
};

}  // namespace LumoCore
