/*
 * Answers the signature check from what the open device's profile scripts for the package, with no
 * cryptography involved; a closed device, an unknown package and a scripted failure each surface
 * as a JavaException.
 */
#include "android/SignatureUtils.h"

#include "android/Device.h"
#include "android/JavaException.h"

namespace Android::lumoapi {

bool SignatureUtils::validateSignature(const std::string& packageId, bool amazonStore) {
    (void)amazonStore;  // one signature serves every store on this device
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    const InstalledPackage* p = Device::Profile().FindPackage(packageId);
    if (!p) throw JavaException("android.content.pm.PackageManager$NameNotFoundException: " + packageId);
    // Tested before the valid flag, so a package scripted with both throws.
    if (p->signatureThrows) throw JavaException("java.lang.SecurityException: signature of " + packageId + " unreadable");
    return p->signatureValid;
}

}  // namespace Android::lumoapi
