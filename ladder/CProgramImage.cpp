/*
 * Holds the byte image of a program and moves it both ways. The loaders replace the buffer and end
 * in Decode, which passes it to the attached program and returns that program's status. Build goes
 * the other way: it runs the checks, encodes into a scratch buffer, compares the code size with
 * the limit, and only then replaces the buffer and the program size. Without an attached program,
 * decoding, building and checking return an error status.
 */
#include "ladder/CProgramImage.h"

#include "ladder/CArchiveReader.h"
#include "ladder/CArchiveWriter.h"
#include "ladder/CLadderProgram.h"
#include "ladder/ImageConfig.h"

#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

namespace korveld::ladder {

namespace {
// Selector of the build-target configuration.
constexpr int kBuildTarget = 2;
// Status of a decode that had no program to decode into: the image is not
// taken, as for one that holds no valid instruction.
constexpr int kDecodeIllegal = 6;
} // namespace

int CProgramImage::Decode()
{
    if (!program_) {
        return kDecodeIllegal;
    }
    return program_->DecodeImage(buffer_);
}

int CProgramImage::LoadFromArchive(std::istream& in)
{
    buffer_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return Decode();
}

int CProgramImage::LoadFromArchive(CArchiveReader& archive)
{
    buffer_.assign(archive.Remaining(), 0);
    // A failed read drops the partly filled buffer, but decoding still runs, so the program gets
    // an empty image and its status is returned.
    if (!archive.ReadBytes(buffer_))
        buffer_.clear();
    return Decode();
}

std::size_t CProgramImage::StoreToArchive(CArchiveWriter& archive) const
{
    archive.WriteBytes(buffer_);
    return buffer_.size();
}

int CProgramImage::LoadFromMemory(std::span<const std::uint8_t> bytes)
{
    buffer_.assign(bytes.begin(), bytes.end());
    return Decode();
}

std::size_t CProgramImage::StoreToArchive(std::ostream& out) const
{
    // An empty buffer and a failed stream both return 0, so the result alone does not tell them
    // apart.
    out.write(reinterpret_cast<const char*>(buffer_.data()), static_cast<std::streamsize>(buffer_.size()));
    return out ? buffer_.size() : 0;
}

void CProgramImage::SetHeaderText2(const std::string& text)
{
    if (program_) {
        program_->SetHeaderText2(text);
    }
}

void CProgramImage::SetPairs(const std::vector<std::string>& keysAndValues)
{
    pairs_.clear();
    // A key without a value at the end is dropped: with five entries the loop takes 0 and 2 and
    // stops at 4.
    for (std::size_t i = 0; i + 1 < keysAndValues.size(); i += 2) {
        auto pair = std::make_unique<CProgramImagePair>();
        pair->key = keysAndValues[i];
        pair->value = keysAndValues[i + 1];
        pairs_.push_back(std::move(pair));
    }
}

int CProgramImage::Build(bool usePairs, CheckPosition& position)
{
    position = CheckPosition{};
    if (!program_) {
        return kCheckAddressIllegal;
    }
    AddressMap map;
    if (usePairs) {
        map = [this](const std::string& key) -> const std::string* {
            // With duplicate keys the first pair wins.
            for (const auto& pair : pairs_) {
                if (pair->key == key) {
                    return &pair->value;
                }
            }
            return nullptr;
        };
    }
    const CheckResult checks = CProgramChecks::RunBuildChecks(*program_, map, BuildCheckOptions::FromSettings());
    if (checks.status != kCheckPassed) {
        position = checks.position;
        return checks.status;
    }

    // Encoding into a scratch buffer is what lets every early return below leave the previous
    // image intact.
    std::vector<std::uint8_t> work(program_->GetMaxImageSize());
    LadderPosition failed;
    const int written = program_->EncodeImage(work, failed);
    if (written < 0) {
        position = {failed.column, failed.line};
        return kCheckAddressIllegal;
    }
    // The header is not code, and a word is two bytes: 5,476 bytes written with a 5,376-byte
    // header give 50 words.
    const std::uint32_t words = (static_cast<std::uint32_t>(written) - program_->GetHeaderSize()) / 2;
    const auto limit = image_config::GetMaxProgramSize(kBuildTarget);
    if (static_cast<std::int64_t>(words) > static_cast<std::int64_t>(limit)) {
        return kCheckProgramTooLarge;
    }
    programSize_ = words;
    work.resize(static_cast<std::size_t>(written));
    work.shrink_to_fit();
    buffer_ = std::move(work);
    return kCheckPassed;
}

int CProgramImage::CheckProgram(std::uint32_t limitWords, CheckPosition* position)
{
    if (!program_) {
        return kCheckAddressIllegal;
    }
    const CheckResult result = CProgramChecks::CheckProgram(*program_, limitWords);
    if (position) {
        *position = result.position;
    }
    return result.status;
}

} // namespace korveld::ladder
