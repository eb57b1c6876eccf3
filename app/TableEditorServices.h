#pragma once
// What the main frame and the application use of the table editors' documents
// and views. The editors implement these interfaces; the frame only holds the
// online documents through OnlineDocuments and calls them.

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::app {

// A view whose closing must wait for its running requests.
class ICancelableView {
public:
    virtual ~ICancelableView() = default;
    // Marks the view closing, cancels its requests and waits (bounded) until
    // its in-flight counter is 0; never fails.
    virtual void CancelRequestsAndWait() = 0;
};

// The register data and file register online documents.
class IOnlineRegisterDocument {
public:
    virtual ~IOnlineRegisterDocument() = default;
    virtual void SetOnline(bool keepData) = 0;
    // Starts every view's read cycle (0x1402).
    virtual void StartMonitoring() = 0;
    // The first view has no controller read pending.
    [[nodiscard]] virtual bool IsReadIdle() const = 0;
};

class ILinkTableDocument {
public:
    virtual ~ILinkTableDocument() = default;
    virtual void SetOnline(int selector) = 0;
    // Words already in host order; size in bytes. False when the words are
    // no link table (the table is then left empty).
    virtual bool LoadWordImage(const std::uint16_t* words, std::size_t sizeBytes) = 0;
    // The image built for writing (used words only); FreeWordImage drops it.
    [[nodiscard]] virtual std::vector<std::uint16_t> GetWordImage() = 0;
    virtual void FreeWordImage() = 0;
    // After the controller took the window's table.
    virtual void SetModified(bool /*modified*/) {}
};

class IRioTableDocument {
public:
    virtual ~IRioTableDocument() = default;
    virtual void SetOnline(bool online) = 0;
    // 32 channel records of 4 words, low byte first.
    virtual void GetTableFromGrid(std::uint8_t (&table)[256]) = 0;
    virtual void FillGridFromTable(const std::uint8_t (&table)[256]) = 0;
    // After the frame wrote the table.
    virtual void SetModified(bool /*modified*/) {}
};

class IExtendedIoDocument {
public:
    virtual ~IExtendedIoDocument() = default;
    virtual void SetOnlineData(const std::uint8_t (&slots)[16]) = 0;
    virtual bool WriteTableFile(const std::string& path, const std::uint8_t (&slots)[16]) = 0;
    virtual bool ReadTableFile(const std::string& path, std::uint8_t (&slots)[16]) = 0;
    [[nodiscard]] virtual bool CompareTableFile(const std::string& path, const std::uint8_t (&slots)[16]) = 0;
    // After the controller took the window's table.
    virtual void SetModified(bool /*modified*/) {}
};

// The online documents of the run; each document clears its pointer when it
// goes. Not owned.
struct OnlineDocuments {
    IOnlineRegisterDocument* registerDoc = nullptr;
    IOnlineRegisterDocument* fileRegisterDoc = nullptr;
    ILinkTableDocument* linkTableDoc = nullptr;
    IRioTableDocument* rioTableDoc = nullptr;
    IExtendedIoDocument* extendedIoDoc = nullptr;
    void* ladderDoc = nullptr;            // the ladder editor's online document
    void* systemCompositionDoc = nullptr; // the system composition window's document
};

OnlineDocuments& Online();

// After a good status reply: the online register document and then the online
// file register document restart their read cycle when they are idle.
void RestartIdleMonitoring(OnlineDocuments& docs);
// Restarts both without asking whether they are idle.
void RestartMonitoring(OnlineDocuments& docs);

} // namespace korveld::app
