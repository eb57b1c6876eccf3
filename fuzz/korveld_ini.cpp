// The model-list reader and the selections on arbitrary text, without disk:
// the input is a KORVELD.INI text, then configuration files separated by a
// line "---"; the INI names them "0", "1", ...
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

using namespace korveld::plcdef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static korveld::platform::ScopedScriptedPrompt prompt;
    // The list and the prompt outlive a run, so the prompt, the file reader and the models are set
    // up anew before this input's INI is loaded.
    static CPlcConfigList list;
    prompt->Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t sep = text.find("\n---\n", pos);
        parts.push_back(text.substr(pos, sep == std::string::npos ? std::string::npos : sep - pos));
        if (sep == std::string::npos)
            break;
        // The separator's five characters include both newlines, so a second "---" directly after
        // the first finds no leading newline and stays as text of the next part.
        pos = sep + 5;
    }
    list.SetFileReader([&parts](const std::string& path, std::size_t largest) {
        CPlcConfigList::FileText f;
        if (path.empty() || path.size() > 2 || path.find_first_not_of("0123456789") != std::string::npos)
            return f;
        // parts[0] is the INI text itself, so the file named "0" is parts[1] and "99" is
        // parts[100]. The check for one or two digits above keeps stoul from throwing.
        const std::size_t i = std::stoul(path) + 1;
        if (i >= parts.size())
            return f;
        if (parts[i].size() > largest)
            f.tooLong = true;
        else
            f.text = parts[i];
        return f;
    });
    list.ClearModels();
    list.SetModelListFlag(true);
    std::istringstream in(parts[0]);
    list.LoadModelList(in);
    for (std::size_t i = 0; i < list.Models().size() && i < 4; ++i) {
        (void)list.SelectTargetConfig(static_cast<std::int32_t>(i));
        (void)list.SelectConnectedConfig(list.Models()[i]->modelName);
        (void)list.NormalizeOperandText("R170", kSelectConnected);
    }
    (void)list.SelectConnectedConfig("RQX40");
    (void)list.SelectTargetConfig(-1);
    // The reader holds a reference to the local parts while the list is static, so it must be
    // dropped before parts goes away.
    list.SetFileReader(nullptr);
    return 0;
}
