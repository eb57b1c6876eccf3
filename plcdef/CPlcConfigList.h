#pragma once
// The one object through which the program learns what a controller model
// offers. It holds the model list read from KORVELD.INI and three model
// configurations at once: the built-in default (selector 0), the connected
// controller's (1) and the build target's (2). Every query takes the selector
// last. Returned descriptors point into the selected configuration: never free
// them, and never keep them across a change of that configuration. UI thread.

#include "plcdef/CMemoryAreaTable.h"
#include "plcdef/CPlcModelConfig.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {

struct CPlcModelEntry {
    std::string modelName; // from the file's TARGET line
    std::string path;      // the KORVELD.INI line as written
};

// What the start-up reads is bounded before it is read. The identification
// knows 17 models, which use three configurations, and the build target is
// the default: a KORVELD.INI naming more files than this is no such list.
inline constexpr std::size_t kMaxModelFiles = 64;
// Its lines are paths, at most a path's length each, with comments between.
inline constexpr std::size_t kLargestModelList = std::size_t{1} << 20;
// A configuration file holds one line per operand code and function number
// of its model (some 300 lines of at most a few hundred characters), with
// room for comments.
inline constexpr std::size_t kLargestConfigFile = std::size_t{256} << 10;

inline constexpr std::int32_t kSelectDefault = 0;
inline constexpr std::int32_t kSelectConnected = 1;
inline constexpr std::int32_t kSelectTarget = 2;

class CPlcConfigList {
public:
    CPlcConfigList();
    CPlcConfigList(const CPlcConfigList&) = delete;
    CPlcConfigList& operator=(const CPlcConfigList&) = delete;

    // ---- life cycle and selection ----
    // A new configuration holding every built-in row and the 114 functions.
    [[nodiscard]] static std::unique_ptr<CPlcModelConfig> CreateDefaultConfig();
    // Start-up: reads the model list from the file (by default KORVELD.INI in
    // the current directory). A file that cannot be opened, or is no regular
    // file, leaves the list empty and the flag 0, silently; one longer than
    // kLargestModelList is refused as a list without a model.
    void ReadModelListFile(const std::string& path = "KORVELD.INI");
    // The model list from an open KORVELD.INI; shows 62548 and clears the
    // model-list flag when no listed file names a model, or when it names
    // more than kMaxModelFiles files (then none is opened).
    void LoadModelList(std::istream& in);
    // Reads one configuration file for its model name and appends the entry;
    // a file that cannot be opened, is longer than kLargestConfigFile or
    // names no model is skipped silently.
    void AddModelFile(const std::string& path);
    // The same from the file's text.
    void AddModelText(std::istream& in, const std::string& path);
    // Fills a configuration from a configuration file; always TRUE.
    static bool ParseConfigFile(std::istream& in, CPlcModelConfig& config);

    [[nodiscard]] bool SelectConnectedConfig(const std::string& modelName);
    [[nodiscard]] bool SelectTargetConfig(std::int32_t listNo);
    // The selected configuration; the default where the selected one does not
    // exist yet (or for a selector other than 0, 1, 2), never null.
    [[nodiscard]] const CPlcModelConfig& GetConfig(std::int32_t selector) const;
    [[nodiscard]] bool HasConfig(std::int32_t selector) const;

    // How files are read: by default platform::ReadWholeRegularFile (regular
    // files only, their length checked before a byte is read). Tests and
    // fuzzers put their texts in its place and need no disk.
    struct FileText {
        std::optional<std::string> text; // none: the file cannot be opened, or is too long
        bool tooLong = false;            // longer than the largest asked for
    };
    using FileReader = std::function<FileText(const std::string& path, std::size_t largest)>;
    void SetFileReader(FileReader reader);

    [[nodiscard]] const std::vector<std::unique_ptr<CPlcModelEntry>>& Models() const { return models_; }
    [[nodiscard]] bool ModelListFlag() const { return modelListFlag_; }
    void SetModelListFlag(bool on) { modelListFlag_ = on; }
    void ClearModels()
    {
        models_.clear();
        unreadableListNo_ = -1;
    }

    // ---- queries ----
    [[nodiscard]] const CMemoryArea* GetMemoryArea(std::int32_t index) const { return memoryAreas_.GetAt(index); }
    [[nodiscard]] std::int32_t GetMaxProgramSize(std::int32_t sel) const { return GetConfig(sel).nMaxProgramSize; }
    [[nodiscard]] std::int32_t GetLinkPageCount(std::int32_t sel) const { return GetConfig(sel).nLinkPageCount; }
    [[nodiscard]] std::int32_t GetLinkEntryCount(std::int32_t sel) const { return GetConfig(sel).nLinkEntryCount; }
    [[nodiscard]] std::int32_t GetLinkTableBytes(std::int32_t sel) const { return GetConfig(sel).nLinkTableBytes; }
    [[nodiscard]] std::int32_t GetLinkMaxAddress(std::int32_t sel) const { return GetConfig(sel).nLinkMaxAddress; }

    [[nodiscard]] const CFunctionDef& FindFunction(std::int32_t number, std::int32_t sel) const;
    [[nodiscard]] const CFunctionDef* FindFunctionByClass(std::int32_t nClass, std::int32_t sel) const;
    [[nodiscard]] std::int32_t FunctionTextToNumber(std::string_view text, std::int32_t sel) const;
    void GetCoilKindNames(std::vector<CoilKindName>& out, std::int32_t sel) const;
    [[nodiscard]] std::int32_t GetCoilArgumentTypeOfText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] std::int32_t GetCoilArgumentType(std::int32_t code, std::int32_t sel) const;
    [[nodiscard]] static std::string GetCoilModifierText(std::int32_t modifier);
    [[nodiscard]] std::int32_t FindCoilIndex(std::string_view text, std::int32_t sel) const;

    [[nodiscard]] const CContactDetect* DetectContactKind(std::span<const std::uint16_t> words, std::int32_t sel) const;
    [[nodiscard]] const CCoilDetect* DetectCoilKind(std::span<const std::uint16_t> words, std::int32_t sel) const;
    [[nodiscard]] const CValueArgument* DetectValueArgument(std::span<const std::uint16_t> words,
                                                            std::int32_t accessMethod, std::int32_t sel) const;
    [[nodiscard]] const CBitArgument* DetectBitArgument(std::span<const std::uint16_t> words, std::int32_t sel) const;
    [[nodiscard]] const CPortArgument* DetectPortArgument(std::span<const std::uint16_t> words, std::int32_t sel) const;

    [[nodiscard]] const CContactDetect* FindContactKind(std::int32_t code, std::int32_t sel) const;
    [[nodiscard]] const CCoilDetect* FindCoilKind(std::int32_t code, std::int32_t sel) const;
    [[nodiscard]] const CValueArgument* FindValueArgument(std::int32_t code, std::int32_t sel) const;
    [[nodiscard]] const CBitArgument* FindBitArgument(std::int32_t code, std::int32_t sel) const;
    [[nodiscard]] const CPortArgument* FindPortArgument(std::int32_t code, std::int32_t sel) const;

    [[nodiscard]] const CContactDetect* ContactTextToOpcode(std::string_view text, LocationValues& values,
                                                            std::int32_t sel) const;
    [[nodiscard]] const CCoilDetect* CoilTextToOpcode(std::string_view text, LocationValues& values,
                                                      std::int32_t sel) const;
    [[nodiscard]] const CValueArgument* ValueTextToOpcode(std::string_view text, LocationValues& values,
                                                          std::int32_t sel) const;
    [[nodiscard]] const CBitArgument* BitTextToOpcode(std::string_view text, LocationValues& values,
                                                      std::int32_t sel) const;
    [[nodiscard]] const CPortArgument* PortTextToOpcode(std::string_view text, LocationValues& values,
                                                        std::int32_t sel) const;

    [[nodiscard]] const CContactDetect* FindContactKindByText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] const CCoilDetect* FindCoilKindByText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] const CValueArgument* FindValueArgumentByText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] const CBitArgument* FindBitArgumentByText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] const CPortArgument* FindPortArgumentByText(std::string_view text, std::int32_t sel) const;

    // Canonical texts (the text is trimmed first); empty when no table takes it.
    [[nodiscard]] std::string NormalizeOperandText(std::string_view text, std::int32_t sel) const;  // value, contact, coil, bit, port
    [[nodiscard]] std::string NormalizeDeviceText(std::string_view text, std::int32_t sel) const;   // contact, coil, bit, port
    [[nodiscard]] std::string NormalizeArgumentText(std::string_view text, std::int32_t sel) const; // value, bit, port
    [[nodiscard]] std::string NormalizeValueText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] std::string NormalizeContactText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] std::string NormalizeCoilText(std::string_view text, std::int32_t sel) const;
    [[nodiscard]] std::string NormalizeValueTextUpper(std::string_view text, std::int32_t sel) const;

    // Monitor byte address and bit of the trimmed text by the value, contact,
    // coil and bit tables (with refuseA), then the port table.
    [[nodiscard]] bool TextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                            bool refuseA, std::int32_t sel) const;
    [[nodiscard]] bool ValueTextToMonitorAddress(std::string_view text, std::uint16_t& address, std::int32_t& bit,
                                                 bool refuseA, std::int32_t sel) const;
    [[nodiscard]] std::string MonitorAddressToValueText(std::uint32_t address, std::int32_t sel) const;

private:
    [[nodiscard]] bool ReadConfigFromFile(const std::string& path, std::int32_t listNo,
                                          std::unique_ptr<CPlcModelConfig>& out);

    std::vector<std::unique_ptr<CPlcModelEntry>> models_;
    CMemoryAreaTable memoryAreas_;
    std::unique_ptr<CPlcModelConfig> default_;
    std::unique_ptr<CPlcModelConfig> connected_;
    std::unique_ptr<CPlcModelConfig> target_;
    bool modelListFlag_ = false;
    // The model whose file could not be read when it was last selected.
    std::int32_t unreadableListNo_ = -1;
    FileReader reader_;
};

// The program's one configuration list, created on first use.
CPlcConfigList& PlcConfigList();

} // namespace korveld::plcdef
