#pragma once
// The device's native alert dialog: a title, a message and up to two buttons,
// drawn by the system above the app's own canvases. While it shows, it takes
// the back key (a cancelable dialog closes on it) and every touch: a touch
// outside its card cancels a cancelable dialog.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Android {

class DialogInterface {
public:
    static constexpr int BUTTON_POSITIVE = -1;
    static constexpr int BUTTON_NEGATIVE = -2;

    class OnClickListener {
    public:
        virtual ~OnClickListener() = default;
        virtual void onClick(DialogInterface& dialog, int which) = 0;
    };

    virtual ~DialogInterface() = default;
    virtual void dismiss() = 0;
    virtual void cancel() = 0;
};

struct AlertDialogParams {
    std::string title, message, positiveText, negativeText;
    std::shared_ptr<DialogInterface::OnClickListener> positive, negative;
    bool cancelable = true;
};

class AlertDialog final : public DialogInterface, public std::enable_shared_from_this<AlertDialog> {
public:
    class Builder {
    public:
        Builder& setTitle(const std::string& title);
        Builder& setMessage(const std::string& message);
        Builder& setCancelable(bool cancelable);
        Builder& setPositiveButton(const std::string& text, std::shared_ptr<OnClickListener> listener);
        Builder& setNegativeButton(const std::string& text, std::shared_ptr<OnClickListener> listener);
        std::shared_ptr<AlertDialog> create() const;

    private:
        AlertDialogParams _params;
    };

    ~AlertDialog() override;

    // Draws it on top of everything; the system keeps it alive while it shows.
    void show();
    void dismiss() override;
    void cancel() override;
    bool isShowing() const { return _showing; }

    const std::string& title() const { return _p.title; }
    const std::string& message() const { return _p.message; }
    const std::string& positiveText() const { return _p.positiveText; }
    const std::string& negativeText() const { return _p.negativeText; }
    bool cancelable() const { return _p.cancelable; }
    // As the user's tap on a button (BUTTON_POSITIVE or BUTTON_NEGATIVE).
    void performClick(int which);

    // Dialogs showing now, the topmost last.
    static std::vector<std::shared_ptr<AlertDialog>> Showing();
    // Dismisses every dialog (a test's or the process's end).
    static void DismissAll();

private:
    explicit AlertDialog(AlertDialogParams params);
    void Build();
    void Remove();

    AlertDialogParams _p;
    bool _showing = false;
    struct View;
    std::unique_ptr<View> _view;
};

}  // namespace Android
