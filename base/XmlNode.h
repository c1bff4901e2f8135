// One node of a read XML document: an element with its attributes and children, or a comment.
#pragma once

#include <cstdint>

#include "base/XmlList.h"

namespace base {

// A view into its document: names, values and the lists all live in the document's storage, so a node
// (and any copy of it) is valid as long as the document. Nodes are plain values: destroying or copying
// one never walks its subtree.
struct XmlNode {
    enum Type : int32_t {
        Element = 0,
        Comment = 2,
    };

    int32_t type = Element;
    // An element's tag name, or a comment's text; points into the document's text.
    const char* name = nullptr;
    // The child nodes, held by value in document order.
    XmlList<XmlNode> children;
    // Each points at an attribute's NUL-terminated name in the document's text; the value follows it.
    XmlList<const char*> attributes;

    // The first attribute, in document order, whose name equals key byte for byte.
    const char* attribute(const char* key) const; // its value, or null
    bool hasAttribute(const char* key) const;
    const char* getString(const char* key, const char* fallback) const;
    int32_t getInt(const char* key, int32_t fallback) const; // read by parseInt
    float getFloat(const char* key, float fallback) const;
    double getDouble(const char* key, double fallback) const;
};

} // namespace base
