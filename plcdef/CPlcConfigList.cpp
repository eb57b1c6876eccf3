/*
 * Keeps a list of controller models read from small text files and answers questions about
 * operands and functions from one of three configurations, picked by a selector. ReadModelListFile
 * fills models_ first, taking only each file's name and path; the full file is parsed later, when
 * SelectConnectedConfig or SelectTargetConfig picks that model. A position in models_ is the
 * model's list number, and -1 marks the built-in default. Where no file serves, a fresh default
 * takes its place, so the queries, which nearly all go through GetConfig to one table, find a
 * configuration at any time.
 */
#include "plcdef/CPlcConfigList.h"

#include "plcdef/ConfigText.h"
#include "plcdef/NumberText.h"
#include "plcdef/OperandRules.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"

#include <sstream>

namespace korveld::plcdef {

namespace {

// Gives a view into the caller's characters, not a copy, so the result must not outlive the text
// passed in.
std::string_view Trim(std::string_view s) { return rules::TrimBlanks(s); }

} // namespace

// default_ has to exist from here on, because GetConfig dereferences it without a test. connected_
// and target_ stay null until the first selection.
CPlcConfigList::CPlcConfigList() : default_(CreateDefaultConfig()) { SetFileReader(nullptr); }

// An empty reader brings back the disk reader, so reader_ can be called without a test. Put
// another reader in place before ReadModelListFile, or the disk is read.
void CPlcConfigList::SetFileReader(FileReader reader)
{
    if (!reader)
        reader = [](const std::string& path, std::size_t largest) {
            FileText f;
            // No size means no text and tooLong false. ReadModelListFile relies on that pair to
            // tell a missing list, which is passed over silently, from an oversized one, which is
            // reported.
            const std::optional<std::uint64_t> size = platform::RegularFileSize(path);
            if (!size)
                return f;
            // The limit itself still passes: with kLargestConfigFile a file of 262144 bytes is
            // read and one of 262145 is refused.
            if (*size > largest) {
                f.tooLong = true;
                return f;
            }
            if (const auto bytes = platform::ReadWholeRegularFile(path, largest))
                f.text.emplace(bytes->begin(), bytes->end());
            return f;
        };
    reader_ = std::move(reader);
}

// Loads the built-in rows into all six tables. nListNo keeps its initial -1, by which the two
// Select methods recognise a default. A configuration made from a file does not pass through here
// and so lacks these rows.
std::unique_ptr<CPlcModelConfig> CPlcConfigList::CreateDefaultConfig()
{
    auto c = std::make_unique<CPlcModelConfig>();
    c->contacts.LoadDefaults();
    c->coils.LoadDefaults();
    c->values.LoadDefaults();
    c->bits.LoadDefaults();
    c->ports.LoadDefaults();
    c->functions.LoadDefaults();
    return c;
}

void CPlcConfigList::ReadModelListFile(const std::string& path)
{
    FileText f = reader_(path, kLargestModelList);
    if (!f.text && !f.tooLong) {
        modelListFlag_ = false;
        return;
    }
    // Set before the loading, since LoadModelList may clear it again; the other way round an empty
    // list would end up flagged as present.
    modelListFlag_ = true;
    // A list too long is refused whole, as one that names no model.
    std::istringstream in(f.text ? std::move(*f.text) : std::string());
    LoadModelList(in);
}

// Appends to models_ without clearing it, so a second list adds to the first unless ClearModels is
// called before.
void CPlcConfigList::LoadModelList(std::istream& in)
{
    // Counted before a file is opened: the list is refused whole.
    std::vector<std::string> paths;
    std::string line;
    // Reads at most one path beyond the limit, which is enough to know the list is too long: with
    // 64 allowed, the loop stops at 65 paths and the test below then opens none of them.
    while (paths.size() <= kMaxModelFiles && NextConfigLine(in, line))
        paths.push_back(line);
    if (paths.size() <= kMaxModelFiles)
        for (const std::string& path : paths)
            AddModelFile(path);
    // Cleared before the box: its loop runs the start-up's connection, whose
    // identification must find the default serving, not a list of none.
    if (models_.empty()) {
        modelListFlag_ = false;
        platform::ShowMessage(62548, platform::PromptButtons::Ok);
    }
}

// An oversized file and one that cannot be opened end alike here, since tooLong is not looked at.
void CPlcConfigList::AddModelFile(const std::string& path)
{
    FileText f = reader_(path, kLargestConfigFile);
    if (!f.text)
        return;
    std::istringstream in(std::move(*f.text));
    AddModelText(in, path);
}

// Takes the first TARGET record with a non-empty quoted name and stops there; other records are
// passed over. A file that names no model adds no entry, so list numbers count entries, not lines:
// if the second of three files is skipped, the third becomes number 1.
void CPlcConfigList::AddModelText(std::istream& in, const std::string& path)
{
    ConfigRecord rec;
    std::string line;
    while (NextConfigLine(in, line)) {
        if (!SplitConfigRecord(line, rec) || ConfigRecordKindOf(rec.name) != CONFIG_RECORD_TARGET)
            continue;
        std::string name = GetQuotedText(rec.fields.front());
        if (name.empty())
            continue; // a TARGET without a quoted name does not stop the reading
        auto e = std::make_unique<CPlcModelEntry>();
        e->modelName = std::move(name);
        e->path = std::string(Trim(path));
        models_.push_back(std::move(e));
        return;
    }
}

// Applies records in file order on top of what config already holds, so of two PROGRAM_MAX lines
// the later one counts. The tables' verdicts on single lines are dropped on purpose.
bool CPlcConfigList::ParseConfigFile(std::istream& in, CPlcModelConfig& config)
{
    ConfigRecord rec;
    std::string line;
    while (NextConfigLine(in, line)) {
        if (!SplitConfigRecord(line, rec))
            continue;
        // A rejected line changes nothing and the reading goes on.
        switch (ConfigRecordKindOf(rec.name)) {
        case CONFIG_RECORD_PROGRAM_MAX: config.nMaxProgramSize = ParseNumberText(rec.fields.front()); break;
        case CONFIG_RECORD_CONTACT: (void)config.contacts.ParseLine(rec.fields); break;
        case CONFIG_RECORD_COIL: (void)config.coils.ParseLine(rec.fields); break;
        case CONFIG_RECORD_VALUE_ARGUMENT: (void)config.values.ParseLine(rec.fields); break;
        case CONFIG_RECORD_BIT_ARGUMENT: (void)config.bits.ParseLine(rec.fields); break;
        case CONFIG_RECORD_PORT_ARGUMENT: (void)config.ports.ParseLine(rec.fields); break;
        case CONFIG_RECORD_FUNCTION: (void)config.functions.ParseLine(rec.fields); break;
        default: break; // TARGET and unknown names
        }
    }
    return true;
}

// Fails only when no text comes back; bad lines inside the file do not count as failure. out is
// left untouched on failure, so the caller must supply a default itself.
bool CPlcConfigList::ReadConfigFromFile(const std::string& path, std::int32_t listNo,
                                        std::unique_ptr<CPlcModelConfig>& out)
{
    FileText f = reader_(path, kLargestConfigFile);
    if (!f.text)
        return false;
    auto c = std::make_unique<CPlcModelConfig>();
    std::istringstream in(std::move(*f.text));
    ParseConfigFile(in, *c);
    // The number is what later selections compare to see that this model is already loaded.
    c->nListNo = listNo;
    out = std::move(c);
    return true;
}

// Brings connected_ in line with the reported model name. On each path out connected_ is set, to
// the model's file or to a default; false means a default had to step in for a named model.
bool CPlcConfigList::SelectConnectedConfig(const std::string& modelName)
{
    if (modelName.empty()) {
        // A default already in place is kept rather than rebuilt, so pointers into it stay valid
        // over repeated calls.
        if (!connected_ || connected_->nListNo != -1)
            connected_ = CreateDefaultConfig();
        return true;
    }
    // Without a model list the name is not looked up, and whatever configuration is already there
    // stays, even one made from a file earlier.
    if (!modelListFlag_) {
        if (!connected_)
            connected_ = CreateDefaultConfig();
        return true;
    }
    // The first entry with the name wins; a second file naming the same model is never reached
    // from here.
    for (std::size_t i = 0; i < models_.size(); ++i) {
        if (models_[i]->modelName != modelName)
            continue;
        const auto listNo = static_cast<std::int32_t>(i);
        // The model already selected keeps its object: descriptor pointers stay valid.
        if (connected_ && connected_->nListNo == listNo)
            return true;
        // Every status reply identifies the controller again: a file that
        // could not be read is told of once, the default serving since.
        if (connected_ && connected_->nListNo == -1 && unreadableListNo_ == listNo)
            return false;
        // The old configuration is freed before the new file is read, so descriptors taken from it
        // are invalid from this line on, whether or not the reading succeeds.
        connected_.reset();
        if (ReadConfigFromFile(models_[i]->path, listNo, connected_)) {
            // Forgetting the failure lets that model be tried again. If model 2 was unreadable and
            // model 3 then loads, a return to model 2 reads its file afresh.
            unreadableListNo_ = -1;
            return true;
        }
        // The default serves before the box: the link polls on under it.
        connected_ = CreateDefaultConfig();
        unreadableListNo_ = listNo;
        platform::ShowMessage(62546, platform::PromptButtons::Ok);
        return false;
    }
    // Reached when no entry has the name. The box and the false result come only with a change to
    // the default: an unknown name after model 3 gives both, and the same name on the next call
    // returns true silently.
    if (connected_ && connected_->nListNo == -1)
        return true;
    connected_ = CreateDefaultConfig();
    platform::ShowMessage(62546, platform::PromptButtons::Ok);
    return false;
}

// Same scheme for target_, but chosen by list number and without a memory of unreadable files:
// after a failure nListNo is -1, so the next call with that number reads the file and shows the
// box again.
bool CPlcConfigList::SelectTargetConfig(std::int32_t listNo)
{
    if (listNo < 0) {
        if (!target_ || target_->nListNo != -1)
            target_ = CreateDefaultConfig();
        return true;
    }
    if (!modelListFlag_) {
        if (!target_)
            target_ = CreateDefaultConfig();
        return true;
    }
    if (target_ && target_->nListNo == listNo)
        return true;
    target_.reset();
    // Negative numbers were dealt with above, so the cast keeps the value. A number past the end
    // of the list is handled like an unreadable file.
    if (static_cast<std::size_t>(listNo) < models_.size() &&
        ReadConfigFromFile(models_[static_cast<std::size_t>(listNo)]->path, listNo, target_))
        return true;
    // Set before the box, as for the connected controller, so that target_ is not null while the
    // box is open.
    target_ = CreateDefaultConfig();
    platform::ShowMessage(62547, platform::PromptButtons::Ok);
    return false;
}

// The reference lasts until the next selection that replaces this configuration; only default_
// stays for the life of the list.
const CPlcModelConfig& CPlcConfigList::GetConfig(std::int32_t selector) const
{
    if (selector == kSelectConnected && connected_)
        return *connected_;
    if (selector == kSelectTarget && target_)
        return *target_;
    return *default_;
}

// Tells apart what GetConfig hides: before the first connection it gives false for selector 1,
// while GetConfig(1) already hands out the default.
bool CPlcConfigList::HasConfig(std::int32_t selector) const
{
    switch (selector) {
    case kSelectDefault: return true;
    case kSelectConnected: return connected_ != nullptr;
    case kSelectTarget: return target_ != nullptr;
    default: return false;
    }
}

const CFunctionDef& CPlcConfigList::FindFunction(std::int32_t number, std::int32_t sel) const
{
    return GetConfig(sel).functions.FindByNumber(number);
}

const CFunctionDef* CPlcConfigList::FindFunctionByClass(std::int32_t nClass, std::int32_t sel) const
{
    return GetConfig(sel).functions.FindByClass(nClass);
}

// Answered by the coil table, not by the function list, so a change to the text form of functions
// belongs there.
std::int32_t CPlcConfigList::FunctionTextToNumber(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).coils.FunctionTextToNumber(Trim(text));
}

void CPlcConfigList::GetCoilKindNames(std::vector<CoilKindName>& out, std::int32_t sel) const
{
    GetConfig(sel).coils.GetKindNames(out);
}

std::int32_t CPlcConfigList::GetCoilArgumentTypeOfText(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).coils.GetArgumentTypeOfText(Trim(text));
}

std::int32_t CPlcConfigList::GetCoilArgumentType(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).coils.GetArgumentType(code);
}

// Static and without a selector: the text does not depend on the model chosen.
std::string CPlcConfigList::GetCoilModifierText(std::int32_t modifier)
{
    return CCoilDetectTable::GetModifierText(modifier);
}

// Passes the text on as it came, unlike the neighbouring text queries, which trim it first.
std::int32_t CPlcConfigList::FindCoilIndex(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).coils.FindIndexByText(text);
}

// This and the next four take program words and let the matching table find the descriptor. The
// result points into the selected configuration and ends with it.
const CContactDetect* CPlcConfigList::DetectContactKind(std::span<const std::uint16_t> w, std::int32_t sel) const
{
    return GetConfig(sel).contacts.DetectByOpcode(w);
}
const CCoilDetect* CPlcConfigList::DetectCoilKind(std::span<const std::uint16_t> w, std::int32_t sel) const
{
    return GetConfig(sel).coils.DetectByOpcode(w);
}
const CValueArgument* CPlcConfigList::DetectValueArgument(std::span<const std::uint16_t> w, std::int32_t access,
                                                          std::int32_t sel) const
{
    return GetConfig(sel).values.DetectByOpcode(w, access);
}
const CBitArgument* CPlcConfigList::DetectBitArgument(std::span<const std::uint16_t> w, std::int32_t sel) const
{
    return GetConfig(sel).bits.DetectByOpcode(w);
}
const CPortArgument* CPlcConfigList::DetectPortArgument(std::span<const std::uint16_t> w, std::int32_t sel) const
{
    return GetConfig(sel).ports.DetectByOpcode(w);
}

const CContactDetect* CPlcConfigList::FindContactKind(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).contacts.FindByCode(code);
}
const CCoilDetect* CPlcConfigList::FindCoilKind(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).coils.FindByCode(code);
}
const CValueArgument* CPlcConfigList::FindValueArgument(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).values.FindByCode(code);
}
const CBitArgument* CPlcConfigList::FindBitArgument(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).bits.FindByCode(code);
}
const CPortArgument* CPlcConfigList::FindPortArgument(std::int32_t code, std::int32_t sel) const
{
    return GetConfig(sel).ports.FindByCode(code);
}

// In this group the text goes to the table untrimmed, and v is handed on by reference for the
// table to use.
const CContactDetect* CPlcConfigList::ContactTextToOpcode(std::string_view t, LocationValues& v, std::int32_t sel) const
{
    return GetConfig(sel).contacts.TextToOpcode(t, v);
}
const CCoilDetect* CPlcConfigList::CoilTextToOpcode(std::string_view t, LocationValues& v, std::int32_t sel) const
{
    return GetConfig(sel).coils.TextToOpcode(t, v);
}
const CValueArgument* CPlcConfigList::ValueTextToOpcode(std::string_view t, LocationValues& v, std::int32_t sel) const
{
    return GetConfig(sel).values.TextToOpcode(t, v);
}
const CBitArgument* CPlcConfigList::BitTextToOpcode(std::string_view t, LocationValues& v, std::int32_t sel) const
{
    return GetConfig(sel).bits.TextToOpcode(t, v);
}
const CPortArgument* CPlcConfigList::PortTextToOpcode(std::string_view t, LocationValues& v, std::int32_t sel) const
{
    return GetConfig(sel).ports.TextToOpcode(t, v);
}

// Untrimmed as well; callers holding text with blanks around it should not expect the trimming
// done by the Normalize methods.
const CContactDetect* CPlcConfigList::FindContactKindByText(std::string_view t, std::int32_t sel) const
{
    return GetConfig(sel).contacts.FindByText(t);
}
const CCoilDetect* CPlcConfigList::FindCoilKindByText(std::string_view t, std::int32_t sel) const
{
    return GetConfig(sel).coils.FindByText(t);
}
const CValueArgument* CPlcConfigList::FindValueArgumentByText(std::string_view t, std::int32_t sel) const
{
    return GetConfig(sel).values.FindByText(t);
}
const CBitArgument* CPlcConfigList::FindBitArgumentByText(std::string_view t, std::int32_t sel) const
{
    return GetConfig(sel).bits.FindByText(t);
}
const CPortArgument* CPlcConfigList::FindPortArgumentByText(std::string_view t, std::int32_t sel) const
{
    return GetConfig(sel).ports.FindByText(t);
}

std::string CPlcConfigList::NormalizeOperandText(std::string_view text, std::int32_t sel) const
{
    const CPlcModelConfig& c = GetConfig(sel);
    text = Trim(text);
    // The order is the priority: the first table to give a non-empty text wins, so values come
    // before contacts. The casts are needed because a braced list in a range-for must have one
    // element type, and the tables are of different classes.
    for (const COperandTable* t : {static_cast<const COperandTable*>(&c.values), static_cast<const COperandTable*>(&c.contacts),
                                   static_cast<const COperandTable*>(&c.coils), static_cast<const COperandTable*>(&c.bits),
                                   static_cast<const COperandTable*>(&c.ports)}) {
        std::string s = t->NormalizeText(text);
        if (!s.empty())
            return s;
    }
    return {};
}

std::string CPlcConfigList::NormalizeDeviceText(std::string_view text, std::int32_t sel) const
{
    const CPlcModelConfig& c = GetConfig(sel);
    text = Trim(text);
    // Values are left out, so a text that both the value and the contact table would take comes
    // back in the contact form here, but in the value form from NormalizeOperandText.
    for (const COperandTable* t : {static_cast<const COperandTable*>(&c.contacts), static_cast<const COperandTable*>(&c.coils),
                                   static_cast<const COperandTable*>(&c.bits), static_cast<const COperandTable*>(&c.ports)}) {
        std::string s = t->NormalizeText(text);
        if (!s.empty())
            return s;
    }
    return {};
}

std::string CPlcConfigList::NormalizeArgumentText(std::string_view text, std::int32_t sel) const
{
    const CPlcModelConfig& c = GetConfig(sel);
    text = Trim(text);
    // Contacts and coils are left out; a text only they accept gives an empty result.
    for (const COperandTable* t : {static_cast<const COperandTable*>(&c.values), static_cast<const COperandTable*>(&c.bits),
                                   static_cast<const COperandTable*>(&c.ports)}) {
        std::string s = t->NormalizeText(text);
        if (!s.empty())
            return s;
    }
    return {};
}

std::string CPlcConfigList::NormalizeValueText(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).values.NormalizeText(Trim(text));
}
std::string CPlcConfigList::NormalizeContactText(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).contacts.NormalizeText(Trim(text));
}
std::string CPlcConfigList::NormalizeCoilText(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).coils.NormalizeText(Trim(text));
}
std::string CPlcConfigList::NormalizeValueTextUpper(std::string_view text, std::int32_t sel) const
{
    return GetConfig(sel).values.NormalizeTextUpper(Trim(text));
}

bool CPlcConfigList::TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                          bool refuseA, std::int32_t sel) const
{
    const CPlcModelConfig& c = GetConfig(sel);
    text = Trim(text);
    // The chain stops at the first table that accepts the text, so a later one cannot overwrite
    // address and bit. Ports come last and take no refuseA, so that flag has no effect on them.
    return c.values.TextToMonitorAddress(text, address, bit, refuseA) ||
           c.contacts.TextToMonitorAddress(text, address, bit, refuseA) ||
           c.coils.TextToMonitorAddress(text, address, bit, refuseA) ||
           c.bits.TextToMonitorAddress(text, address, bit, refuseA) || c.ports.TextToMonitorAddress(text, address, bit);
}

// Asks the value table alone; a text known only as a contact, coil, bit or port is not looked for
// there.
bool CPlcConfigList::ValueTextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                               bool refuseA, std::int32_t sel) const
{
    return GetConfig(sel).values.TextToMonitorAddress(Trim(text), address, bit, refuseA);
}

std::string CPlcConfigList::MonitorAddressToValueText(std::uint32_t address, std::int32_t sel) const
{
    return GetConfig(sel).values.MonitorAddressToText(address);
}

CPlcConfigList& PlcConfigList()
{
    // A function-local static is built on the first call, which also creates the default
    // configuration, and lives until the program ends. Callers hold a reference and must not
    // delete it.
    static CPlcConfigList list;
    return list;
}

} // namespace korveld::plcdef
