#include "editor/CLadderOutputCommands.h"

#include "editor/FormatString1.h"
#include "editor/IntelHexImage.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/OutputStrings.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"

#include <optional>

namespace korveld::editor {

bool CLadderOutputCommands::IsConvertToIntelhexaEnabled(const CDocLadder& doc)
{
    return !doc.IsOnline() && doc.GetFileKind() != kFileKld;
}

int CLadderOutputCommands::OnFileConvertToIntelhexa()
{
    if (!IsConvertToIntelhexaEnabled(doc_))
        return 0;
    // The image is made from the file on disk: an untouched new program must
    // be saved first too.
    bool markedHere = false;
    if (doc_.IsNew() && !doc_.IsModified()) {
        doc_.SetModifiedFlag(true);
        markedHere = true;
    }
    if (doc_.IsModified()) {
        if (doc_.RunSaveQuestions() != 1) {
            if (markedHere)
                doc_.SetModifiedFlag(false);
            return 0;
        }
        // Kept as an editor program instead (its build failed): its file is
        // no program image.
        if (!IsConvertToIntelhexaEnabled(doc_))
            return 0;
    }
    // A file that cannot be opened for reading ends the command at once,
    // before the ROM size and the file name are asked for.
    const std::optional<std::uint64_t> size = platform::RegularFileSize(doc_.GetPathName());
    if (!size)
        return 0;
    const std::uint64_t length = *size;
    if (length < kProgramImageHeaderSize) {
        platform::ShowMessage(str::kNotProgramImage, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return 0;
    }
    const std::uint64_t code = length - kProgramImageHeaderSize;
    if (code > kIntelHexMaxCode) {
        platform::ShowText(FormatString1(str::kProgramSizeOver, std::to_string(kIntelHexMaxCode)),
                           platform::PromptButtons::Ok, platform::PromptIcon::Warning, str::kProgramSizeOver);
        return 0;
    }
    if (code > kIntelHexWarnCode)
        platform::ShowMessage(str::kProgramOver32k, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return doc_.OutputIntelHex();
}

int CLadderOutputCommands::OnFileOutputInText()
{
    if (!askOutputText)
        return 0;
    const std::optional<OutputTextChoice> chosen = askOutputText(choice_, EditorGlobals().TaskSelected());
    if (!chosen)
        return 0;
    choice_ = *chosen;
    return doc_.OutputText(choice_.crossReference == 0, choice_.format == 1);
}

} // namespace korveld::editor
