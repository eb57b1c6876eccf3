#pragma once
// One member file of a project: its kind, name and comment (kept in the
// project file) and where it lies now (not kept: the project folder says).
// Also the file-information texts shown and printed for a member.

#include <cstdint>
#include <string>

namespace korveld::project {

class CDataProject {
public:
    [[nodiscard]] const std::string& GetFileName() const { return fileName_; }
    void SetFileName(std::string v) { fileName_ = std::move(v); }
    // Ends with a '/'.
    [[nodiscard]] const std::string& GetFolder() const { return folder_; }
    void SetFolder(std::string v) { folder_ = std::move(v); }
    [[nodiscard]] const std::string& GetSourceFolder() const { return sourceFolder_; }
    void SetSourceFolder(std::string v) { sourceFolder_ = std::move(v); }
    [[nodiscard]] const std::string& GetComment() const { return comment_; }
    void SetComment(std::string v) { comment_ = std::move(v); }
    [[nodiscard]] bool GetCopied() const { return copied_; }
    void SetCopied(bool v) { copied_ = v; }
    [[nodiscard]] std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t v) { kind_ = v; }

    [[nodiscard]] std::string Path() const { return folder_ + fileName_; }

    // 0 when the file opens for reading; 2 not found; 3 the path is invalid
    // (too long, or a part of it is no folder); another code otherwise.
    [[nodiscard]] static int ProbeFile(const std::string& path);
    // "<size> byte", "Cannot find this file.", the too-long text, or empty.
    [[nodiscard]] static std::string GetSizeText(const std::string& path);
    // Local times as "%y/%m/%d %H:%M:%S"; the created time is empty where the
    // file system keeps no creation time.
    [[nodiscard]] static std::string GetCreatedTimeText(const std::string& path);
    [[nodiscard]] static std::string GetWrittenTimeText(const std::string& path);

private:
    std::string fileName_;
    std::string folder_;
    std::string sourceFolder_;
    std::string comment_;
    bool copied_ = false;
    std::int32_t kind_ = 0;
};

// True when the file system knows the path, a file or a folder alike.
[[nodiscard]] bool FileExists(const std::string& path);

} // namespace korveld::project
