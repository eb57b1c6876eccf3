/*
 * Routes the window's print commands to one of two print jobs, chosen by crossReferencePrint_: the
 * ladder, or the stored result of a Cross-reference dialog. Each route first lays out for the
 * device with PreparePrint, which returns a message id when it refuses, and then paints with
 * PrintPrepared. The flag must not change between the two calls, since both read it to pick the
 * job. It stays set after a cross-reference print, so later framework prints repeat that result
 * until a ladder command clears it.
 */
#include "editor/qt/CViewLadder.h"

#include "editor/qt/CDlgLadSetPage.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QPrinter>

namespace korveld::editor::qt {

namespace {

void ShowPrintMessage(std::uint32_t id)
{
    (void)platform::ShowMessage(id, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
}

} // namespace

void CViewLadder::OnFileSetPage()
{
    if (RunLadSetPage(doc_.IsMonitoring(), this) == kLadSetPagePreview) {
        crossReferencePrint_ = false;
        OnFrameworkPrintPreview();
    }
}

void CViewLadder::OnFilePrint()
{
    crossReferencePrint_ = false;
    OnFrameworkPrint();
}

void CViewLadder::OnFilePrintPreview()
{
    crossReferencePrint_ = false;
    OnFrameworkPrintPreview();
}

void CViewLadder::PrintCrossReference(CrossReferencePrintData data, bool preview)
{
    // Stored before printing starts, because PreparePrint reads the member and the preview may lay
    // it out again.
    crossReference_ = std::move(data);
    crossReferencePrint_ = true;
    if (preview)
        OnFrameworkPrintPreview();
    else
        OnFrameworkPrint();
}

std::uint32_t CViewLadder::PreparePrint(QPagedPaintDevice& device)
{
    if (crossReferencePrint_) {
        crossReferencePrintJob_ = std::make_unique<CCrossReferencePrintJob>();
        return crossReferencePrintJob_->Prepare(device, crossReference_, plcdef::GetPrintSettings());
    }
    // A fresh job per layout takes the options and radix as they are now, so a layout made before
    // a change is not reused.
    ladderPrint_ = std::make_unique<CLadderPrintJob>(doc_, font_, core_->Options(), core_->Radix());
    ladderPrint_->SetStatusHost(this);
    return ladderPrint_->Prepare(device, plcdef::GetPrintSettings(), GetLadderPrintSettings());
}

bool CViewLadder::PrintPrepared(QPagedPaintDevice& device)
{
    if (crossReferencePrint_)
        return crossReferencePrintJob_ != nullptr && crossReferencePrintJob_->Print(device, doc_.GetTitle());
    return ladderPrint_ != nullptr && ladderPrint_->Print(device, doc_.GetTitle());
}

std::uint32_t CViewLadder::PrintTo(QPagedPaintDevice& device)
{
    if (const std::uint32_t message = PreparePrint(device); message != 0)
        return message;
    (void)PrintPrepared(device);
    return 0;
}

void CViewLadder::OnFrameworkPrint()
{
    QPrinter& printer = platform::ApplicationPrinter();
    // Laid out before the print dialog and again for the printer it chose.
    if (const std::uint32_t message = PreparePrint(printer); message != 0) {
        ShowPrintMessage(message);
        return;
    }
    // The job pointer is set here, since PreparePrint returned 0 under the same flag.
    const int pages = crossReferencePrint_ ? crossReferencePrintJob_->Pages() : ladderPrint_->Pages();
    if (!platform::RunPrintDialog(this, pages))
        return;
    if (const std::uint32_t message = PreparePrint(printer); message != 0) {
        ShowPrintMessage(message);
        return;
    }
    (void)PrintPrepared(printer);
}

void CViewLadder::OnFrameworkPrintPreview()
{
    // A trial layout lets a refusal appear as one message instead of an opened preview.
    if (const std::uint32_t message = PreparePrint(platform::ApplicationPrinter()); message != 0) {
        ShowPrintMessage(message);
        return;
    }
    // The preview repaints for every page set-up it is shown with; a layout
    // that no longer fits prints nothing.
    platform::RunPrintPreview(
        this,
        [this](QPrinter& p) {
            if (PreparePrint(p) == 0)
                (void)PrintPrepared(p);
        },
        QStringLiteral("LadderPrintPreview"));
}

} // namespace korveld::editor::qt
