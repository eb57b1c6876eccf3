#pragma once
// Reads the editor's archive form (see CArchiveWriter) from a byte span.
// Every read checks what is left; the first read that cannot be satisfied
// marks the reader failed, and later reads fail too.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace korveld::ladder {

class CArchiveReader {
public:
    explicit CArchiveReader(std::span<const std::uint8_t> data) : data_(data) {}

    bool ReadU8(std::uint8_t& v);
    bool ReadU16(std::uint16_t& v);
    bool ReadU32(std::uint32_t& v);
    bool ReadBytes(std::span<std::uint8_t> out);
    bool ReadString(std::string& text);
    // From now on a text of more than `chars` code-page characters fails the
    // read, before it is made.
    void LimitTexts(std::size_t chars) { longestText_ = chars; }

    [[nodiscard]] std::size_t Remaining() const { return failed_ ? 0 : data_.size() - pos_; }
    [[nodiscard]] std::size_t Position() const { return pos_; }
    [[nodiscard]] bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

private:
    bool Need(std::size_t n);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool failed_ = false;
    std::size_t longestText_ = SIZE_MAX;
};

} // namespace korveld::ladder
