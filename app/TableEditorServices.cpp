/*
 * Gives out the one shared set of online document pointers and restarts the read cycles of its two
 * register documents, skipping a null pointer.
 */
#include "app/TableEditorServices.h"

namespace korveld::app {

OnlineDocuments& Online()
{
    static OnlineDocuments docs;
    return docs;
}

void RestartIdleMonitoring(OnlineDocuments& docs)
{
    // Each document is judged alone, so a busy one does not hold back the other.
    if (docs.registerDoc != nullptr && docs.registerDoc->IsReadIdle())
        docs.registerDoc->StartMonitoring();
    if (docs.fileRegisterDoc != nullptr && docs.fileRegisterDoc->IsReadIdle())
        docs.fileRegisterDoc->StartMonitoring();
}

void RestartMonitoring(OnlineDocuments& docs)
{
    if (docs.registerDoc != nullptr)
        docs.registerDoc->StartMonitoring();
    if (docs.fileRegisterDoc != nullptr)
        docs.fileRegisterDoc->StartMonitoring();
}

} // namespace korveld::app
