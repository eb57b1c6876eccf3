/*
 * Turns the argument strings into one CommandOptions value and holds the copy used by the whole
 * run. An argument is upper-cased for matching, told apart as option or file name by ValueStart,
 * and an option's trimmed value is read by OptionNumber before the chain of keys picks a field.
 * CKorveldApp::InitInstance stores the result in CommandLine() and has ClampFramePlacement limit
 * it before the frame is made. No error is reported: a value without digits reads as 0, and an
 * unknown key sets only hasOptions.
 */
#include "app/startup/CommandOptions.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace korveld::app {

namespace {

std::string Upper(std::string s)
{
    // toupper is undefined for a negative char, so the byte goes in as unsigned.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s)
{
    auto b = s.find_first_not_of(" \t");
    // A blank value has no first character, and substr from npos would throw.
    if (b == std::string::npos)
        return {};
    auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Where the value of an option starts, or npos when the argument is not in
// option form. /TNO: is the one option with three letters.
std::size_t ValueStart(const std::string& up)
{
    if (up.size() >= 5 && up.compare(1, 3, "TNO") == 0 && up[4] == ':')
        return 5;
    if (up.size() >= 4 && up[3] == ':')
        return 4;
    return std::string::npos;
}

} // namespace

std::int32_t OptionNumber(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t v = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Holding v at 2147483648 keeps the next multiplication inside 64 bits however many digits
        // follow. One above the maximum is kept for the negative side: -2147483648 is in range,
        // while +2147483648 drops to 2147483647 below.
        if (v > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            v = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        v = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

CommandOptions ParseCommandOptions(const std::vector<std::string>& args)
{
    CommandOptions o;
    for (const auto& arg : args) {
        const std::string up = Upper(arg);
        // On this system absolute paths start with "/" as well: an argument is
        // an option only in option form, anything else is a file name.
        const std::size_t vs = up.empty() || up[0] != '/' ? std::string::npos : ValueStart(up);
        if (vs == std::string::npos) {
            if (up.empty())
                continue;
            o.files.push_back(arg);
            const auto dot = up.find_last_of('.');
            const auto slash = up.find_last_of('/');
            // The dot must lie after the first character of the name itself.
            const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
            // "/a/x.ksq" has its name at 3 and its dot at 4, so it sets the state to 0; "/a/.ksq"
            // has both at 3 and does not.
            if (dot != std::string::npos && dot > nameStart && up.substr(dot + 1) == "KSQ")
                o.autoTransferState = 0;
            continue;
        }
        o.hasOptions = true;
        const std::string key = vs == 5 ? "TNO" : up.substr(1, 2);
        const std::string value = Trim(up.substr(vs));
        const std::int32_t n = OptionNumber(value);
        if (key == "CP") o.keepCaption = n;
        else if (key == "CX") o.frameWidth = n;
        else if (key == "CY") o.frameHeight = n;
        else if (key == "CI") o.tcpHeader = n;
        else if (key == "IP") o.remoteIp = value;
        else if (key == "LM") o.ladderUndo = n;
        else if (key == "LT") o.ladderUndoTotal = n;
        else if (key == "LR") o.ladderUndoRest = n;
        else if (key == "MD") o.runMode = n;
        else if (key == "OW") { if (n == 1) o.ladderInsertMode = 0; }
        else if (key == "PT") o.remotePort = n;
        else if (key == "PX") o.frameX = n;
        else if (key == "PY") o.frameY = n;
        else if (key == "SB") o.statusBarSwitch = n;
        else if (key == "UB") o.userBarSwitch = n;
        else if (key == "WD") o.controllingFd = n;
        else if (key == "TNO") {
            // Only the low 16 bits count, read as signed: 65541 gives task 5, while -1 and 256
            // fall outside 0 to 255 and give kNoTask.
            const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(n) & 0xFFFFu);
            const auto s = static_cast<std::int16_t>(low);
            o.taskNumber = (s < 0 || s > 255) ? kNoTask : low;
        }
    }
    return o;
}

void ClampFramePlacement(CommandOptions& o, int left, int top, int width, int height)
{
    // In 64 bits: the screen's own edges may lie anywhere in the int range.
    const auto clamp = [](std::int32_t& v, std::int64_t most) {
        // The limit is not taken below 0, since a negative value would read as not given: with
        // left -1920 and width 1920 the last column is -1, and a frameX of 100 becomes 0.
        if (v >= 0 && v > most)
            v = static_cast<std::int32_t>(std::max<std::int64_t>(most, 0));
    };
    clamp(o.frameX, std::int64_t{left} + width - 1);
    clamp(o.frameY, std::int64_t{top} + height - 1);
    clamp(o.frameWidth, width);
    clamp(o.frameHeight, height);
}

// autoTransferState in this object still changes after the start, in CKorveldApp::OnDdeCommand.
CommandOptions& CommandLine()
{
    static CommandOptions options;
    return options;
}

} // namespace korveld::app
