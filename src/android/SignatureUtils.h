#pragma once
// The maker's signature check of another installed package
// (doz.oredozeru.lumoapi.SignatureUtils).
#include <string>

namespace Android::lumoapi {

class SignatureUtils {
public:
    // True when `packageId` is installed and signed by the maker (for the
    // Amazon store when `amazonStore`). Throws JavaException where the device
    // scripts the check to fail.
    static bool validateSignature(const std::string& packageId, bool amazonStore);
};

}  // namespace Android::lumoapi
