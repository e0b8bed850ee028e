// lumo-cloud: the local cloud service as a program on 127.0.0.1.
//   lumo-cloud [--port N] [--data DIR] [--creatives DIR] [--answer OP=FILE]... [--jwt OP=FILE]...
// --creatives names the creative documents and pictures that "clientEvent"
// answers carry (default: those beside the source; "" for none).
// --answer merges the JSON object in FILE into every successful answer of OP
// (e.g. a "client_message", or the content of "getLibrary"); --jwt likewise
// into the signed payload of its answer. --game-update offers every build
// below BUILD an update (a required one with ",required") for this run only.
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
#include <vector>

#include "LocalCloud.h"

namespace {
// The handler does nothing but store to this flag, since little else is allowed inside a signal
// handler. The loop at the end of main polls it, so Stop and the file removal run on the main
// thread in ordinary context.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// An unset variable and one set to nothing both come back as "", so callers need just one empty()
// test before taking their fallback.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

const char* const USAGE =
    "usage: lumo-cloud [--port N] [--data DIR] [--creatives DIR] [--answer OP=FILE]... [--jwt OP=FILE]...\n"
    "                  [--game-update BUILD[,required]] [--help]\n"
    "  --port N          listen on 127.0.0.1:N (default 8787; 0 for any free port)\n"
    "  --data DIR        state (cloud.sqlite, public_jwt_passphrase, public/, ready);\n"
    "                    default $XDG_DATA_HOME/lumo-letters/local-cloud\n"
    "  --creatives DIR   creative documents and pictures for \"clientEvent\" answers (\"\" for none)\n"
    "  --answer OP=FILE  merge the JSON object in FILE into every successful answer of OP\n"
    "  --jwt OP=FILE     the same, into the signed payload of OP's answer\n"
    "  --game-update BUILD[,required]\n"
    "                    offer every build below BUILD an update, for this run only\n"
    "  --help            this text\n"
    "environment: LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE, LUMO_CLOUD_DEV_API_KEY,\n"
    "             LUMO_CLOUD_STAGING_API_KEY, LUMO_CLOUD_PROD_API_KEY\n";

// Only the first line of the file counts, and a missing file or an empty first line leads to a new
// passphrase replacing it. The directory must exist by now, which main sees to before calling.
std::string LoadOrMakePassphrase(const std::string& dir) {
    auto path = std::filesystem::path(dir) / "public_jwt_passphrase";
    std::ifstream in(path);
    std::string text;
    if (in && std::getline(in, text) && !text.empty()) return text;
    unsigned char bytes[64];
    RAND_bytes(bytes, sizeof bytes);
    static const char* digits = "0123456789abcdef";
    text.clear();
    // Each byte becomes two digits, high half first: 0x3f gives '3' then 'f', so 64 bytes make 128
    // characters.
    for (unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    // The text goes to a neighbouring temporary name and is then renamed, so the final path does
    // not show a partly written passphrase.
    auto tmp = path;
    tmp += ".tmp";
    // Masking 077 strips the group and other bits at creation, so a new file starts as 0600 with
    // no moment of wider access. The mask belongs to the whole process, hence the restore right
    // after the write.
    mode_t old = umask(077);
    {
        // The enclosing braces close the stream, which flushes it, before the rename moves the
        // file.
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
    options.creativesDir = LocalCloudService::DefaultCreativesDir();
    std::string dataDir;
    // Held back until the server has started, then applied in command-line order.
    std::vector<std::pair<std::string, LocalCloudService::Json>> answers, jwts;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Options that take a value also require a following argument; a trailing "--port" matches
        // no such branch and ends in the usage text with exit code 2.
        if (a == "--port" && i + 1 < argc) {
            options.port = std::atoi(argv[++i]);
        } else if (a == "--data" && i + 1 < argc) {
            dataDir = argv[++i];
        } else if (a == "--creatives" && i + 1 < argc) {
            options.creativesDir = argv[++i];  // "" answers no creatives
        } else if ((a == "--answer" || a == "--jwt") && i + 1 < argc) {
            std::string spec = argv[++i];
            auto eq = spec.find('=');
            // Stays null when there is no '=', and is null again when the file is missing or does
            // not parse, so the single is_object test below covers every bad case. The split is at
            // the first '=', so the file path may itself contain one.
            LocalCloudService::Json fields;
            if (eq != std::string::npos) {
                std::ifstream in(spec.substr(eq + 1));
                try {
                    fields = LocalCloudService::Json::parse(in);
                } catch (const std::exception&) {
                    fields = nullptr;
                }
            }
            if (!fields.is_object()) {
                std::fprintf(stderr, "lumo-cloud: %s needs OP=FILE with a JSON object [%s]\n", a.c_str(), spec.c_str());
                return 2;
            }
            (a == "--answer" ? answers : jwts).emplace_back(spec.substr(0, eq), std::move(fields));
        } else if (a == "--game-update" && i + 1 < argc) {
            std::string spec = argv[++i];
            // For "120,required" the comma is at 3: the first three characters give build 120 and
            // the rest makes it required. Without a comma, substr takes the whole text. Text that
            // is not a number becomes 0 and is refused below.
            const auto comma = spec.find(',');
            LocalCloudService::GameUpdateOffer offer;
            offer.latestBuild = std::atoi(spec.substr(0, comma).c_str());
            if (comma != std::string::npos && spec.substr(comma + 1) == "required") offer.isRequired = "1";
            offer.coverPhotoUrl = "{files}update_cover.png";
            if (offer.latestBuild <= 0) {
                std::fprintf(stderr, "lumo-cloud: --game-update needs a build number above 0 [%s]\n", spec.c_str());
                return 2;
            }
            options.gameUpdate = offer;
        } else if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else {
            std::fputs(USAGE, stderr);
            return 2;
        }
    }
    // An explicit --data "" lands here too and gets the default directory.
    if (dataDir.empty()) {
        std::string base = Env("XDG_DATA_HOME");
        if (base.empty()) base = Env("HOME") + "/.local/share";
        dataDir = base + "/lumo-letters/local-cloud";
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // A run that was killed may have left its port here; removing it before Start keeps anyone
    // waiting on the file from reading a stale one.
    std::filesystem::remove(std::filesystem::path(dataDir) / "ready", ec);
    options.dataDir = dataDir;
    options.publicPassphrase = Env("LUMO_CLOUD_PUBLIC_JWT_PASSPHRASE");
    // With the environment variable set, the passphrase file is neither read nor created.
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
    for (auto& [op, fields] : answers) cloud.SetAnswerFields(op, fields);
    for (auto& [op, fields] : jwts) cloud.SetJwtFields(op, fields);
    // From here on these signals end the loop below instead of the process, so the shutdown steps
    // get to run.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    {
        // The port is asked of the server because port 0 lets it pick one. The unnamed stream
        // closes at the end of the statement, so the file is written out before the listening
        // message appears.
        std::ofstream(std::filesystem::path(dataDir) / "ready") << cloud.Port() << "\n";
    }
    std::fprintf(stderr, "lumo-cloud: listening on %s (data %s)\n", cloud.BaseUrl().c_str(), dataDir.c_str());
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Reached within about 100 ms of a signal, the length of one sleep in the loop.
    cloud.Stop();
    std::filesystem::remove(std::filesystem::path(dataDir) / "ready", ec);
    std::fprintf(stderr, "lumo-cloud: stopped\n");
    return 0;
}
