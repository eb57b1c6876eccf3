/*
 * Runs a small search form in which clickable pictures take the place of check boxes. The two
 * switches live in data_ itself: eventFilter flips them there and ShowPictures makes the labels
 * follow, while the text stays in the edit until ReadControls fetches it. OK checks the text and
 * splits it into terms; closing by reject() still keeps the text and the switches but leaves the
 * old terms.
 */
#include "editor/qt/CDlgLadSearchCompact.h"

#include "editor/EditorStrings.h"
#include "platform/CodePage.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace korveld::editor::qt {

namespace {

constexpr int kPictureWidth = 32;
constexpr int kPictureHeight = 22;

// The contact (| |) or coil (( )) symbol; the "on" picture is highlighted.
QPixmap Symbol(bool coil, bool on)
{
    QPixmap pm(kPictureWidth, kPictureHeight);
    pm.fill(on ? QColor(0, 0, 128) : QColor(255, 255, 255));
    QPainter p(&pm);
    p.setPen(QPen(on ? Qt::white : Qt::black, 2));
    const int mid = kPictureHeight / 2;
    p.drawLine(1, mid, 11, mid);
    p.drawLine(kPictureWidth - 12, mid, kPictureWidth - 2, mid);
    if (coil) {
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. From 100
        // through 160 degrees more gives the left bow, 100 to 260; the next arc, from -80 to 80,
        // gives the right one.
        p.drawArc(QRect(10, 4, 8, kPictureHeight - 8), 100 * 16, 160 * 16);
        p.drawArc(QRect(kPictureWidth - 19, 4, 8, kPictureHeight - 8), -80 * 16, 160 * 16);
    } else {
        p.drawLine(12, 4, 12, kPictureHeight - 5);
        p.drawLine(kPictureWidth - 13, 4, kPictureWidth - 13, kPictureHeight - 5);
    }
    return pm;
}

} // namespace

CDlgLadSearchCompact::CDlgLadSearchCompact(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kSearchCaption)));
    // There is no layout: the controls are placed by fixed coordinates, which only fit this size.
    setFixedSize(190, 80);
    const char* names[2][2] = {{"static1743", "static1744"}, {"static1745", "static1746"}};
    for (int s = 0; s < 2; ++s)
        for (int on = 0; on < 2; ++on) {
            auto* l = new QLabel(this);
            l->setObjectName(QString::fromLatin1(names[s][on]));
            l->setPixmap(Symbol(s == 1, on == 1));
            l->resize(kPictureWidth, kPictureHeight);
            // A label has no clicked signal, so its mouse presses are caught in eventFilter.
            l->installEventFilter(this);
            pictures_[s][on] = l;
        }
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1154"));
    edit_->setMaxLength(5);
    edit_->setGeometry(96, 10, 84, kPictureHeight);
    enter_ = new QPushButton(platform::UiText(66677), this);
    enter_->setDefault(true);
    enter_->setGeometry(96, 44, 84, 26);
    connect(enter_, &QPushButton::clicked, this, &CDlgLadSearchCompact::accept);
    ShowPictures();
}

void CDlgLadSearchCompact::SetData(const SearchDialogData& data)
{
    data_ = data;
    edit_->setText(QString::fromStdString(platform::ToUtf8(data.text)));
    edit_->selectAll();
    ShowPictures();
}

QLabel* CDlgLadSearchCompact::VisiblePicture(int which) const
{
    return pictures_[which][Switch(which) ? 1 : 0];
}

// The pictures sit on the edit's line: contacts at x 20, coils at x 58.
void CDlgLadSearchCompact::ShowPictures()
{
    // The row comes from the edit, so its geometry must be set before this runs.
    const int y = edit_->geometry().top();
    const int xs[2] = {20, 58};
    for (int s = 0; s < 2; ++s) {
        const bool on = Switch(s);
        for (int k = 0; k < 2; ++k) {
            // Both pictures of a switch share one place. With a width of 32, contacts start at 20
            // - 16 + 8 = 12 and coils at 50, so they end short of the edit at 96.
            pictures_[s][k]->move(xs[s] - kPictureWidth / 2 + 8, y);
            pictures_[s][k]->setVisible((k == 1) == on);
        }
    }
}

void CDlgLadSearchCompact::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowPictures();
    edit_->setFocus();
}

bool CDlgLadSearchCompact::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int s = 0; s < 2; ++s)
            if (watched == pictures_[s][0] || watched == pictures_[s][1]) {
                // A reference into data_, so the flip is stored at once and outlives a cancel. Any
                // nonzero value turns to 0, and 0 to 1.
                int& flag = s == 0 ? data_.contacts : data_.coils;
                flag = flag != 0 ? 0 : 1;
                ShowPictures();
                return true;
            }
    return QDialog::eventFilter(watched, event);
}

// Text that does not fit the code page is kept as typed, in UTF-8. Only reject() can meet that
// case, as accept() tests the text first.
void CDlgLadSearchCompact::ReadControls()
{
    const std::string typed = edit_->text().trimmed().toStdString();
    data_.text = platform::FromUtf8(typed).value_or(typed);
}

void CDlgLadSearchCompact::accept()
{
    // Searched texts are matched with the program's, which are code-page
    // bytes: a character the page cannot hold is named, the dialog stays.
    if (!platform::TypedTextToCodePage(edit_->text().trimmed().toStdString())) {
        edit_->setFocus();
        return;
    }
    // From here data_.text is already the new one, even if the split below finds no term and the
    // dialog stays open.
    ReadControls();
    std::vector<std::string> terms = SplitSearchTerms(data_.text);
    if (terms.empty()) {
        edit_->setFocus();
        return;
    }
    data_.terms = std::move(terms);
    QDialog::accept();
}

void CDlgLadSearchCompact::reject()
{
    ReadControls();
    QDialog::reject();
}

} // namespace korveld::editor::qt
