#pragma once
// The comment editor as the shell knows it: the comment (.kcm) and DOS
// comment (.cmt) templates, and the window's commands by id.

namespace korveld::tables::qt {

void RegisterCommentTemplates();
void RegisterCommentCommands();

} // namespace korveld::tables::qt
