#pragma once
// The byte image of a sequence program as a .ksq/.seq file holds it and the
// controller receives it: loaded whole and decoded into the attached program,
// or built from the program (checks, then encoding). Also keeps the
// address-replacement pairs of a logical-address build, the size of the last
// build and the document's path name.

#include "ladder/CProgramChecks.h"
#include "ladder/CProgramImagePair.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korveld::ladder {

// The largest program file (.ksq, .seq): the 5,376-byte header and two
// 64 KiB pages of code; beyond the first page the size word counts words,
// and it holds no more than the second page's end.
inline constexpr std::size_t kLargestProgramFile = 5376 + 0x20000;

class CArchiveReader;
class CArchiveWriter;
class CLadderProgram;

class CProgramImage {
public:
    // The program is not owned; the document attaches its current one.
    void Attach(CLadderProgram* program) { program_ = program; }
    [[nodiscard]] CLadderProgram* GetProgram() const { return program_; }

    // Reads everything the stream holds into a new buffer and decodes it with
    // its real length. Returns the decode status (1 success; otherwise the
    // program has become a new program).
    int LoadFromArchive(std::istream& in);
    // The same from an archive reader: all the bytes it has left.
    int LoadFromArchive(CArchiveReader& archive);
    // Copies the bytes into a new buffer and decodes them with that length.
    int LoadFromMemory(std::span<const std::uint8_t> bytes);
    // Writes the buffer; returns the number of bytes written.
    std::size_t StoreToArchive(std::ostream& out) const;
    std::size_t StoreToArchive(CArchiveWriter& archive) const;

    [[nodiscard]] std::span<const std::uint8_t> GetBuffer() const { return buffer_; }
    [[nodiscard]] std::uint32_t GetSize() const { return static_cast<std::uint32_t>(buffer_.size()); }
    // Code words of the last successful build.
    [[nodiscard]] std::uint32_t GetProgramSize() const { return programSize_; }

    void SetHeaderText2(const std::string& text);

    // Replaces the pairs: entry 2i is the key (a signal name), 2i + 1 its
    // value (a device address), as the address map's reader gives them.
    void SetPairs(const std::vector<std::string>& keysAndValues);
    void RemoveAllPairs() { pairs_.clear(); }
    [[nodiscard]] const std::vector<std::unique_ptr<CProgramImagePair>>& GetPairs() const { return pairs_; }

    // Checks and encodes the attached program into a new image. Returns 0 and
    // replaces the image, or the status of the first fault (1-19) with its
    // position; a failure keeps the previous image and program size.
    int Build(bool usePairs, CheckPosition& position);
    // The checks of a program about to be sent, without keeping an image.
    int CheckProgram(std::uint32_t limitWords, CheckPosition* position = nullptr);

    void SetPathName(const std::string& path) { pathName_ = path; }
    [[nodiscard]] std::string GetPathName() const { return pathName_; }

private:
    int Decode();

    CLadderProgram* program_ = nullptr;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::unique_ptr<CProgramImagePair>> pairs_;
    std::uint32_t programSize_ = 0;
    std::string pathName_;
};

} // namespace korveld::ladder
