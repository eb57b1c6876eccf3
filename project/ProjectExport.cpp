/*
 * Shows an information message with an OK button and returns false, without looking at the paths
 * it receives.
 */
#include "project/ProjectExport.h"

#include "platform/Prompt.h"
#include "project/ProjectStrings.h"

namespace korveld::project {

bool ExportProjectFilesToMemoryCard(const std::vector<std::string>& paths)
{
    platform::ShowMessage(str::kExportNotAvailable, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    return false;
}

} // namespace korveld::project
