// The model-list reader on arbitrary text. The listed paths are tried as
// files; only regular files are opened, so odd names cannot block.
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace korveld::plcdef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    korveld::platform::ScopedScriptedPrompt prompt;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CPlcConfigList list;
    list.SetModelListFlag(true);
    std::istringstream in(text);
    list.LoadModelList(in);
    (void)list.SelectTargetConfig(0);
    (void)list.SelectConnectedConfig("RQX40");
    return 0;
}
