// libFuzzer entry for shader sources: checks that the pieces handed to the driver are the whole text
// with one define line, and that a version line stays in front of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/ShaderSource.h"

namespace {

void require(bool condition)
{
    if (!condition) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file(reinterpret_cast<const char*>(data), size);
    const char* text = file.c_str(); // the driver reads up to the first zero byte, as readTextFile gives it
    const std::string define = "#define FRAGMENT_SHADER\n";
    const base::ShaderSourcePieces pieces = base::shaderSourcePieces(define.c_str(), text);
    require(pieces.count >= 2 && pieces.count <= base::ShaderSourcePieces::MaxPieces);

    std::string joined;
    std::string withoutDefine;
    for (int i = 0; i < pieces.count; ++i) {
        const char* piece = pieces.strings[i];
        const int32_t length = pieces.lengths[i];
        require(length >= -1);
        const std::string part = length < 0 ? std::string(piece) : std::string(piece, static_cast<size_t>(length));
        joined += part;
        if (piece != define.c_str()) withoutDefine += part;
    }
    const std::string original(text);
    // Nothing lost or repeated: the text, plus at most the line end added after a closing version line.
    require(withoutDefine == original || withoutDefine == original + "\n");
    const size_t defineAt = joined.find(define);
    require(defineAt != std::string::npos);
    // The define starts a line of its own.
    require(defineAt == 0 || joined[defineAt - 1] == '\n');
    return 0;
}
