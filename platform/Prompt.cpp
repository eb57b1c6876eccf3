/*
 * Sends each message box through one replaceable prompt object and returns the button taken. The
 * Show functions fill a PromptRequest and pass it to the prompt in PromptSlot, a console fallback
 * until SetPrompt installs another. ScopedScriptedPrompt swaps in a recording prompt and later
 * puts the previous one back, so nested guards must end in reverse order.
 */
#include "platform/Prompt.h"

#include "res/StringTable.h"

#include <cstdio>

namespace korveld::platform {

namespace {

int FirstButton(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel: return kIdOk;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return kIdYes;
    case PromptButtons::RetryCancel: return kIdRetry;
    case PromptButtons::AbortRetryIgnore: return kIdAbort;
    }
    return kIdOk;
}

bool HasButton(PromptButtons buttons, int result)
{
    switch (buttons) {
    case PromptButtons::Ok: return result == kIdOk;
    case PromptButtons::OkCancel: return result == kIdOk || result == kIdCancel;
    case PromptButtons::YesNo: return result == kIdYes || result == kIdNo;
    case PromptButtons::YesNoCancel: return result == kIdYes || result == kIdNo || result == kIdCancel;
    case PromptButtons::RetryCancel: return result == kIdRetry || result == kIdCancel;
    case PromptButtons::AbortRetryIgnore: return result == kIdAbort || result == kIdRetry || result == kIdIgnore;
    }
    return false;
}

// Until the GUI installs its own, prompts go to standard error and take the
// first button, so that headless tools never block.
class ConsolePrompt final : public IPrompt {
public:
    // Ignores defaultResult: a YesNo request whose default is kIdNo is still answered kIdYes.
    int Show(const PromptRequest& request) override
    {
        std::fprintf(stderr, "KORVELD: %s\n", request.text.c_str());
        return FirstButton(request.buttons);
    }
};

std::unique_ptr<IPrompt>& PromptSlot()
{
    static std::unique_ptr<IPrompt> prompt = std::make_unique<ConsolePrompt>();
    return prompt;
}

} // namespace

int DefaultButton(const PromptRequest& request)
{
    // For YesNo, a default of kIdNo is kept, while kIdCancel or 0 is no button of the set and
    // gives kIdYes.
    return HasButton(request.buttons, request.defaultResult) ? request.defaultResult : FirstButton(request.buttons);
}

int ScriptedPrompt::Show(const PromptRequest& request)
{
    // Recorded before the answer is chosen, so prompts that find the script empty are in the
    // record too.
    shown_.push_back(request);
    if (answers_.empty())
        return FirstButton(request.buttons);
    int a = answers_.front();
    answers_.pop_front();
    // A scripted answer is returned as given, without a check against the request's buttons;
    // kEnter is negative, so it matches no PromptResult.
    return a == kEnter ? DefaultButton(request) : a;
}

std::vector<std::uint32_t> ScriptedPrompt::ShownIds() const
{
    std::vector<std::uint32_t> ids;
    ids.reserve(shown_.size());
    for (const auto& r : shown_)
        ids.push_back(r.stringId);
    return ids;
}

IPrompt& Prompt() { return *PromptSlot(); }

std::unique_ptr<IPrompt> SetPrompt(std::unique_ptr<IPrompt> prompt)
{
    // Prompt() dereferences the slot unchecked, so null is turned into the console prompt and the
    // slot stays filled.
    if (!prompt)
        prompt = std::make_unique<ConsolePrompt>();
    auto old = std::move(PromptSlot());
    PromptSlot() = std::move(prompt);
    return old;
}

int ShowMessage(std::uint32_t stringId, PromptButtons buttons, PromptIcon icon, int defaultResult)
{
    return ShowText(std::string(res::LoadString(stringId)), buttons, icon, stringId, defaultResult);
}

int ShowCaptionedMessage(std::uint32_t captionId, std::uint32_t stringId, PromptButtons buttons, PromptIcon icon,
                         int defaultResult)
{
    // Built here and not through ShowText, which has no parameter for a caption.
    PromptRequest r;
    r.text = std::string(res::LoadString(stringId));
    r.buttons = buttons;
    r.icon = icon;
    r.stringId = stringId;
    r.defaultResult = defaultResult;
    r.captionId = captionId;
    return Prompt().Show(r);
}

int ShowText(const std::string& text, PromptButtons buttons, PromptIcon icon, std::uint32_t stringId,
             int defaultResult)
{
    PromptRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.stringId = stringId;
    r.defaultResult = defaultResult;
    return Prompt().Show(r);
}

ScopedScriptedPrompt::ScopedScriptedPrompt()
{
    auto p = std::make_unique<ScriptedPrompt>();
    // Taken before the move, as the slot owns the object afterwards; the pointer is good only
    // while that object lives.
    prompt_ = p.get();
    previous_ = SetPrompt(std::move(p));
}

// The prompt that SetPrompt returns is dropped here. That is normally the scripted one, so
// references from Shown() must not outlive the guard.
ScopedScriptedPrompt::~ScopedScriptedPrompt() { SetPrompt(std::move(previous_)); }

} // namespace korveld::platform
