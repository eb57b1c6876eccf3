#pragma once
// The questions a table document asks before its changes would be lost.

#include <cstdint>

namespace korveld::app {
class CDocument;
}

namespace korveld::tables::qt {

// "<path><text id>" with Yes, No and Cancel; the document's title stands in
// for a path it does not have yet. `defaultResult` is the button Enter
// presses (0: Yes). The answer is kIdYes, kIdNo or kIdCancel.
int AskSaveChanges(const app::CDocument& doc, std::uint32_t textId, int defaultResult = 0);

// The question for a file in the old form, which is only ever saved as a new
// file: the text `id` with its "%1" the document's path; Yes, No and Cancel.
int AskSaveOldFormat(const app::CDocument& doc, std::uint32_t textId, int defaultResult = 0);

} // namespace korveld::tables::qt
