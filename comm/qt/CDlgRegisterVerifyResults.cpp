/*
 * Lays out the register blocks in seven column pairs, a label and a result each, and fills in the
 * OK or NG texts. Columns decides the placing, while the labels and the visibility come from the
 * block table and its kind rule. Widgets are made for all 108 blocks, hidden ones too, so a result
 * can be set or read by block number whatever the kind.
 */
#include "comm/qt/CDlgRegisterVerifyResults.h"

#include "comm/RegisterVerify.h"
#include "comm/TransferStrings.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korveld::comm {

namespace {
QString Text(std::uint32_t id)
{
    auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The columns of the window, each a list of blocks from top to bottom.
std::vector<std::vector<int>> Columns()
{
    // Both ends are included: range(48, 56) gives nine blocks.
    auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i)
            v.push_back(i);
        return v;
    };
    // The one column of mixed blocks: 48 to 56 belong to every kind, 105 to 107 only to kind 7. A
    // common block must stay first, because the constructor judges the headings by the first
    // entry.
    auto words = range(48, 56);
    for (int i : {105, 106, 107})
        words.push_back(i);
    return {range(0, 15), range(16, 31), range(32, 47), words, range(57, 72), range(73, 88), range(89, 104)};
}
} // namespace

CDlgRegisterVerifyResults::CDlgRegisterVerifyResults(QWidget* parent, int plcKind) : QDialog(parent)
{
    setWindowTitle(Text(kIdsVerifyResultsCaption));
    auto* box = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    box->addLayout(grid);
    const auto& blocks = RegisterVerifyBlocks();
    int column = 0;
    for (const auto& list : Columns()) {
        bool columnShown = IsRegisterVerifyBlockShown(list.front(), plcKind);
        auto* address = new QLabel(Text(kIdsVerifyAddress), this);
        auto* okng = new QLabel(Text(kIdsVerifyOkNg), this);
        grid->addWidget(address, 0, column);
        grid->addWidget(okng, 0, column + 1);
        address->setVisible(columnShown);
        okng->setVisible(columnShown);
        int row = 1;
        for (int b : list) {
            const auto& blk = blocks[static_cast<std::size_t>(b)];
            labels_[static_cast<std::size_t>(b)] = new QLabel(QString::fromStdString(blk.label), this);
            results_[static_cast<std::size_t>(b)] = new QLabel(this);
            results_[static_cast<std::size_t>(b)]->setMinimumWidth(28);
            grid->addWidget(labels_[static_cast<std::size_t>(b)], row, column);
            grid->addWidget(results_[static_cast<std::size_t>(b)], row, column + 1);
            bool shown = IsRegisterVerifyBlockShown(b, plcKind);
            labels_[static_cast<std::size_t>(b)]->setVisible(shown);
            results_[static_cast<std::size_t>(b)]->setVisible(shown);
            ++row;
        }
        // Each list takes two grid columns, so the fourth list sits in columns 6 and 7.
        column += 2;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// Numbers outside 0 to 107 are ignored here, whereas Result and IsBlockVisible index directly and
// need a valid one.
void CDlgRegisterVerifyResults::SetResult(int block, const std::string& text)
{
    if (block >= 0 && block < 108)
        results_[static_cast<std::size_t>(block)]->setText(QString::fromStdString(text));
}

void CDlgRegisterVerifyResults::SetResults(const std::vector<std::string>& results)
{
    // A shorter list leaves the remaining blocks as they were; an empty string clears its block.
    for (std::size_t i = 0; i < results.size() && i < 108; ++i)
        SetResult(static_cast<int>(i), results[i]);
}

QString CDlgRegisterVerifyResults::Result(int block) const { return results_[static_cast<std::size_t>(block)]->text(); }

bool CDlgRegisterVerifyResults::IsBlockVisible(int block) const
{
    // isHidden() reports the block's own setting, so the answer holds even before the dialog is
    // shown, when isVisible() would be false.
    return !results_[static_cast<std::size_t>(block)]->isHidden();
}

} // namespace korveld::comm
