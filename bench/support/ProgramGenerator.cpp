#include "support/ProgramGenerator.h"

#include <cstdio>
#include <string>

namespace korveld::bench {

namespace {

using namespace korveld::ladder;

// Codes of the built-in tables the generated instructions use.
constexpr std::uint32_t kContactXy = 0, kContactR = 1, kContactTc = 2;
constexpr std::uint32_t kCoilXy = 0, kCoilR = 1, kCoilT = 2, kCoilC = 3, kCoilCr = 4, kCoilSd = 7, kCoilSs = 8,
                        kCoilSr = 9, kCoilFunction = 24;

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t state_;
};

std::string Text(const char* format, unsigned n)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}

// Location values of a device number in the three-digit layout of the
// XY/R/TC descriptors (digit widths 4, 3 and 4 bits or 2, 3 and 4).
CodeWords Digits(unsigned n, unsigned firstMask)
{
    return CodeWords{static_cast<std::uint16_t>((n >> 7) & firstMask), static_cast<std::uint16_t>((n >> 4) & 7),
                     static_cast<std::uint16_t>(n & 15)};
}

struct Builder {
    CLadderProgram& program;
    Rng rng;
    std::size_t words = 0;
    unsigned device = 0;
    // Devices X/R/Y are numbered below `pool`; the other kinds take ranges in
    // the same proportion to it (T contacts half, timers and counters a
    // quarter, steps an eighth, data registers twice).
    unsigned pool = 0x400;

    std::unique_ptr<CLadderCircuit> circuit;
    CLadderRow* row = nullptr;

    void BeginCircuit() { circuit = program.MakeCircuit(); }
    void BeginRow()
    {
        auto r = circuit->MakeRow();
        row = r.get();
        r->SetBox(r->MakeBox());
        circuit->AddRow(std::move(r));
    }
    void Contact(int symbol)
    {
        auto cell = row->MakeCell();
        cell.SetSymbol(symbol);
        unsigned n = device++ % pool;
        switch (rng.Below(3)) {
        case 0:
            cell.SetOperandText(Text("X%03X", n));
            cell.SetContactCode(kContactXy);
            cell.Words() = Digits(n, 15);
            break;
        case 1:
            cell.SetOperandText(Text("R%03X", n));
            cell.SetContactCode(kContactR);
            cell.Words() = Digits(n, 7);
            break;
        default:
            cell.SetOperandText(Text("T%03X", n & (pool / 2 - 1)));
            cell.SetContactCode(kContactTc);
            cell.Words() = Digits(n & (pool / 2 - 1), 3);
            break;
        }
        row->AddCell(std::move(cell));
    }
    void Line(int symbol)
    {
        auto cell = row->MakeCell();
        cell.SetSymbol(symbol);
        row->AddCell(std::move(cell));
    }
    COutputBox& Box(const std::string& mnemonic, std::uint32_t coil, std::uint32_t pair, CodeWords values,
                    const char* inner = "")
    {
        auto box = row->MakeBox();
        box->SetMnemonic(mnemonic);
        box->SetCoilCode(coil);
        box->SetSymbolKind(COutputBox::kSymbolInstruction);
        box->SetState(0);
        box->SetPairPosition(pair);
        box->Words() = values;
        box->SetInnerText(inner);
        COutputBox& ref = *box;
        row->SetBox(std::move(box));
        return ref;
    }
    static void SetValueOperand(COperand& op, std::uint16_t value, const char* name)
    {
        op.SetKind(4);
        op.SetValue(value);
        op.SetDisplayText(0, Text(" %05u", value));
        op.SetDisplayText(1, Text("%04XH", value));
        op.SetNameText(0, name);
        op.SetNameText(1, name);
    }
    void EndCircuit(const char* comment)
    {
        for (std::size_t r = 0; r < circuit->GetRowCount(); ++r)
            circuit->GetRow(r)->PadToWidth(CLadderRow::kWidth, true);
        if (comment)
            circuit->SetComment(comment);
        CLadderCircuit& c = *circuit;
        program.AddCircuit(std::move(circuit));
        c.SetNumber(c.Index());
    }

    // X X X ... -> Y
    void Series()
    {
        BeginCircuit();
        BeginRow();
        unsigned n = 2 + rng.Below(5);
        for (unsigned i = 0; i < n; ++i)
            Contact(rng.Below(4) ? 0 : 1);
        unsigned y = device++ % pool;
        Box(Text("Y%03X", y), rng.Below(3) ? kCoilXy : kCoilR, COutputBox::kPairNone, Digits(y, 15));
        words += n + 1;
        EndCircuit(nullptr);
    }
    // Two or three parallel branches joined by links, then a coil.
    void Parallel()
    {
        BeginCircuit();
        unsigned branches = 2 + rng.Below(2);
        unsigned width = 2 + rng.Below(3);
        BeginRow();
        for (unsigned i = 0; i < width; ++i)
            Contact(0);
        unsigned y = device++ % pool;
        Box(Text("Y%03X", y), kCoilXy, COutputBox::kPairNone, Digits(y, 15));
        for (unsigned b = 1; b < branches; ++b) {
            BeginRow();
            Contact(b == 1 ? 1 : 0);
            for (unsigned i = 1; i + 1 < width; ++i)
                Line(5);
            Line(6); // joins the branch up at the last contact column
        }
        // Every column holds an instruction per row up to the lowest one.
        words += width * branches + 1;
        EndCircuit(rng.Below(4) ? nullptr : "parallel branches");
    }
    // X -> T or C/CR with a set value.
    void TimerCounter()
    {
        BeginCircuit();
        BeginRow();
        Contact(0);
        unsigned n = device++ % (pool / 4);
        bool counter = rng.Below(2);
        COutputBox& box = Box(Text(counter ? "C%03X" : "T%03X", n), counter ? kCoilC : kCoilT,
                              counter ? COutputBox::kPairTop : COutputBox::kPairNone, Digits(n, 3));
        const auto setValue = static_cast<std::uint16_t>(10 + rng.Below(900));
        SetValueOperand(*box.Operands().Operand(0), setValue, "");
        box.Operands().SetOperandsInUse(1);
        words += 2;
        if (counter) {
            BeginRow();
            Contact(0);
            // The reset part carries the counter's set value, as in a decoded program.
            COutputBox& reset = Box(Text("C%03X", n), kCoilCr, COutputBox::kPairBottom, Digits(n, 3), "R");
            SetValueOperand(*reset.Operands().Operand(0), setValue, "");
            reset.Operands().SetOperandsInUse(1);
            words += 2;
        }
        EndCircuit(nullptr);
    }
    // SD / SS / SR over three rows.
    void StepSequence()
    {
        BeginCircuit();
        unsigned s = device++ % (pool / 8);
        BeginRow();
        Contact(0);
        COutputBox& sd = Box(Text("SD%03X", s), kCoilSd, COutputBox::kPairTop, {}, "D");
        BeginRow();
        Contact(0);
        COutputBox& ss = Box(Text("SS%03X", s), kCoilSs, COutputBox::kPairMiddle,
                             {0, static_cast<std::uint16_t>((s >> 4) & 7), static_cast<std::uint16_t>(s & 15)}, "S");
        BeginRow();
        Contact(1);
        COutputBox& sr = Box(Text("SR%03X", s), kCoilSr, COutputBox::kPairBottom,
                             {0, static_cast<std::uint16_t>((s >> 4) & 7), static_cast<std::uint16_t>(s & 15)}, "R");
        // Every part carries the step number (a byte constant); set once all
        // parts are linked, since linking the SS part hands its data upwards.
        const auto stepNumber = static_cast<std::uint16_t>(rng.Below(16));
        for (COutputBox* part : {&sd, &ss, &sr}) {
            COperand& step = *part->Operands().Operand(0);
            step.SetConstantValue(stepNumber, false, true);
            step.SetKind(5);
            part->Operands().SetOperandsInUse(1);
        }
        words += 3 + 1 + 2 + 2;
        EndCircuit(nullptr);
    }
    // X -> a function with two or three operands (registers and constants).
    void Function()
    {
        BeginCircuit();
        BeginRow();
        Contact(0);
        Contact(rng.Below(3) ? 0 : 1);
        // Functions of the built-in definitions whose arguments take word
        // registers (and constants after the first, for three operands);
        // none of them needs a label, a definition or a block of its own.
        struct Function {
            std::uint16_t number;
            unsigned operands;
            const char* inner;
        };
        static constexpr Function kFunctions[] = {
            {0, 2, "MOV"}, {20, 3, "ADD"}, {22, 3, "SUB"}, {24, 3, "MUL"},
            {25, 3, "DIV"}, {32, 3, "AND"}, {33, 3, "OR"},  {34, 3, "XOR"},
        };
        // MOV for about half of them, as in the programs the generator copies.
        const Function& f = rng.Below(2) ? kFunctions[0] : kFunctions[1 + rng.Below(7)];
        const unsigned operands = f.operands;
        const std::uint16_t number = f.number;
        COutputBox& box = Box(Text("FL%03d", number), kCoilFunction, COutputBox::kPairNone, {number, 0, 0}, f.inner);
        COperandList& list = box.Operands();
        static const char* names[] = {"S1", "S2", "D"};
        for (unsigned i = 0; i < operands; ++i) {
            COperand& op = *list.Operand(i);
            if (i == 1 && operands == 3 && rng.Below(2)) {
                SetValueOperand(op, static_cast<std::uint16_t>(rng.Below(1000)), names[i]);
                continue;
            }
            unsigned d = device++ % (pool * 2);
            op.SetKind(0);
            op.SetDescriptorCode(0);
            op.Words() = CodeWords{static_cast<std::uint16_t>((d >> 7) & 15), static_cast<std::uint16_t>((d >> 4) & 7),
                                   static_cast<std::uint16_t>(d & 15)};
            std::string text = Text("D%04X", d);
            op.SetDisplayText(0, text);
            op.SetDisplayText(1, text);
            op.SetNameText(0, names[i]);
            op.SetNameText(1, names[i]);
        }
        list.SetOperandsInUse(operands);
        list.Symbol(0).SetKind(operands == 2 ? 14 : 21);
        words += 2 + 2 + operands;
        EndCircuit(nullptr);
    }
};

} // namespace

GeneratedProgram ProgramGenerator::Generate(CLadderProgram& program, std::size_t codeWords, std::uint32_t seed,
                                            Devices devices)
{
    program.DeleteAllCircuits();
    Builder b{program, Rng(seed), 0, 0, 0x400, nullptr, nullptr};
    if (devices == Devices::Scaled) {
        // One X/R/Y device per 32 words, up to the whole ranges: about as many
        // references per word as the whole ranges give at 65,536.
        b.pool = 16;
        while (b.pool < 0x400 && b.pool * 32 < codeWords)
            b.pool *= 2;
    }
    while (b.words + 1 < codeWords) {
        switch (b.rng.Below(10)) {
        case 0:
        case 1:
        case 2:
            b.Series();
            break;
        case 3:
        case 4:
            b.Parallel();
            break;
        case 5:
        case 6:
            b.TimerCounter();
            break;
        case 7:
            b.StepSequence();
            break;
        default:
            b.Function();
            break;
        }
        if (b.rng.Below(8) == 0) {
            const CContactCell* cell = program.GetCircuit(program.GetCircuitCount() - 1)->GetRow(0)->GetCell(0);
            program.AddComment(cell->OperandText(), "comment of " + cell->OperandText());
        }
    }
    auto end = program.MakeCircuit();
    end->MakeSingleRow(true);
    CLadderCircuit& c = *end;
    program.AddCircuit(std::move(end));
    c.SetNumber(c.Index());
    b.words += 1;
    return {b.words, static_cast<std::size_t>(program.GetCircuitCount()), static_cast<std::size_t>(program.GetLineCount())};
}

} // namespace korveld::bench
