#pragma once
// The maker's file provider (doz.oredozeru.lumoapi.PublicFileProvider): every
// app of the maker serves the files of its own "SharedFiles" folder at the
// authority "<package>.publicfileprovider", to callers that pass the maker's
// signature check. An address names exactly one file of that folder.
#include <string>
#include <vector>

#include "android/ContentResolver.h"

namespace Android::lumoapi {

class PublicFileProvider {
public:
    static constexpr const char* AUTHORITY_SUFFIX = ".publicfileprovider";
    static constexpr const char* SHARED_FOLDER = "SharedFiles";

    // The content address of `file` at `authority`. `file` must lie directly in
    // this app's own SharedFiles folder (IllegalArgumentException otherwise).
    static std::string getUriForFile(const std::string& authority, const std::string& file);

    // The file an address names, for `callerPackage`. Refuses (JavaException)
    // unknown authorities, packages without the provider, callers without the
    // maker's signature, and any name that is not one plain file of the
    // holder's SharedFiles folder after percent-decoding or that leads out of
    // it through a link.
    static std::string ResolveFile(const std::string& uri, const std::string& callerPackage);

    // Thread-safe file access on a resolved path (links are not followed).
    static int OpenFile(const std::string& path);
    static JavaBytes ReadFd(int fd, const std::string& path);
    static JavaBytes ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const JavaBytes& bytes);
    static int DeleteFile(const std::string& path);

    static std::string PercentEncode(const std::string& name);
    // False on a malformed escape.
    static bool PercentDecode(const std::string& text, std::string& out);
};

}  // namespace Android::lumoapi
