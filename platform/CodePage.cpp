#include "platform/CodePage.h"

#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace korveld::platform {

namespace {

struct CodePageState {
    std::string name{kDefaultCodePage};
    std::array<bool, 256> lead{};
    bool ready = false;
};

std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

CodePageState& State()
{
    static CodePageState s;
    return s;
}

// A byte is a lead byte when it alone is an incomplete character of the page:
// iconv stops with EINVAL on it, while a complete character converts.
bool ComputeLeadBytes(const std::string& name, std::array<bool, 256>& lead)
{
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0; b < 256; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        char out[16];
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        lead[static_cast<size_t>(b)] = (r == static_cast<size_t>(-1) && errno == EINVAL);
    }
    iconv_close(cd);
    return true;
}

CodePageState& ReadyState()
{
    auto& s = State();
    if (!s.ready) {
        if (!ComputeLeadBytes(s.name, s.lead))
            s.lead.fill(false);
        s.ready = true;
    }
    return s;
}

std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool replace)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    out.reserve(in.size() * 3 + 4);
    char* pin = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buf[256];
    while (inLeft > 0) {
        char* pout = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        out.append(buf, static_cast<size_t>(pout - buf));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            if (!replace) {
                iconv_close(cd);
                return std::nullopt;
            }
            out.push_back('?');
            ++pin;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

bool SetCodePage(std::string_view name)
{
    std::array<bool, 256> lead{};
    std::string n(name);
    if (!ComputeLeadBytes(n, lead))
        return false;
    std::lock_guard<std::mutex> g(Lock());
    auto& s = State();
    s.name = n;
    s.lead = lead;
    s.ready = true;
    return true;
}

std::string CodePageName()
{
    std::lock_guard<std::mutex> g(Lock());
    return State().name;
}

bool IsLeadByte(unsigned char byte)
{
    std::lock_guard<std::mutex> g(Lock());
    return ReadyState().lead[byte];
}

std::string ToUtf8(std::string_view bytes)
{
    std::string name = CodePageName();
    return Convert("UTF-8", name.c_str(), bytes, true).value_or(std::string());
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    std::string name = CodePageName();
    return Convert(name.c_str(), "UTF-8", utf8, false);
}

} // namespace korveld::platform
