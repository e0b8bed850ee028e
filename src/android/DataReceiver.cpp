/*
 * Answers one app's request for another app's keychain, in the way the holder's entry in the
 * device profile scripts it. The holder must be installed and declare the receiver before its mode
 * is looked at. A mode that matches none of the fixed answers, such as the default "", leads to
 * the real copy.
 */
#include "android/DataReceiver.h"

#include "android/Device.h"
#include "android/JavaException.h"
#include "android/KeychainApi.h"

namespace Android::lumoapi {

DataReceiver::Answer DataReceiver::onReceiveKeychainRequest(const std::string& holder, const std::string& requester) {
    const InstalledPackage* p = Device::Profile().FindPackage(holder);
    if (!p) throw JavaException("android.content.pm.PackageManager$NameNotFoundException: " + holder);
    bool declared = false;
    for (const std::string& r : p->receivers) declared |= r == CLASS_NAME;
    if (!declared) throw JavaException("android.content.ActivityNotFoundException: no receiver in " + holder);
    const std::string& mode = p->keychainImport;
    if (mode == "throw") throw JavaException("java.lang.SecurityException: " + holder + " refused the keychain request");
    if (mode == "silent") return Answer::None;
    if (mode == "lend") return Answer::Lend;
    if (mode == "true") return Answer::Imported;
    if (mode == "false") return Answer::NothingToGive;
    auto theirs = KeychainApi::ReadStore(holder);
    if (!theirs || theirs->empty()) return Answer::NothingToGive;
    const bool copied = KeychainApi::UpdateStore(requester, [&](KeychainApi::Values& mine) {
        // The holder's value replaces the requester's under the same key; the requester's other
        // keys are not touched.
        for (auto& [k, v] : *theirs) mine[k] = v;
    });
    return copied ? Answer::Imported : Answer::NothingToGive;
}

}  // namespace Android::lumoapi
