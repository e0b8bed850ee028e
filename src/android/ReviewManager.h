#pragma once
// The store's in-app review on the simulated device: a request step that
// answers a review token (or an error code) and a launch step that shows the
// store's review sheet over the app and ends when the user leaves it. As on a
// device, neither step tells the app whether a review was given.
// Devices are scripted per store package in device.json: reviewRequestError
// and reviewLaunchError (an error code; 0 answers normally).
#include <memory>
#include <string>
#include <vector>

namespace Android {

enum class ReviewErrorCode : int { NO_ERROR = 0, PLAY_STORE_NOT_FOUND = -1, INVALID_REQUEST = -2, INTERNAL_ERROR = -100 };
// "NO_ERROR" ... ; an unknown code answers its number.
std::string ReviewErrorCodeName(int code);

struct ReviewInfo {
    std::string token;
};

// An asynchronous answer; it completes in a later frame.
template <class T>
struct Task {
    bool complete = false;
    bool successful = false;
    int errorCode = 0;
    T result{};
    bool isComplete() const { return complete; }
    bool isSuccessful() const { return successful; }
};

class ReviewManager {
public:
    static constexpr const char* STORE_PACKAGE = "com.android.vending";
    std::shared_ptr<Task<ReviewInfo>> requestReviewFlow();
    std::shared_ptr<Task<bool>> launchReviewFlow(const ReviewInfo& info);

    // What the user did on each sheet shown (newest last).
    struct SheetOutcome {
        int stars = 0;
        bool submitted = false;
    };
    static const std::vector<SheetOutcome>& Outcomes();
    static bool IsSheetShowing();
    static void ResetForTests();

private:
    std::vector<std::string> _issued;  // tokens answered and not yet launched
};

class ReviewManagerFactory {
public:
    static std::shared_ptr<ReviewManager> create();
};

}  // namespace Android
