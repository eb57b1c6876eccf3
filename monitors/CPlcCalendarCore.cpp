/*
 * Keeps a clock display running by sending the next read from each read reply, and fits writes of
 * a typed date and time into that loop. Write checks the texts and sends them; while it is pending
 * Read does nothing, and the write reply either restarts the loop or ends the dialog. A failed
 * exchange ends the dialog with code 2. Start has to come first, because it creates the read
 * request and keeps the port that writes use.
 */
#include "monitors/CPlcCalendarCore.h"

#include "monitors/MonitorStrings.h"
#include "monitors/ReplyBytes.h"
#include "platform/Prompt.h"

#include <cstdio>

namespace korveld::monitors {

namespace {

// An unsigned decimal number, blanks around it allowed; nullopt otherwise.
// Values past 9999 are kept at 9999: every field refuses them as out of range.
std::optional<int> ParseUnsigned(const std::string& s)
{
    // Text that is empty or all blanks gives npos and is refused before the loop. A sign or a
    // blank between digits fails the digit test.
    std::size_t b = s.find_first_not_of(" \t");
    std::size_t e = s.find_last_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    int v = 0;
    for (std::size_t i = b; i <= e; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        // Capping at each step keeps v * 10 + 9 at 99999 or less, so a long row of digits cannot
        // overflow.
        v = std::min(9999, v * 10 + (c - '0'));
    }
    return v;
}

} // namespace

std::string FormatCalendar(std::span<const std::uint8_t, 6> d)
{
    // BCD bytes printed in hex read as decimal: 0x24 shows as 24.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02X  /  %02X  /  %02X   %02X  :  %02X  :  %02X ", d[0], d[1], d[2], d[3], d[4],
                  d[5]);
    return buf;
}

CalendarCheck ValidateCalendar(const CalendarTexts& texts)
{
    CalendarCheck c;
    // Upper bounds per field (inclusive); the day is checked against its month below.
    static constexpr int kMax[6] = {99, 12, 31, 23, 59, 59};
    static constexpr int kMin[6] = {0, 1, 1, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        const auto v = ParseUnsigned(texts[static_cast<std::size_t>(i)]);
        const std::uint32_t rangeText = i < 3 ? str::kDateIllegal : str::kTimeIllegal;
        if (!v) {
            c.field = i;
            c.text = str::kInputPositiveInteger;
            return c;
        }
        bool bad = *v < kMin[i] || *v > kMax[i];
        // Year and month are already stored, because the fields are checked in order. February
        // allows 29 days when the year divides by 4: day 29 passes for year 24 and is refused for
        // year 23.
        if (i == 2 && !bad) {
            const int year = c.values[0], month = c.values[1];
            if (month == 2)
                bad = *v >= (year % 4 == 0 ? 30 : 29);
            else if (month == 4 || month == 6 || month == 9 || month == 11)
                bad = *v == 31;
        }
        if (bad) {
            c.field = i;
            c.text = rangeText;
            return c;
        }
        c.values[static_cast<std::size_t>(i)] = *v;
    }
    c.ok = true;
    return c;
}

CPlcCalendarCore::CPlcCalendarCore(IMonitorHost& host)
    : host_(host), target_([this](const platform::Message& m) {
          if (m.msg == comm::kMsgRequestDone)
              OnReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
      })
{
}

CPlcCalendarCore::~CPlcCalendarCore() = default;

void CPlcCalendarCore::Start()
{
    port_ = host_.Port();
    read_ = comm::CPlcRequest::Create(port_, target_.Id(), kTagCalendarRead, counter_);
    Read();
}

void CPlcCalendarCore::Read()
{
    // One read at a time. If a write reply comes while an older read is still out, this returns
    // and that read's own reply carries the loop on.
    if (closing_ || ended_ || reading_ || writePending_ || !read_)
        return;
    reading_ = true;
    read_->ReadCalendar();
}

void CPlcCalendarCore::End(int code)
{
    if (ended_)
        return;
    // Set before the callback, so that a StopAndWait called from inside it does not report a
    // second end.
    ended_ = true;
    if (end)
        end(code);
}

bool CPlcCalendarCore::Write(const CalendarTexts& texts, bool closeAfter)
{
    if (closing_ || ended_)
        return false;
    const CalendarCheck c = ValidateCalendar(texts);
    if (!c.ok) {
        host_.SetStatus(0, c.text);
        platform::ShowMessage(c.text);
        if (focusField)
            focusField(c.field);
        return false;
    }
    // Recorded before the pending test: OK pressed during an earlier write sends nothing new, but
    // the dialog closes when that write is answered.
    if (closeAfter)
        closeAfterWrite_ = true;
    if (writePending_)
        return true;
    writePending_ = true;
    write_ = comm::CPlcRequest::Create(port_, target_.Id(), kTagCalendarWrite, counter_);
    const auto& v = c.values;
    write_->WriteCalendar(v[0], v[1], v[2], v[3], v[4], v[5]);
    return true;
}

void CPlcCalendarCore::OnReply(int result, std::int32_t tag)
{
    if (tag == kTagCalendarRead) {
        // Cleared first, or the Read below would take this finished read for one still out.
        reading_ = false;
        if (closing_ || ended_)
            return;
        const ReplyBytes r = TakeReply(read_.get(), result, 6);
        if (!r.Good()) {
            // Ending comes before the error is shown, so replies that arrive in the meantime are
            // ignored.
            End(2);
            host_.ShowCommError();
            return;
        }
        if (showClock)
            showClock(FormatCalendar(r.data.first<6>()));
        host_.RearmCommError();
        Read();
    } else if (tag == kTagCalendarWrite) {
        // Moving the request out empties the slot while done keeps the reply bytes alive to the
        // end of this branch.
        auto done = std::move(write_);
        writePending_ = false;
        if (closing_ || ended_)
            return;
        const ReplyBytes r = TakeReply(done.get(), result, 1);
        if (!r.Good()) {
            End(2);
            host_.ShowCommError();
            return;
        }
        host_.RearmCommError();
        if (r.data[0] == 1) {
            host_.SetStatus(0, str::kDateSettingFailed);
            platform::ShowMessage(str::kDateSettingFailed);
        } else {
            host_.SetStatus(0, str::kDateUpdated);
        }
        if (closeAfterWrite_)
            End(1);
        else
            Read();
    }
}

void CPlcCalendarCore::StopAndWait()
{
    host_.SetStatusIdle();
    // Set before cancelling, so that no reply restarts the reading; End comes after the wait and
    // does nothing if the dialog has already ended.
    closing_ = true;
    if (read_)
        (void)read_->Cancel();
    if (write_)
        (void)write_->Cancel();
    (void)host_.WaitForRequests(*counter_);
    End(2);
}

} // namespace korveld::monitors
