#pragma once
// The input coil address dialog without its window: which argument forms the
// instruction allows (the analysis of the address text), the A/D/H
// conversions, and the checks of OK against the controller model's default
// configuration. The dialog widget shows these members and forwards its
// control notifications here.

#include "ladder/CAddressToken.h"
#include "plcdef/CCoilDetectTable.h"
#include "plcdef/CFunctionDef.h"

#include <array>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

namespace korveld::editor {

// Output box (0) or argument (1-3) text: kind 0 address, 1 decimal, 2
// hexadecimal, 3 none; value the operand-kind number of the box's coil kind
// (55 a function instruction, 0 an ordinary coil).
struct CoilEntry {
    std::string text;
    int kind = 3;
    int value = 0;
};

enum ArgumentForm : int { kFormNone = -1, kFormA = 0, kFormD = 1, kFormH = 2 };

enum class CoilField { Address, Argument1, Argument2, Argument3, KindBox, Ok };

class CoilInputLogic {
public:
    static constexpr int kFunctionValue = 55;

    CoilInputLogic();

    // The caller's texts: the output box and up to three arguments.
    void SetData(int addressMode, int radix, const ladder::CAddressTokenList& texts, int column, int line);
    // The entries up to the argument count, as tokens for the document.
    [[nodiscard]] ladder::CAddressTokenList GetData() const;

    // Opening: fill the fields from the entries, analyse the address text.
    void InitDialog();
    // The first show: the field that gets the focus (by the caller's column).
    CoilField FirstShow();

    // Notifications of the controls.
    void OnAddressChanged(const std::string& text);
    void OnKindSelected(int item);
    void OnArgumentChanged(int i, const std::string& text);
    void OnForm(int i, ArgumentForm form);
    // Tab and the arrow keys normalise the address text (absolute mode, or
    // logical with the function kind selected).
    void NormaliseAddressText();
    // OK: true when the checks pass and the entries are stored; otherwise the
    // message has been shown and `focus` names the field to go back to.
    bool OnOk();

    // What the controls show.
    std::string addressText;
    std::array<std::string, 3> argumentText;
    std::array<int, 3> form{kFormNone, kFormNone, kFormNone};
    std::array<bool, 3> groupEnabled{};
    std::array<bool, 3> aEnabled{};
    std::array<bool, 3> dEnabled{};
    std::array<bool, 3> hEnabled{};
    std::string instructionLabel;
    bool instructionLabelShown = false;
    std::array<std::string, 3> argumentLabel;
    std::array<int, 2> symbolCode{-1, -1}; // -1: the static hidden
    bool kindBoxShown = false;
    std::vector<plcdef::CoilKindName> coilKinds; // item i + 1 of the box
    int kindSelection = 0;                       // 0 the ordinary coil
    bool okEnabled = false;
    CoilField focus = CoilField::Address;
    int enableIndirectInput = 1;
    // Status pane 0 (a string-table id); may be left empty.
    std::function<void(std::uint32_t)> setStatusText;

    [[nodiscard]] int ArgumentCount() const { return argumentCount_; }
    [[nodiscard]] const std::array<CoilEntry, 4>& Entries() const { return entries_; }
    [[nodiscard]] int AddressMode() const { return addressMode_; }

    // The kind test of an address argument (mask of the argument's record).
    [[nodiscard]] bool MatchArgumentKind(const std::string& text, std::uint8_t mask) const;
    // The A/D/H conversion of an argument text (exposed for the table tests).
    [[nodiscard]] std::string ConvertToDecimal(int i, const std::string& text) const;
    [[nodiscard]] std::string ConvertToHex(int i, const std::string& text) const;

private:
    void FillFromEntries();
    void AnalyseCoilText();
    void SetArgumentCount(int n);
    void SetClass(int i, int cls);
    [[nodiscard]] int SelectedCode() const; // -1 for item 0 or none
    [[nodiscard]] int FunctionItem() const;
    [[nodiscard]] const plcdef::CFunctionDef* CurrentFunction() const;
    bool CheckCoil();
    bool CheckFunction(const plcdef::CFunctionDef& def);
    bool Fail(CoilField field, std::uint32_t messageId = 0);

    std::array<CoilEntry, 4> entries_;
    int selector_ = 0;
    int addressMode_ = 0;
    int radix_ = 0;
    int argumentCount_ = 0;
    int column_ = 0;
    int line_ = 0;
    bool firstShow_ = true;
    bool forceAnalysis_ = true;
    std::string lastAnalysedText_;
    std::array<int, 3> lastNumberForm_{3, 3, 3};
    int lastKindSelection_ = -1;
    std::array<bool, 3> addressChosen_{};
};

} // namespace korveld::editor
