#pragma once
// Every message box goes through one prompt interface: the GUI shows it, tests
// script the answers and record what was shown. A prompt is synchronous.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace korveld::platform {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Error, Question };

// Button results keep the numbers the dialogs' callers compare against.
enum PromptResult : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

struct PromptRequest {
    std::string text; // UTF-8
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    std::uint32_t stringId = 0; // the string-table id the text came from, 0 when composed
    int defaultResult = 0;      // the button Enter presses (a PromptResult); 0: the first
    std::uint32_t captionId = 0; // the string-table caption; 0: the program's title
};

// The button Enter presses on a request: its default when that is one of its
// buttons, else the first button of the set.
[[nodiscard]] int DefaultButton(const PromptRequest& request);

class IPrompt {
public:
    virtual ~IPrompt() = default;
    virtual int Show(const PromptRequest& request) = 0;
};

// Shows a string-table text with the given buttons.
int ShowMessage(std::uint32_t stringId, PromptButtons buttons = PromptButtons::Ok,
                PromptIcon icon = PromptIcon::None, int defaultResult = 0);
// Shows a string-table text under a caption of its own.
int ShowCaptionedMessage(std::uint32_t captionId, std::uint32_t stringId, PromptButtons buttons = PromptButtons::Ok,
                         PromptIcon icon = PromptIcon::None, int defaultResult = 0);
// Shows a composed text.
int ShowText(const std::string& text, PromptButtons buttons = PromptButtons::Ok,
             PromptIcon icon = PromptIcon::None, std::uint32_t stringId = 0, int defaultResult = 0);

// Records every prompt and answers from a script; with the script empty it
// answers the first button of the set (OK, Yes, Retry, Abort).
class ScriptedPrompt final : public IPrompt {
public:
    int Show(const PromptRequest& request) override;
    void Answer(int result) { answers_.push_back(result); }
    // The next prompt is answered as Enter answers it (DefaultButton).
    void PressEnter() { answers_.push_back(kEnter); }
    [[nodiscard]] const std::vector<PromptRequest>& Shown() const { return shown_; }
    [[nodiscard]] std::vector<std::uint32_t> ShownIds() const;
    void Clear() { shown_.clear(); answers_.clear(); }

private:
    static constexpr int kEnter = -1;
    std::vector<PromptRequest> shown_;
    std::deque<int> answers_;
};

IPrompt& Prompt();
// Installs a prompt and returns the previous one.
std::unique_ptr<IPrompt> SetPrompt(std::unique_ptr<IPrompt> prompt);

// Installs a ScriptedPrompt for the lifetime of the guard (tests).
class ScopedScriptedPrompt {
public:
    ScopedScriptedPrompt();
    ~ScopedScriptedPrompt();
    ScopedScriptedPrompt(const ScopedScriptedPrompt&) = delete;
    ScopedScriptedPrompt& operator=(const ScopedScriptedPrompt&) = delete;
    ScriptedPrompt& operator*() { return *prompt_; }
    ScriptedPrompt* operator->() { return prompt_; }

private:
    ScriptedPrompt* prompt_;
    std::unique_ptr<IPrompt> previous_;
};

} // namespace korveld::platform
