#pragma once
// What saving and building ask of the windowing layer and the main frame.
// Every member may be left empty (a bare document, a test).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace korveld::editor {

struct SaveFileRequest {
    std::string fileName;      // the name the dialog starts with
    std::string filter;        // "text|pattern|...||"
    std::string defaultExt;    // "*.*"
    // The Save As dialog puts this (without extension) into its file-name box
    // when the user picks another file type; empty: the box is left alone.
    std::string fileTitle;
};

struct OpenFileRequest {
    std::string title;         // the dialog's caption; empty: the usual one
    std::string fileName;      // the name the dialog starts with
    std::string filter;        // "text|pattern|...||"
    std::string defaultExt;    // "*.*"
};

struct LadderSaveHost {
    // The save dialog: the chosen path, or none when cancelled.
    std::function<std::optional<std::string>(const SaveFileRequest&)> chooseSaveFile;
    // The open dialog (the file must exist): the chosen path, or none when cancelled.
    std::function<std::optional<std::string>(const OpenFileRequest&)> chooseOpenFile;
    // Status pane text given as a string.
    std::function<void(int pane, const std::string& text)> setStatusString;
    // The main frame drops its kept program image.
    std::function<void()> freeProgramImage;
    // Brings the frame of the first view to the top.
    std::function<void()> activateFrame;
    // Adds a path to the recent-file list.
    std::function<void(const std::string& path)> addToRecentFiles;
    // True when the path may not be written (the user has been told why).
    std::function<bool(const std::string& path)> refuseSave;
    // The document's path and title have changed (a save bound it to another
    // file, an online window got its own names back), however the save came.
    std::function<void()> namesChanged;
};

} // namespace korveld::editor
