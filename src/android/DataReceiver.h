#pragma once
// The maker's data receiver (doz.oredozeru.lumoapi.DataReceiver): every app of
// the maker declares it; it answers another app's request for its keychain.
#include <string>

namespace Android::lumoapi {

class DataReceiver {
public:
    static constexpr const char* CLASS_NAME = "doz.oredozeru.lumoapi.DataReceiver";

    enum class Answer { Imported, NothingToGive, Lend, None };
    // `holder` is asked by `requester` for its keychain. As the device scripts
    // the holder: a real copy into the requester's keychain, a fixed answer,
    // a loan, or no answer. Throws JavaException when the request fails.
    static Answer onReceiveKeychainRequest(const std::string& holder, const std::string& requester);
};

}  // namespace Android::lumoapi
