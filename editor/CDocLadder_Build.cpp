// Building the program into the controller image, with every fault shown at
// its place (in the task part while a task is edited on its own).
#include "editor/CDocLadder.h"

#include "editor/BuildSaveStrings.h"
#include "editor/FormatString1.h"
#include "editor/LadderBuildFaults.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tables/CAddressMap.h"

#include <optional>
#include <string>
#include <vector>

namespace korveld::editor {

namespace {

constexpr int kBoxColumn = 11;
constexpr int kProgramTooLarge = 18;

void ShowBuildFailure(const LadderDocHost& host, std::uint32_t faultText)
{
    if (host.setStatusText)
        host.setStatusText(0, str::kBuildFailedStatus);
    platform::ShowText(FormatString1(str::kBuildFailedFormat, std::string(res::LoadString(faultText))),
                       platform::PromptButtons::Ok, platform::PromptIcon::Information, str::kBuildFailedFormat);
}

} // namespace

void CDocLadder::MoveFirstViewCursor(int column, int line)
{
    if (!views_.empty()) {
        views_.front()->SetCursor(column, line);
        views_.front()->EnsureCursorVisible();
    }
    UpdateAllViews();
}

bool CDocLadder::LocateTask()
{
    if (!task_.Locate(*program_, EditorGlobals().taskNumber))
        return false;
    AttachProgram(program_);
    return true;
}

int CDocLadder::Build()
{
    const bool withTask = EditorGlobals().TaskSelected() && task_.Active();
    if (withTask) {
        const std::int32_t ownEnd = task_.FindEndMarkerInPart(*program_);
        if (ownEnd >= 0) {
            MoveFirstViewCursor(kBoxColumn, ownEnd);
            ShowBuildFailure(host, str::kTaskCannotBeDefined);
            buildOk_ = 0;
            return 0;
        }
        // A part that would take the whole program past the lines the
        // editor holds is not merged: the whole program stays as it was.
        if (!task_.Merge(*program_)) {
            ShowBuildFailure(host, FindBuildFault(kProgramTooLarge)->textId);
            buildOk_ = 0;
            return 0;
        }
        AttachProgram(task_.Whole());
    }

    if (addressMode_ == 1) {
        if (addressMapSet_ == 0)
            OnSpecifyAddressMap();
        // A map that cannot be read is as good as none: building without it
        // would give a program with the wrong addresses.
        std::optional<std::vector<std::string>> map;
        if (addressMapSet_ != 0)
            map = tables::CAddressMap::ReadFile(addressMapPath_);
        if (map)
            image_.SetPairs(*map);
        else
            image_.RemoveAllPairs();
        if (!map) {
            if (withTask)
                ReattachCurrentUndoRecord();
            if (host.setStatusText)
                host.setStatusText(0, str::kBuildStoppedStatus);
            platform::ShowMessage(str::kBuildNoAddressMap, platform::PromptButtons::Ok,
                                  platform::PromptIcon::Information);
            buildOk_ = 0;
            return 0;
        }
    }

    // The program's title field is code-page text, as the controller shows
    // it; the file's title is the platform's UTF-8.
    image_.SetHeaderText2(platform::FromUtf8Replacing(fileTitle_));
    ladder::CheckPosition reported;
    const int status = image_.Build(addressMode_ == 1, reported);

    if (status == 0) {
        const std::uint32_t size = image_.GetProgramSize();
        if (withTask)
            ReattachCurrentUndoRecord();
        const std::string text = FormatString1(str::kProgramSizeFormat, std::to_string(size));
        if (saveHost.setStatusString)
            saveHost.setStatusString(0, text);
        if (DocSettings().dispSeqSize != 0)
            platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::Information,
                               str::kProgramSizeFormat);
        buildOk_ = 1;
        return 1;
    }

    const BuildFault* fault = FindBuildFault(status);
    std::uint32_t text = fault ? fault->textId : 0;
    ladder::LadderPosition pos{reported.column, reported.line};
    bool show = reported.Found();
    if (withTask) {
        ladder::CLadderProgram& part = undo_.CurrentProgram();
        // The whole program is needed to read the reported box; the part is
        // made current before its position is used.
        ReattachCurrentUndoRecord();
        const FaultPlace place = fault ? fault->place : FaultPlace::None;
        switch (place) {
        case FaultPlace::Reported: {
            std::int32_t line = 0;
            show = show && task_.MapLine(pos.line, line);
            pos.line = line;
            break;
        }
        case FaultPlace::Definition:
            show = show && task_.LocateRepeatedDefinition(part, fault->instruction, pos);
            break;
        case FaultPlace::Coil:
            show = show && task_.LocateRepeatedCoil(part, pos);
            break;
        case FaultPlace::TaskEnd: {
            bool taskFault = false;
            show = show && task_.LocateTaskEndError(part, pos, taskFault);
            if (taskFault)
                text = str::kTaskCannotBeDefined;
            break;
        }
        case FaultPlace::None:
            show = false;
            break;
        }
    } else if (fault && fault->place == FaultPlace::None) {
        show = false;
    }
    if (show)
        MoveFirstViewCursor(pos.column, pos.line);
    ShowBuildFailure(host, text);
    buildOk_ = 0;
    return 0;
}

} // namespace korveld::editor
