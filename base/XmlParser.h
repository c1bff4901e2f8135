// The XML grammar: splits a text in place into the tree of its root element.
#pragma once

#include <cstddef>

#include "base/XmlStorage.h"
#include "base/XmlNode.h"

namespace base {

constexpr ptrdiff_t XmlParsed = -1;

// Reads text[0, length), where text[length] is NUL and no NUL comes before, into root (which should be
// empty), writing NULs into the text and pointing every name and value into it; the lists of the nodes
// are stored in the storage. Returns XmlParsed, or the offset of the failing
// position; a failure with a code also prints "FAIL [code]: text from that position". On failure the
// nodes read so far stay in root.
ptrdiff_t parseXml(char* text, size_t length, XmlNode& root, XmlStorage& storage);

} // namespace base
