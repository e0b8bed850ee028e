// lumo-cloud: the local cloud service as a program on 127.0.0.1.
//   lumo-cloud [--port N] [--data DIR]
// The public passphrase comes from LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE, else from
// DIR/public_jwt_passphrase (made on first start, readable by the owner only).
// API keys per path prefix from LUMO_CLOUD_DEV_API_KEY, _STAGING_, _PROD_.
// When listening, DIR/ready holds the port.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <openssl/rand.h>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "LocalCloud.h"

namespace {
LocalCloudService::LocalCloud* g_cloud = nullptr;
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string LoadOrMakePassphrase(const std::string& dir) {
    auto path = std::filesystem::path(dir) / "public_jwt_passphrase";
    std::ifstream in(path);
    std::string text;
    if (in && std::getline(in, text) && !text.empty()) return text;
    unsigned char bytes[64];
    RAND_bytes(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    text.clear();
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    auto tmp = path;
    tmp += ".tmp";
    mode_t old = umask(077);
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << text << "\n";
    }
    umask(old);
    std::filesystem::rename(tmp, path);
    return text;
}
}  // namespace

int main(int argc, char** argv) {
    LocalCloudService::Options options;
    options.port = 8787;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (a == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: lumo-cloud [--port N] [--data DIR]\n");
            return 2;
        }
    }
    if (dataDir.empty()) {
        std::string base = Env("XDG_DATA_HOME");
        if (base.empty()) base = Env("HOME") + "/.local/share";
        dataDir = base + "/lumo-letters/local-cloud";
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::filesystem::remove(std::filesystem::path(dataDir) / "ready", ec);
    options.dataDir = dataDir;
    options.publicPassphrase = Env("LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE");
    if (options.publicPassphrase.empty()) options.publicPassphrase = LoadOrMakePassphrase(dataDir);
    options.apiKeys["dev"] = Env("LUMO_CLOUD_DEV_API_KEY");
    options.apiKeys["staging"] = Env("LUMO_CLOUD_STAGING_API_KEY");
    options.apiKeys["prod"] = Env("LUMO_CLOUD_PROD_API_KEY");

    LocalCloudService::LocalCloud cloud;
    std::string error;
    if (!cloud.Start(options, &error)) {
        std::fprintf(stderr, "lumo-cloud: %s\n", error.c_str());
        return 1;
    }
    g_cloud = &cloud;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    {
        std::ofstream(std::filesystem::path(dataDir) / "ready") << cloud.Port() << "\n";
    }
    std::fprintf(stderr, "lumo-cloud: listening on %s (data %s)\n", cloud.BaseUrl().c_str(), dataDir.c_str());
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cloud.Stop();
    std::filesystem::remove(std::filesystem::path(dataDir) / "ready", ec);
    std::fprintf(stderr, "lumo-cloud: stopped\n");
    return 0;
}
