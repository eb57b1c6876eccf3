#pragma once
// The questions a table document asks before its changes would be lost.

#include <cstdint>

namespace korveld::app {
class CDocument;
}

namespace korveld::tables::qt {

// What the answers to a document's save questions let happen next. A close
// goes on at every answer but Stop; a command that needs the document's file
// (Transfer, Export to memory card) goes on at Saved, with the file just
// written, and at AsItIs, with the file as it was on disk. Nothing but a save
// clears the document's mark: edits that are on no disk stay marked, so that
// a later close still asks about them.
enum class SaveAnswer {
    Saved,    // the file holds the document (or it was not modified)
    AsItIs,   // not saved: the file may go as it is
    NotSaved, // not saved: the window may close, a command that needs the saved file stops
    Stop,     // the window stays, a command stops
};

// "<path><text id>" with Yes, No and Cancel; the document's title stands in
// for a path it does not have yet. `defaultResult` is the button Enter
// presses (0: Yes). The answer is kIdYes, kIdNo or kIdCancel.
int AskSaveChanges(const app::CDocument& doc, std::uint32_t textId, int defaultResult = 0);

// The question for a file in the old form, which is only ever saved as a new
// file: the text `id` with its "%1" the document's path; Yes, No and Cancel.
int AskSaveOldFormat(const app::CDocument& doc, std::uint32_t textId, int defaultResult = 0);

} // namespace korveld::tables::qt
