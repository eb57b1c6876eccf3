// The application's printer and the windows left on the screen.

#include "ProcessState.h"

#include "platform/qt/ApplicationPrinter.h"

#include <QApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPrinter>
#include <QWidget>

#include <optional>

namespace korveld::testsupport {
namespace {

// Read only where the test has made the application (the printer needs it).
class QtValueProbe final : public StateProbe {
public:
    QtValueProbe(std::function<std::string()> read, std::function<void()> restore)
        : read_(std::move(read)), restore_(std::move(restore))
    {
    }
    std::unique_ptr<Saved> Save() const override { return std::make_unique<SavedText>(*this); }

private:
    class SavedText final : public Saved {
    public:
        explicit SavedText(const QtValueProbe& p) : probe_(p), before_(p.Read()) {}
        std::string Changed() const override
        {
            const auto after = probe_.Read();
            if (!before_ || !after || *before_ == *after)
                return {};
            return "was " + *before_ + ", left " + *after;
        }
        void Restore() override
        {
            if (probe_.restore_ && !Changed().empty())
                probe_.restore_();
        }

    private:
        const QtValueProbe& probe_;
        std::optional<std::string> before_;
    };
    std::optional<std::string> Read() const
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            return std::nullopt;
        return read_();
    }
    std::function<std::string()> read_;
    std::function<void()> restore_;
};

std::string PrinterText()
{
    QPrinter& p = platform::ApplicationPrinter();
    const QPageLayout l = p.pageLayout();
    const QMarginsF m = l.margins();
    return QStringLiteral("'%1' format %2 file '%3' %4 %5 margins %6,%7,%8,%9 copies %10 colour %11 duplex %12 "
                          "%13 dpi full page %14 range %15 pages %16-%17")
        .arg(p.printerName())
        .arg(static_cast<int>(p.outputFormat()))
        .arg(p.outputFileName())
        .arg(l.pageSize().key())
        .arg(l.orientation() == QPageLayout::Landscape ? "landscape" : "portrait")
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom())
        .arg(p.copyCount())
        .arg(static_cast<int>(p.colorMode()))
        .arg(static_cast<int>(p.duplex()))
        .arg(p.resolution())
        .arg(p.fullPage() ? 1 : 0)
        .arg(static_cast<int>(p.printRange()))
        .arg(p.fromPage())
        .arg(p.toPage())
        .toStdString();
}

// A window a test leaves open stays in the way of the next one's windows
// (the active window, the keys); a window closed with deleteLater goes here.
std::string OpenWindowsText()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QString t;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            t += QStringLiteral("%1 '%2' '%3'; ").arg(w->metaObject()->className(), w->objectName(), w->windowTitle());
    return t.isEmpty() ? std::string("none") : t.toStdString();
}

const bool kRegistered = [] {
    // Put back as a new run starts with it (every test begins with that one).
    AddStateProbe("application printer",
                  std::make_unique<QtValueProbe>(PrinterText, [] { platform::ResetApplicationPrinter(); }));
    AddStateProbe("open windows", std::make_unique<QtValueProbe>(OpenWindowsText, nullptr));
    return true;
}();

} // namespace
} // namespace korveld::testsupport
