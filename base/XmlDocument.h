// A read XML document: its root element, its own copy of the text, which the reading splits in place,
// and the storage of every node's lists.
#pragma once

#include <cstddef>
#include <memory>

#include "base/XmlStorage.h"
#include "base/XmlNode.h"

namespace base {

// Reads configuration-style XML: elements, attributes and comments up to the end of the root element.
// Character data, entities and CDATA are not read. The document itself is the root element.
class XmlDocument : public XmlNode {
public:
    XmlDocument() = default;
    // A copy owns copies of the text and of the tree, and points into them.
    XmlDocument(const XmlDocument& other);
    // A moved-from document is empty.
    XmlDocument(XmlDocument&& other) noexcept;
    XmlDocument& operator=(const XmlDocument& other);
    XmlDocument& operator=(XmlDocument&& other) noexcept;
    ~XmlDocument() = default;

    // Takes a copy of source and reads it; true on success. A failure with a code prints
    // "FAIL [code]: rest of the text" and keeps the nodes read so far.
    bool loadString(const char* source);
    // Reads the file found by findResource, or else by that name, up to its first NUL byte; false when
    // it is not a regular file or cannot be opened.
    bool loadFile(const char* fileName);

    // The document's text, split by the reading; null before anything was loaded.
    const char* text() const { return text_.get(); }

private:
    // Replaces the content by the nodes read from text[0, length), which is NUL-terminated there.
    bool read(std::unique_ptr<char[]> text, size_t length);

    std::unique_ptr<char[]> text_;
    size_t size_ = 0; // bytes of text_, its final NUL included
    XmlStorage lists_;     // the children and attribute lists of every node
};

} // namespace base
