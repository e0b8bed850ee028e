#pragma once
// The maker's keychain (doz.oredozeru.lumoapi.KeychainApi): string values by
// key, one store per app of the maker on the device, kept in
// data/<package>/keychain/keychain.json (folder 0700, file 0600), replaced
// whole through a temporary file under a lock, so that another app's process
// writing at the same time loses nothing and a crash leaves the old or the
// new store. Reads take no lock and write nothing, so a keychain on a
// read-only folder still reads. Writes and deletes go to this app's store and to the stores of
// the apps listed with them. Imports answer the object "AndroidKeycainManager"
// with OnGetAllData or CanGetDataFromExternalApp a frame or more later.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Android::lumoapi {

class KeychainApi {
public:
    static constexpr const char* FOLDER = "keychain";
    static constexpr const char* FILE = "keychain.json";
    static constexpr const char* RECEIVER_OBJECT = "AndroidKeycainManager";
    static constexpr size_t MAX_STORE_BYTES = 4 * 1024 * 1024;

    // This app's keychain. Throws JavaException without a device.
    static std::shared_ptr<KeychainApi> getInstance();

    std::optional<std::string> getValue(const std::string& key) const;
    bool setValue(const std::string& key, const std::string& value, const std::vector<std::string>& packageIds) const;
    // `delete` of the Java class.
    bool deleteKey(const std::string& key, const std::vector<std::string>& packageIds) const;
    std::optional<std::string> getValueFromExternalApp(const std::string& key, const std::string& packageId) const;
    void tryToGetDataFromExternalApp(const std::string& packageId) const;
    bool canGetFirstValue() const;
    void clearAll() const;

    // The store of any package on the device.
    static std::string StorePath(const std::string& packageId);
    using Values = std::map<std::string, std::string>;
    // Reads a store without writing anything: empty map when there is none;
    // nullopt when it cannot be read. A version already read is not read again.
    static std::optional<Values> ReadStore(const std::string& packageId);
    // The next reads go to the files again (the app was away: other apps may
    // have written meanwhile).
    static void ForgetReads();
    // Applies `change` under the store's lock; false (store untouched) when the
    // store cannot be read or written.
    static bool UpdateStore(const std::string& packageId, const std::function<void(Values&)>& change);

    explicit KeychainApi(std::string packageId) : _packageId(std::move(packageId)) {}

private:
    std::string _packageId;
};

}  // namespace Android::lumoapi
