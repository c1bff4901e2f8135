// libFuzzer entry for the XML reader: reads arbitrary bytes, then checks that a copy of the document
// holds the same tree and points only into its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/XmlDocument.h"

namespace {

// Any false condition aborts the process, which is how the fuzzer learns that an input broke one
// of the checks below.
void require(bool condition)
{
    if (!condition) std::abort();
}

// std::less gives a total order even between pointers into unrelated buffers, where the built-in <
// is unspecified; the range is half-open, [begin, end).
bool inside(const char* pointer, const char* begin, const char* end)
{
    const std::less<const char*> before;
    return !before(pointer, begin) && before(pointer, end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    base::XmlDocument document;
    document.loadString(text.c_str());
    const base::XmlDocument copy(document);
    const char* copyText = copy.text();
    // The end is one past the terminating NUL, so a pointer at the terminator still counts as
    // inside; for the input "ab\0cd", strlen gives 2 and copyEnd is copyText + 3.
    const char* copyEnd = copyText + std::strlen(text.c_str()) + 1; // the text ends at its first NUL

    // An explicit stack of node pairs instead of recursion, so deeply nested input cannot exhaust
    // the call stack; the document itself is the root pair.
    std::vector<std::pair<const base::XmlNode*, const base::XmlNode*>> work{{&document, &copy}};
    while (!work.empty()) {
        const auto [original, copied] = work.back();
        work.pop_back();
        require(original->type == copied->type);
        // Both names must be null or both set before strcmp is reached, since strcmp needs two
        // valid strings.
        require((original->name == nullptr) == (copied->name == nullptr));
        if (copied->name) {
            require(inside(copied->name, copyText, copyEnd));
            require(std::strcmp(original->name, copied->name) == 0);
        }
        require(original->attributes.size() == copied->attributes.size());
        for (size_t i = 0; i < copied->attributes.size(); ++i) {
            const char* name = copied->attributes[i];
            require(inside(name, copyText, copyEnd));
            // The value found by name lookup must also lie in the copy's text and read the same as
            // a string and as an integer.
            const char* value = copied->attribute(name);
            require(value != nullptr && inside(value, copyText, copyEnd));
            require(std::strcmp(value, original->getString(name, "")) == 0);
            require(copied->getInt(name, 0) == original->getInt(name, 0));
        }
        require(original->children.size() == copied->children.size());
        for (size_t i = 0; i < copied->children.size(); ++i) {
            // Children are paired by index, so the copy must keep their order.
            work.emplace_back(&original->children[i], &copied->children[i]);
        }
    }
    return 0;
}
