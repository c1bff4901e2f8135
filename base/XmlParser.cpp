// The XML grammar: splits a text in place into the tree of its root element.
#include "base/XmlParser.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace base {

namespace {

// Character classes, looked up once per byte on the scanning loops. A carriage return is a blank, so
// text with CR LF line ends reads as with LF alone.
enum : uint8_t {
    EndOfData = 1,          // '<', '>', NUL: ends a run of character data
    EndOfTagName = 2,       // blank, '/', '>', NUL
    EndOfAttributeName = 4, // blank, '=', '>', NUL
    Separator = 8,          // blank, '/': passed over between attributes
    EndOfQuoteSearch = 16,  // either quote, '>', NUL
    EndOfDoubleQuoted = 32, // '"', '>', NUL
    EndOfSingleQuoted = 64, // '\'', '>', NUL
    Blank = 128,            // space, tab, line feed, carriage return
};

constexpr std::array<uint8_t, 256> makeClasses()
{
    std::array<uint8_t, 256> classes{};
    for (unsigned char c : {' ', '\t', '\n', '\r'}) {
        classes[c] |= EndOfTagName | EndOfAttributeName | Separator | Blank;
    }
    classes['<'] |= EndOfData;
    for (unsigned char c : {'>', '\0'}) {
        classes[c] |= EndOfData | EndOfTagName | EndOfAttributeName | EndOfQuoteSearch | EndOfDoubleQuoted |
                      EndOfSingleQuoted;
    }
    classes['/'] |= EndOfTagName | Separator;
    classes['='] |= EndOfAttributeName;
    classes['\''] |= EndOfQuoteSearch | EndOfSingleQuoted;
    classes['"'] |= EndOfQuoteSearch | EndOfDoubleQuoted;
    return classes;
}

constexpr std::array<uint8_t, 256> classes = makeClasses();

bool is(char c, uint8_t characterClass)
{
    return (classes[static_cast<unsigned char>(c)] & characterClass) != 0;
}

// The first character at or after p in the class, which must hold NUL so that the text's end stops it.
// Unrolled: each further byte is read only once the one before it has proved not to be that NUL.
template <uint8_t stop>
char* skipTo(char* p)
{
    for (;; p += 4) {
        if (is(p[0], stop)) return p;
        if (is(p[1], stop)) return p + 1;
        if (is(p[2], stop)) return p + 2;
        if (is(p[3], stop)) return p + 3;
    }
}

// The first character at or after p outside the class, which must not hold NUL.
template <uint8_t run>
char* skipOver(char* p)
{
    for (;; p += 4) {
        if (!is(p[0], run)) return p;
        if (!is(p[1], run)) return p + 1;
        if (!is(p[2], run)) return p + 2;
        if (!is(p[3], run)) return p + 3;
    }
}

class Parser {
public:
    Parser(char* text, size_t length, XmlNode& root, XmlStorage& storage)
        : text_(text), end_(text + length), root_(root), storage_(storage)
    {
    }

    ptrdiff_t run()
    {
        const ptrdiff_t result = readMarkup();
        // However the reading ended, the nodes read so far belong to the tree.
        while (!open_.empty()) closeInnermost();
        return result;
    }

private:
    struct OpenElement {
        size_t node;       // index in pending_, or RootIndex
        size_t firstChild; // index in pending_ of its first child
    };
    static constexpr size_t RootIndex = SIZE_MAX;

    // The handlers of the constructs return true to read on from p, or false with result_ set.
    ptrdiff_t readMarkup()
    {
        char* p = text_;
        for (;;) {
            p = skipTo<EndOfData>(p); // character data is not kept
            if (*p == '>') return fail(89, p);
            if (*p == '\0') return endOfText();
            ++p;
            bool goOn;
            if (*p == '?') {
                goOn = skipPast(p, 94);
            } else if (*p == '!') {
                if (p[1] == '-' && p[2] == '-') {
                    p += 3;
                    goOn = readComment(p);
                } else if (std::strncmp(p + 1, "DOCTYPE", 7) == 0) {
                    goOn = skipPast(p, 98);
                } else {
                    result_ = XmlParsed; // any other declaration ends the document
                    goOn = false;
                }
            } else if (*p == '/') {
                goOn = readEndTag(p);
            } else {
                goOn = readStartTag(p);
            }
            if (!goOn) return result_;
        }
    }

    // Only a text of blanks is a complete document without a root element.
    ptrdiff_t endOfText() const
    {
        return open_.empty() && skipOver<Blank>(text_) == end_ ? XmlParsed : end_ - text_;
    }

    char* find(char* from, char c) const
    {
        return static_cast<char*>(std::memchr(from, c, static_cast<size_t>(end_ - from)));
    }

    bool stop(ptrdiff_t result)
    {
        result_ = result;
        return false;
    }

    bool failWith(int code, const char* at) { return stop(fail(code, at)); }

    ptrdiff_t fail(int code, const char* at) const
    {
        std::printf("FAIL [%d]: %s", code, at);
        return at - text_;
    }

    // A declaration or processing instruction, passed over up to its '>'.
    bool skipPast(char*& p, int code)
    {
        char* close = find(p, '>');
        if (!close) return failWith(code, end_);
        p = close + 1;
        return true;
    }

    // p is just after "<!--".
    bool readComment(char*& p)
    {
        char* body = p;
        char* close = find(body, '>');
        if (!close) return failWith(105, end_);
        if (close - body < 2 || close[-1] != '-' || close[-2] != '-') return failWith(105, close);
        close[-2] = '\0';
        if (!open_.empty()) {
            XmlNode& comment = pending_.emplace_back();
            comment.type = XmlNode::Comment;
            comment.name = body;
        }
        p = close + 1;
        return true;
    }

    // p is at the '/' after '<'.
    bool readEndTag(char*& p)
    {
        char* name = p + 1;
        char* close = find(name, '>');
        if (!close) return failWith(111, end_);
        *close = '\0';
        if (open_.empty() || std::strcmp(nodeAt(open_.back().node).name, name) != 0) return stop(p - 1 - text_);
        closeInnermost();
        if (open_.empty()) return stop(XmlParsed); // the root is complete; the rest is not read
        p = close + 1;
        return true;
    }

    // p is just after '<'.
    bool readStartTag(char*& p)
    {
        char* name = p;
        char* nameEnd = skipTo<EndOfTagName>(p);
        if (*nameEnd == '\0') return failWith(125, nameEnd);
        const char terminator = *nameEnd;
        *nameEnd = '\0';

        attributes_.clear();
        char* close;
        bool selfClosing;
        if (terminator == '>') {
            close = nameEnd;
            selfClosing = false;
        } else if (terminator == '/') {
            close = find(nameEnd + 1, '>');
            if (!close) return failWith(125, end_);
            selfClosing = close == nameEnd + 1 || close[-1] == '/';
        } else if (nameEnd[1] == '>') {
            close = nameEnd + 1;
            selfClosing = false;
        } else {
            close = readAttributes(nameEnd + 1);
            if (!close) return false;
            selfClosing = close[-1] == '/';
        }

        const bool isRoot = open_.empty();
        const size_t index = isRoot ? RootIndex : pending_.size();
        if (!isRoot) pending_.emplace_back();
        XmlNode& element = nodeAt(index);
        element.name = name;
        element.attributes = XmlList<const char*>(storage_.copy<const char*>(attributes_.begin(), attributes_.end()),
                                                  attributes_.size());
        p = close + 1;
        if (!selfClosing) {
            open_.push_back(OpenElement{index, pending_.size()});
        } else if (isRoot) {
            return stop(XmlParsed); // a self-closing root is the whole document
        }
        return true;
    }

    // Reads the attributes from p into attributes_; returns the tag's closing '>', or null on failure.
    char* readAttributes(char* p)
    {
        for (;;) {
            p = skipOver<Separator>(p);
            if (*p == '>') return p;
            char* name = p;
            p = skipTo<EndOfAttributeName>(p);
            if (*p == '>' || *p == '\0') return failAttribute(133, p);
            *p++ = '\0';
            p = skipTo<EndOfQuoteSearch>(p);
            if (*p == '>' || *p == '\0') return failAttribute(136, p);
            const char quote = *p++;
            p = quote == '"' ? skipTo<EndOfDoubleQuoted>(p) : skipTo<EndOfSingleQuoted>(p);
            if (*p != quote) return failAttribute(138, p);
            *p++ = '\0';
            attributes_.push_back(name);
        }
    }

    char* failAttribute(int code, const char* at)
    {
        failWith(code, at);
        return nullptr;
    }

    XmlNode& nodeAt(size_t index) { return index == RootIndex ? root_ : pending_[index]; }

    // Stores the innermost open element's children, now complete, in the storage.
    void closeInnermost()
    {
        const OpenElement element = open_.back();
        open_.pop_back();
        const auto first = pending_.begin() + static_cast<ptrdiff_t>(element.firstChild);
        nodeAt(element.node).children =
            XmlList<XmlNode>(storage_.copy<XmlNode>(first, pending_.end()), pending_.size() - element.firstChild);
        pending_.erase(first, pending_.end());
    }

    char* const text_;
    char* const end_;
    XmlNode& root_;
    XmlStorage& storage_;
    // The children of every open element, grouped by parent in document order. Open elements are known
    // by index, so this list may grow freely; a child list is stored once, at its final size, when its
    // element closes.
    std::vector<XmlNode> pending_;
    std::vector<OpenElement> open_;
    std::vector<const char*> attributes_; // of the tag being read
    ptrdiff_t result_ = XmlParsed;
};

} // namespace

ptrdiff_t parseXml(char* text, size_t length, XmlNode& root, XmlStorage& storage)
{
    return Parser(text, length, root, storage).run();
}

} // namespace base
