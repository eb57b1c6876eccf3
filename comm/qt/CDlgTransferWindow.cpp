/*
 * Shows the transfer dialog with Qt widgets and passes what the user enters to the CDlgTransfer
 * model, which calls back through ITransferWindow. RunModal fills the controls from the model
 * through InitDialog and then runs the modal loop; the handlers for area, direction and file
 * update the model and refresh the widgets from it. During a transfer the model's progress calls
 * go on to a child CDlgTransferProgress. While progress_ points to that window, OnTransfer and
 * reject do nothing. The code given to EndDialog is the one RunModal returns.
 */
#include "comm/qt/CDlgTransferWindow.h"

#include "comm/CommState.h"
#include "comm/TransferStrings.h"
#include "comm/qt/CDlgTransferProgress.h"
#include "comm/qt/FileFilter.h"
#include "platform/Globals.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace korveld::comm {

namespace {
// The length goes along with the pointer, so the resource text needs no terminating null.
QString Text(std::uint32_t id)
{
    auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}
std::string ToBytes(const QString& s) { return s.toUtf8().toStdString(); }
QString FromBytes(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
} // namespace

// The model is made in the initialiser list and given this window before any widget exists, so its
// constructor must not call back into the window.
CDlgTransferWindow::CDlgTransferWindow(QWidget* parent, ITransferFrame& frame, std::function<void(int)> notice)
    : QDialog(parent), frame_(frame), notice_(std::move(notice)), model_(std::make_unique<CDlgTransfer>(frame, *this))
{
    setWindowTitle(Text(kIdsTransferCaption));
    auto* grid = new QGridLayout(this);
    direction_ = new QComboBox(this);
    area_ = new QComboBox(this);
    fileLabel_ = new QLabel(this);
    file_ = new QLineEdit(this);
    file_->setReadOnly(true);
    file_->setMinimumWidth(280);
    reference_ = new QPushButton(Text(kIdsReference), this);
    addressLabel_ = new QLabel(Text(kIdsSpecifyAddress), this);
    bankLabel_ = new QLabel(Text(kIdsSpecifyBank), this);
    fromLabel_ = new QLabel(Text(kIdsFrom), this);
    toLabel_ = new QLabel(Text(kIdsTo), this);
    destFromLabel_ = new QLabel(Text(kIdsFrom), this);
    destToLabel_ = new QLabel(Text(kIdsTo), this);
    arrow_ = new QLabel(Text(66600), this);
    // Fields 0 and 1 are the first From and To, 2 and 3 the destination's. OnTransfer and
    // FocusEdit rely on this order.
    for (auto& e : range_) {
        e = new QLineEdit(this);
        platform::CTextLengthBound::Apply(e, 4);
    }
    // The range's access key reaches its first field.
    addressLabel_->setBuddy(range_[0]);
    bankLabel_->setBuddy(range_[0]);
    typeLabel_ = new QLabel(this);
    type_ = new QComboBox(this);
    size_ = new QLabel(this);
    ok_ = new QPushButton(Text(66601), this);
    cancel_ = new QPushButton(Text(66602), this);

    grid->addWidget(direction_, 0, 0, 1, 2);
    grid->addWidget(area_, 0, 2, 1, 2);
    grid->addWidget(fileLabel_, 1, 0);
    grid->addWidget(file_, 1, 1, 1, 3);
    grid->addWidget(reference_, 1, 4);
    grid->addWidget(typeLabel_, 2, 0);
    grid->addWidget(type_, 2, 1, 1, 3);
    grid->addWidget(addressLabel_, 3, 0, 1, 2);
    grid->addWidget(bankLabel_, 3, 2, 1, 2);
    grid->addWidget(fromLabel_, 4, 0);
    grid->addWidget(range_[0], 4, 1);
    grid->addWidget(toLabel_, 5, 0);
    grid->addWidget(range_[1], 5, 1);
    grid->addWidget(arrow_, 4, 2, 2, 1, Qt::AlignCenter);
    grid->addWidget(destFromLabel_, 4, 3);
    grid->addWidget(range_[2], 4, 4);
    grid->addWidget(destToLabel_, 5, 3);
    grid->addWidget(range_[3], 5, 4);
    grid->addWidget(size_, 6, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    grid->addLayout(buttons, 7, 0, 1, 5);

    connect(ok_, &QPushButton::clicked, this, &CDlgTransferWindow::OnTransfer);
    connect(cancel_, &QPushButton::clicked, this, &CDlgTransferWindow::reject);
    connect(reference_, &QPushButton::clicked, this, &CDlgTransferWindow::OnReference);
    // activated fires only on a user's choice, not on setCurrentIndex, so filling the combos from
    // the model does not run these handlers and clear the file. It also fires when the current
    // entry is picked again, which clears the file as well.
    connect(direction_, &QComboBox::activated, this, &CDlgTransferWindow::OnDirectionChange);
    connect(area_, &QComboBox::activated, this, &CDlgTransferWindow::OnAreaChange);
    connect(type_, &QComboBox::activated, this, [this](int i) { model_->SetCardType(i); });
    // The default chooser, which SetChooser can replace. A path with a slash opens at that file; a
    // bare name or an empty path opens in startFolder_.
    chooser_ = [this](bool save, const QString& filter) {
        const QString file = FromBytes(model_->Path());
        const QString start = file.contains(QLatin1Char('/')) ? file : startFolder_;
        return save ? QFileDialog::getSaveFileName(this, QString(), start, filter)
                    : QFileDialog::getOpenFileName(this, QString(), start, filter);
    };
}

CDlgTransferWindow::~CDlgTransferWindow()
{
    // The progress window is a child; it goes first, sending its own notices.
    if (progress_) {
        // The destroyed handler would write to progress_ in the middle of this destructor, so it
        // is cut off and the pointer is cleared by hand.
        disconnect(progress_, nullptr, this, nullptr);
        delete progress_;
        progress_ = nullptr;
    }
    // The model was given a reference to this window, so it goes while the window's other members
    // and widgets still exist.
    model_.reset();
}

int CDlgTransferWindow::RunModal()
{
    // A code left from an earlier run would make this one return before the dialog is shown.
    ended_.reset();
    InitDialog();
    // A file that could not be opened while the fields were set up ends the dialog at once.
    if (ended_)
        return *ended_;
    // The zero timer fires only once exec runs its event loop, so the transfer starts with the
    // dialog already open and EndDialog has a modal loop to end.
    if (State().automaticTransferState.load() == 2)
        QTimer::singleShot(0, this, &CDlgTransferWindow::OnTransfer);
    return exec();
}

// Rebuilds the direction list for the model's current area, so the area must be set in the model
// first. A memory card has its own pair of directions and its own stored index, and shows the card
// type in place of the file controls.
void CDlgTransferWindow::FillDirections()
{
    direction_->clear();
    if (model_->Area() == kAreaMemoryCard) {
        direction_->addItem(Text(kIdsCardToPlc));
        direction_->addItem(Text(kIdsPlcToCard));
        direction_->setCurrentIndex(model_->CardDirection());
    } else {
        direction_->addItem(Text(kIdsDirPlcToWin));
        direction_->addItem(Text(kIdsDirWinToPlc));
        direction_->setCurrentIndex(model_->Direction());
    }
    bool card = model_->Area() == kAreaMemoryCard;
    fileLabel_->setVisible(!card);
    file_->setVisible(!card);
    reference_->setVisible(!card);
    typeLabel_->setVisible(card);
    type_->setVisible(card);
}

void CDlgTransferWindow::InitDialog()
{
    auto& m = *model_;
    const int kind = frame_.GetPlcKind();
    // areas_ and the combo are filled in the same order, since OnAreaChange uses the combo index
    // to look up the area.
    areas_ = AreaList(kind, m.IsFileRegisterCompareMode());
    area_->clear();
    for (TransferArea a : areas_)
        area_->addItem(Text(kIdsAreaNormal + static_cast<std::uint32_t>(a)));
    auto at = std::find(areas_.begin(), areas_.end(), m.Area());
    // An area that this kind does not offer leaves the combo with nothing selected.
    area_->setCurrentIndex(at == areas_.end() ? -1 : static_cast<int>(at - areas_.begin()));
    type_->clear();
    for (int i = 0; i < MemoryCardTypeCount(kind, frame_.GetPlcModel()); ++i)
        type_->addItem(Text(kIdsCardTypeFirst + static_cast<std::uint32_t>(i)));
    // A stored type past the end of the list selects nothing: with three types, 0 to 2 are valid
    // and 3 gives -1.
    type_->setCurrentIndex(m.CardType() < type_->count() ? m.CardType() : -1);
    FillDirections();
    file_->setText(FromBytes(m.Path()));
    UpdateSizeCaption();

    // All range fields are hidden first; the file's extension or a print mode below then shows the
    // ones it needs.
    ShowRangeFields(RangeFields::Hidden);
    switch (ExtensionOf(m.Path())) {
    case kExtKdt: {
        // With the error code, file_size reports a missing or unreadable file here instead of
        // throwing. The length is needed to propose the address range.
        std::error_code ec;
        auto length = std::filesystem::file_size(m.Path(), ec);
        if (ec) {
            m.Finish(kFinishFileError);
            return;
        }
        ShowRangeFields(RangeFields::Address);
        auto texts = ProposedAddressRange(kind, length);
        range_[0]->setText(FromBytes(texts.from));
        range_[1]->setText(FromBytes(texts.to));
        break;
    }
    case kExtKfr: ShowRangeFields(RangeFields::Bank); break;
    default: break;
    }

    // Puts a fixed text in the file field and changes the caption; the model's path stays as it
    // is.
    auto online = [&](std::uint32_t fileId, std::uint32_t caption) {
        file_->setText(Text(fileId));
        setWindowTitle(Text(caption));
    };
    if (m.IsRegisterVerifyMode() || m.IsFileRegisterCompareMode()) {
        online(m.IsRegisterVerifyMode() ? kIdsRegisterOnline : kIdsFileRegisterOnline,
               m.IsRegisterVerifyMode() ? kIdsCaptionRegisterVerify : kIdsCaptionFileRegisterCompare);
        // Verify and compare work with a fixed direction and area. This has to follow
        // FillDirections, which would show the reference button again.
        direction_->setEnabled(false);
        area_->setEnabled(false);
        reference_->hide();
    } else if (m.IsRegisterPrintMode() || m.IsFileRegisterPrintMode()) {
        bool registers = m.IsRegisterPrintMode();
        online(registers ? kIdsRegisterOnline : kIdsFileRegisterOnline,
               registers ? kIdsCaptionRegisterPrint : kIdsCaptionFileRegisterPrint);
        // The print modes show only the first From and To, filled from the model and disabled, so
        // the preset range can be read but not edited.
        for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(toLabel_),
                           static_cast<QWidget*>(range_[0]), static_cast<QWidget*>(range_[1])})
            w->show();
        (registers ? addressLabel_ : bankLabel_)->show();
        range_[0]->setText(FromBytes(m.RangeText(0)));
        range_[1]->setText(FromBytes(m.RangeText(1)));
        range_[0]->setEnabled(false);
        range_[1]->setEnabled(false);
    }
}

// Address shows one range, Bank a source and a destination range, Hidden none. Only Bank fills in
// values, 0 to 255 on both sides, replacing what was typed; for Address the callers set the
// proposed range afterwards.
void CDlgTransferWindow::ShowRangeFields(RangeFields fields)
{
    bool address = fields == RangeFields::Address, bank = fields == RangeFields::Bank;
    for (QWidget* w : {static_cast<QWidget*>(fromLabel_), static_cast<QWidget*>(toLabel_),
                       static_cast<QWidget*>(range_[0]), static_cast<QWidget*>(range_[1])})
        w->setVisible(address || bank);
    addressLabel_->setVisible(address);
    for (QWidget* w : {static_cast<QWidget*>(bankLabel_), static_cast<QWidget*>(destFromLabel_),
                       static_cast<QWidget*>(destToLabel_), static_cast<QWidget*>(range_[2]),
                       static_cast<QWidget*>(range_[3]), static_cast<QWidget*>(arrow_)})
        w->setVisible(bank);
    if (bank) {
        range_[0]->setText(QStringLiteral("0"));
        range_[2]->setText(QStringLiteral("0"));
        range_[1]->setText(QStringLiteral("255"));
        range_[3]->setText(QStringLiteral("255"));
    }
}

void CDlgTransferWindow::UpdateSizeCaption()
{
    std::error_code ec;
    // An empty path skips the file query and counts as length 0. On failure file_size returns the
    // largest value of its type, so the error code is checked below and 0 is used instead.
    auto length = model_->Path().empty() ? 0 : std::filesystem::file_size(model_->Path(), ec);
    size_->setText(FromBytes(SizeCaption(model_->Path(), model_->Direction(), ec ? 0 : length)));
}

void CDlgTransferWindow::OnAreaChange(int index)
{
    if (index < 0 || index >= static_cast<int>(areas_.size()))
        return;
    // A file chosen for the old area is dropped along with the change. The model must have the new
    // area before FillDirections reads it.
    model_->SetTransferFile(model_->Direction(), areas_[static_cast<std::size_t>(index)], {});
    file_->clear();
    ShowRangeFields(RangeFields::Hidden);
    FillDirections();
    UpdateSizeCaption();
}

void CDlgTransferWindow::OnDirectionChange(int index)
{
    // The path is cleared under the old direction first, then the new one is set. For a memory
    // card the index goes to the card direction and the transfer direction stays unchanged.
    model_->SetTransferFile(model_->Direction(), model_->Area(), {});
    file_->clear();
    ShowRangeFields(RangeFields::Hidden);
    if (model_->Area() == kAreaMemoryCard)
        model_->SetCardDirection(index);
    else
        model_->SetDirection(static_cast<TransferDirection>(index));
    UpdateSizeCaption();
}

void CDlgTransferWindow::OnReference()
{
    // From PLC to Windows the file is written, so a save dialog is asked for; the other way an
    // existing file is opened.
    const bool save = model_->Direction() == kPlcToWin;
    QString filter = ToQtFilter(TransferFilter(model_->Area(), frame_.GetPlcKind(),
                                               platform::Globals().EnableUserFunction != 0));
    QString path = chooser_(save, filter);
    if (path.isEmpty())
        return;
    bool accepted = model_->ChooseFile(ToBytes(path));
    // The field is read back from the model, so it shows the path the model holds whether or not
    // the choice was accepted.
    file_->setText(FromBytes(model_->Path()));
    ShowRangeFields(accepted ? RangeFieldsFor(model_->Path(), model_->Direction()) : RangeFields::Hidden);
    if (accepted && RangeFieldsFor(model_->Path(), model_->Direction()) == RangeFields::Address) {
        std::error_code ec;
        auto length = std::filesystem::file_size(model_->Path(), ec);
        // A file whose size cannot be read, such as a new name to save to, gets the range proposed
        // for length 0.
        auto texts = ProposedAddressRange(frame_.GetPlcKind(), ec ? 0 : length);
        range_[0]->setText(FromBytes(texts.from));
        range_[1]->setText(FromBytes(texts.to));
    }
    if (accepted)
        ok_->setFocus();
    UpdateSizeCaption();
}

void CDlgTransferWindow::OnTransfer()
{
    // A second press, or the automatic start, must not begin another transfer while a progress
    // window is up.
    if (progress_ != nullptr)
        return;
    model_->SetRangeTexts(ToBytes(range_[0]->text()), ToBytes(range_[1]->text()), ToBytes(range_[2]->text()),
                          ToBytes(range_[3]->text()));
    model_->OnTransfer();
}

void CDlgTransferWindow::reject()
{
    // Cancel ends the dialog only before a transfer; the progress window's Cancel stops one.
    if (model_->IsRunning() || progress_ != nullptr)
        return;
    EndDialog(kFinishCancelled);
}

void CDlgTransferWindow::StartProgressWindow(const std::string& direction, const std::string& area,
                                             const std::string& file)
{
    // As a child of this modal dialog the progress window still takes input while exec blocks the
    // other windows. It posts its closing message to the model's id.
    progress_ = new CDlgTransferProgress(this, model_->Id(), notice_);
    progress_->SetTexts(direction, area, file);
    // If the window is destroyed without CloseProgress, the pointer is cleared here, or OnTransfer
    // and reject would stay blocked.
    connect(progress_, &QObject::destroyed, this, [this] { progress_ = nullptr; });
    if (centre_)
        progress_->CentreOn((*centre_)[0], (*centre_)[1], (*centre_)[2], (*centre_)[3]);
    progress_->show();
    progress_->raise();
    progress_->activateWindow();
    // Hiding a dialog ends its modal loop: it stays disabled behind the progress window instead.
}

void CDlgTransferWindow::StartProgress(int range)
{
    if (progress_)
        progress_->StartProgress(range);
}

void CDlgTransferWindow::SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra)
{
    if (progress_)
        progress_->SetProgress(kind, position, total, extra);
}

void CDlgTransferWindow::CloseProgress()
{
    if (progress_) {
        auto* p = progress_;
        // Cleared before the call, so that the dialog no longer counts the window as open while it
        // is closing; the window deletes itself later.
        progress_ = nullptr;
        p->CloseProgress();
    } else {
        // With no window to post the closing message, it is posted here, so the model's id gets it
        // either way.
        platform::PostMessage(model_->Id(), kMsgProgressClosed, 0, 0);
    }
}

void CDlgTransferWindow::EndDialog(int code)
{
    // done can lead to further calls while it closes the dialog; these are ignored and the first
    // code stands. ended_ keeps that code for RunModal, in case the dialog ends before exec is
    // reached.
    if (ending_)
        return;
    ending_ = true;
    ended_ = code;
    done(code);
    ending_ = false;
}

void CDlgTransferWindow::AfterPause(int ms, std::function<void()> then)
{
    // With this window as context, the callback is dropped if the window is destroyed before the
    // pause is over.
    QTimer::singleShot(ms, this, std::move(then));
}

void CDlgTransferWindow::FocusEdit(comm::RangeEdit edit)
{
    switch (edit) {
    case kEditFrom: range_[0]->setFocus(); break;
    case kEditTo: range_[1]->setFocus(); break;
    case kEditDestFrom: range_[2]->setFocus(); break;
    case kEditDestTo: range_[3]->setFocus(); break;
    default: break;
    }
}

void CDlgTransferWindow::EnableControls(bool enable)
{
    for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(reference_),
                       static_cast<QWidget*>(direction_), static_cast<QWidget*>(area_)})
        w->setEnabled(enable);
    for (auto* e : range_)
        e->setEnabled(enable);
}

} // namespace korveld::comm
