/*
 * Builds the text of the two save questions around the document's path and shows them as Yes, No
 * and Cancel prompts, returning the prompt's answer unchanged.
 */
#include "tables/qt/TableSaveQuestion.h"

#include "app/qt/CDocument.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <string>

namespace korveld::tables::qt {

int AskSaveChanges(const app::CDocument& doc, std::uint32_t textId, int defaultResult)
{
    const std::string& name = doc.Path().empty() ? doc.Title() : doc.Path();
    return platform::ShowText(name + std::string(res::LoadString(textId)), platform::PromptButtons::YesNoCancel,
                              platform::PromptIcon::None, textId, defaultResult);
}

int AskSaveOldFormat(const app::CDocument& doc, std::uint32_t textId, int defaultResult)
{
    std::string text(res::LoadString(textId));
    // The first %1 gives way to the path; a text without one is shown as it is.
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, doc.Path());
    return platform::ShowText(text, platform::PromptButtons::YesNoCancel, platform::PromptIcon::None, textId,
                              defaultResult);
}

} // namespace korveld::tables::qt
