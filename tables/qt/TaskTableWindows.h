#pragma once
// The task table windows as the shell knows them: the document templates
// (.ktk, and the DOS form .tsk read the same way) and the window's commands.

namespace korveld::tables::qt {

void RegisterTaskTableTemplates();
// File > Save, Save as, the Edit and View commands, printing, Set page and
// View > Tool bar > Task table editor, by command id, while a task table
// window is active.
void RegisterTaskTableCommands();

} // namespace korveld::tables::qt
