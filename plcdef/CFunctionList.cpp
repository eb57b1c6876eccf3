#include "plcdef/CFunctionList.h"

#include "platform/Globals.h"
#include "plcdef/BuiltInFunctions.h"

namespace korveld::plcdef {

namespace {

CFunctionDef FromBuiltIn(const BuiltInFunction& row)
{
    CFunctionDef def;
    def.nNo = row.nNo;
    def.strMnemonic = std::string(row.strMnemonic);
    def.SoftHard = row.SoftHard;
    def.nClass = row.nClass;
    def.nArgSize = row.nArgSize;
    def.strInner = std::string(row.strInner);
    for (const BuiltInFunctionArg& a : row.args) {
        def.ptraryArgument.push_back(CFunctionArg{.strName = std::string(a.strName),
                                                  .bKindMask = a.bKindMask,
                                                  .NumberKind = a.NumberKind,
                                                  .wLower = a.wLower,
                                                  .wUpper = a.wUpper,
                                                  .nUse = a.nUse});
    }
    def.waryArgInter.assign(row.inter.begin(), row.inter.end());
    return def;
}

} // namespace

CFunctionList::CFunctionList()
{
    empty_.nNo = -1;
    empty_.strMnemonic = "***";
    empty_.SoftHard = COIL_SOFT;
    empty_.nClass = kClassNon;
    empty_.nArgSize = 0;
    empty_.strInner = "***** dummy ***** ";
    for (const char* name : {"*****", "dummy", "*****"})
        empty_.ptraryArgument.push_back(CFunctionArg{.strName = name, .NumberKind = UNSIGNED_NUM});
    empty_.waryArgInter = {kInterSpace, kInterSpace};
}

void CFunctionList::LoadDefaults()
{
    for (const BuiltInFunction& row : kBuiltInFunctions)
        defs_.push_back(std::make_unique<CFunctionDef>(FromBuiltIn(row)));
}

std::size_t CFunctionList::BuiltInRowCount()
{
    return kBuiltInFunctions.size();
}

std::size_t CFunctionList::FindBuiltInRow(std::int32_t number)
{
    for (std::size_t i = 0; i < kBuiltInFunctions.size(); ++i) {
        if (kBuiltInFunctions[i].nNo == number)
            return i;
    }
    return kBuiltInFunctions.size();
}

std::unique_ptr<CFunctionDef> CFunctionList::MakeDefinition(std::int32_t number)
{
    const std::size_t row = FindBuiltInRow(number);
    if (row == kBuiltInFunctions.size())
        return nullptr;
    return std::make_unique<CFunctionDef>(FromBuiltIn(kBuiltInFunctions[row]));
}

const CFunctionDef& CFunctionList::FindByNumber(std::int32_t number) const
{
    const bool userFunction = platform::Globals().EnableUserFunction != 0;
    for (const auto& def : defs_) {
        if (def->nNo == kUserFunctionNumber && !userFunction)
            continue;
        if (def->nNo == number)
            return *def;
    }
    return empty_;
}

const CFunctionDef* CFunctionList::FindByClass(std::int32_t nClass) const
{
    for (const auto& def : defs_) {
        if (def->nClass == nClass)
            return def.get();
    }
    return nullptr;
}

void CFunctionList::Add(std::unique_ptr<CFunctionDef> def)
{
    if (def)
        defs_.push_back(std::move(def));
}

void CFunctionList::RemoveAt(std::size_t i)
{
    if (i < defs_.size())
        defs_.erase(defs_.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace korveld::plcdef
