#pragma once
// The store's own product page inside the app, by the store's numeric app id:
// only iOS has one.
#include <cstdint>

class NativeAppstore {
public:
    // True when a page was shown.
    static bool OpenAppInStore(int64_t appID);
};
