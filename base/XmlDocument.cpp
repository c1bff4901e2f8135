// A read XML document: loading from a string or a resource file, and copying with its own storage.
#include "base/XmlDocument.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "base/RegularFile.h"
#include "base/ResourceLocation.h"
#include "base/XmlParser.h"

namespace base {

// The base copy is shallow: the root still points into the other document until the loop rewrites
// it.
XmlDocument::XmlDocument(const XmlDocument& other) : XmlNode(other)
{
    if (!other.text_) return;
    // size_ counts the final NUL, so the copy ends NUL-terminated too.
    text_.reset(new char[other.size_]);
    std::memcpy(text_.get(), other.text_.get(), other.size_);
    size_ = other.size_;

    // Every pointer into the other text moves to the same offset in this one.
    const std::less<const char*> before;
    const char* const from = other.text_.get();
    const auto relocate = [&](const char* pointer) {
        // std::less orders pointers into unrelated arrays, which a plain < does not; size_ was
        // already set above. A pointer 10 bytes into the other text becomes text_.get() + 10,
        // while null and outside pointers pass unchanged.
        if (!pointer || before(pointer, from) || !before(pointer, from + size_)) return pointer;
        return static_cast<const char*>(text_.get() + (pointer - from));
    };

    // Breadth and depth cost nothing on the stack: pending copies wait in a work list.
    std::vector<const char*> relocated;
    std::vector<std::pair<const XmlNode*, XmlNode*>> work{{&other, this}};
    while (!work.empty()) {
        const auto [source, copy] = work.back();
        work.pop_back();
        copy->name = relocate(source->name);
        relocated.clear();
        for (const char* attribute : source->attributes) relocated.push_back(relocate(attribute));
        copy->attributes =
            XmlList<const char*>(lists_.copy<const char*>(relocated.begin(), relocated.end()), relocated.size());
        // Children are first copied as they are, still pointing into the other document, and each
        // is rewritten when its pair is popped; the storage never moves a block, so their
        // addresses hold while more is allocated.
        XmlNode* copies = lists_.copy<XmlNode>(source->children.begin(), source->children.end());
        copy->children = XmlList<XmlNode>(copies, source->children.size());
        for (size_t i = 0; i < source->children.size(); ++i) work.emplace_back(&source->children[i], &copies[i]);
    }
}

// Text and storage blocks keep their addresses when moved, so the taken nodes need no relocation.
XmlDocument::XmlDocument(XmlDocument&& other) noexcept
    : XmlNode(std::exchange(static_cast<XmlNode&>(other), XmlNode())),
      text_(std::move(other.text_)),
      size_(std::exchange(other.size_, 0)),
      lists_(std::move(other.lists_))
{
}

XmlDocument& XmlDocument::operator=(const XmlDocument& other)
{
    // A full copy first, then a move, so a throwing copy leaves this document as it was.
    if (this != &other) *this = XmlDocument(other);
    return *this;
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept
{
    if (this != &other) {
        static_cast<XmlNode&>(*this) = std::exchange(static_cast<XmlNode&>(other), XmlNode());
        text_ = std::move(other.text_);
        size_ = std::exchange(other.size_, 0);
        lists_ = std::move(other.lists_);
    }
    return *this;
}

// The NUL is copied too, because parseXml needs text[length] to be NUL.
bool XmlDocument::loadString(const char* source)
{
    const size_t length = std::strlen(source);
    std::unique_ptr<char[]> text(new char[length + 1]);
    std::memcpy(text.get(), source, length + 1);
    return read(std::move(text), length);
}

bool XmlDocument::loadFile(const char* fileName)
{
    char path[ResourcePathSize];
    std::FILE* file = openRegularFile(findResource(fileName, path) ? path : fileName, "r");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::rewind(file);
    if (size < 0 || size >= INT_MAX) {
        std::fclose(file);
        return false;
    }
    std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
    const size_t got = std::fread(text.get(), 1, static_cast<size_t>(size), file);
    std::fclose(file);
    // fread may read fewer bytes than ftell reported, so the NUL goes after what was read; strlen
    // then stops at any earlier NUL, and only that much is parsed.
    text[got] = '\0';
    const size_t length = std::strlen(text.get());
    return read(std::move(text), length);
}

bool XmlDocument::read(std::unique_ptr<char[]> text, size_t length)
{
    // parseXml wants an empty root, and the old lists point into the old text that is released
    // just below.
    static_cast<XmlNode&>(*this) = XmlNode();
    lists_.clear();
    text_ = std::move(text);
    size_ = length + 1;
    return parseXml(text_.get(), length, *this, lists_) == XmlParsed;
}

} // namespace base
