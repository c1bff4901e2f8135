// Reading XML documents: structure, attribute getters, failure codes, robustness on large trees.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ParseInt.h"
#include "base/ResourceLocation.h"
#include "base/XmlDocument.h"
#include "tests/support/TempDirFixture.h"

using namespace base;
namespace fs = std::filesystem;

namespace {

struct Loaded {
    bool ok;
    std::string output; // what the reading printed
};

Loaded loadCapturing(XmlDocument& document, const std::string& text)
{
    testing::internal::CaptureStdout();
    const bool ok = document.loadString(text.c_str());
    std::fflush(stdout);
    return Loaded{ok, testing::internal::GetCapturedStdout()};
}

std::vector<std::string> attributeNames(const XmlNode& node)
{
    return std::vector<std::string>(node.attributes.begin(), node.attributes.end());
}

} // namespace

// A successful read prints nothing; a comment becomes a child node whose name is its inner text
// with the surrounding blanks kept, and the children keep the order of the source.
TEST(XmlDocument, ReadsElementsAttributesAndComments)
{
    XmlDocument document;
    const Loaded loaded = loadCapturing(document, "<a x='1' y=\"2.5\"><b/><!-- note --></a>");
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.output, "");

    EXPECT_EQ(document.type, XmlNode::Element);
    EXPECT_STREQ(document.name, "a");
    EXPECT_EQ(attributeNames(document), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(document.getInt("x", 0), 1);
    EXPECT_EQ(document.getFloat("y", 0.0f), 2.5f);
    ASSERT_EQ(document.children.size(), 2u);
    EXPECT_EQ(document.children[0].type, XmlNode::Element);
    EXPECT_STREQ(document.children[0].name, "b");
    EXPECT_TRUE(document.children[0].children.empty());
    EXPECT_EQ(document.children[1].type, XmlNode::Comment);
    EXPECT_STREQ(document.children[1].name, " note ");
}

// Only the element tree is kept: the declaration, the DOCTYPE and a comment before the root are
// passed over, and the loose text inside config adds no node, which is why config has exactly one
// child.
TEST(XmlDocument, SkipsDeclarationsAndCommentsOutsideTheRoot)
{
    XmlDocument document;
    const Loaded loaded = loadCapturing(document,
        "<?xml version=\"1.0\"?>\n<!DOCTYPE config>\n<!-- outside -->\n"
        "<config>\n  text is not kept\n  <item id=\"7\">\n    <sub/>\n  </item>\n</config>\n");
    ASSERT_TRUE(loaded.ok);
    EXPECT_STREQ(document.name, "config");
    ASSERT_EQ(document.children.size(), 1u);
    const XmlNode& item = document.children[0];
    EXPECT_STREQ(item.name, "item");
    EXPECT_EQ(item.getInt("id", 0), 7);
    ASSERT_EQ(item.children.size(), 1u);
    EXPECT_STREQ(item.children[0].name, "sub");
}

// Blanks around '=' are allowed, a single-quoted value may hold double quotes, and an empty value
// is returned as "" rather than the default. Names compare case by case, so "Case" is found and
// "case" is not.
TEST(XmlDocument, AttributeGetters)
{
    XmlDocument document;
    ASSERT_TRUE(document.loadString("<a n = '12abc' n='second' s='say \"hi\"' d=\"0.1\" Case='1' e=''/>"));

    EXPECT_STREQ(document.attribute("n"), "12abc"); // the first of two with one name
    // getInt reads the leading digits and ignores the rest, so "12abc" gives 12.
    EXPECT_EQ(document.getInt("n", -1), 12);
    EXPECT_STREQ(document.getString("s", "none"), "say \"hi\"");
    EXPECT_DOUBLE_EQ(document.getDouble("d", 0.0), 0.1);
    EXPECT_STREQ(document.getString("e", "none"), "");
    EXPECT_TRUE(document.hasAttribute("Case"));
    EXPECT_FALSE(document.hasAttribute("case"));

    // A missing attribute yields nullptr from attribute, and every typed getter then returns its
    // default.
    EXPECT_EQ(document.attribute("missing"), nullptr);
    EXPECT_STREQ(document.getString("missing", "none"), "none");
    EXPECT_EQ(document.getInt("missing", 5), 5);
    EXPECT_EQ(document.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(document.getDouble("missing", 2.5), 2.5);
}

// getInt follows the rules of parseInt below. A present attribute always gives a parsed number, so
// "0x" gives 0, not the default 9; only a missing one falls back.
TEST(XmlDocument, IntegersOfAttributes)
{
    XmlDocument document;
    ASSERT_TRUE(document.loadString("<a upper='0x1F' lower='0x1f' bare='0x' text='12px' neg=' -42'/>"));
    EXPECT_EQ(document.getInt("upper", 0), 31);
    EXPECT_EQ(document.getInt("lower", 0), 31);
    EXPECT_EQ(document.getInt("bare", 9), 0);
    EXPECT_EQ(document.getInt("text", 0), 12);
    EXPECT_EQ(document.getInt("neg", 0), -42);
    EXPECT_EQ(document.getInt("missing", 77), 77);
}

// Hexadecimal needs a lower-case "0x" as the very first characters, and only its low 28 bits are
// kept, with bit 27 as the sign: 0x8000000 is 134217728, minus 2^28 gives -134217728; 0xFFFFFFF is
// 268435455, minus 2^28 gives -1. Otherwise leading blanks and one sign are skipped and decimal
// digits are read up to the first other character, so " 0x1F" reads only "0" and "-3.9" gives -3.
TEST(ParseInt, HexadecimalAndDecimalRules)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"0xff", 255},
        {"0xFFFFFF", 0xFFFFFF},    // six digits: the plain value
        {"0x7FFFFFF", 0x7FFFFFF},  // seven digits below 8: still plain
        {"0x8000000", -134217728}, // bit 27 set: negative
        {"0xFFFFFFF", -1},
        {"0x12345678", 0x2345678}, // only the low 28 bits count
        {"0x1g", 1},               // the first other character ends the digits
        {"0X1F", 0},               // only a lower-case "0x" is hexadecimal
        {" 0x1F", 0},
        {"+17", 17},
        {"\t-3.9", -3},
        {"abc", 0},
        {"", 0},
        {"99999999999", INT32_MAX}, // out of range: saturates
        {"-99999999999", INT32_MIN},
    };
    // The quoted text is streamed after a failed expectation so that the failing case can be told
    // apart.
    for (const auto& [text, expected] : cases) EXPECT_EQ(parseInt(text), expected) << '"' << text << '"';
}

// These failures print "FAIL [code]: " followed by the rest of the text from the point where
// reading stopped, or nothing after the colon when the text ran out. A '>' outside a tag, even
// inside a comment, an attribute without '=', an unquoted value and mismatched quotes all end this
// way.
TEST(XmlDocument, FailuresWithACodePrintTheRestOfTheText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<a> b > c</a>", "FAIL [89]: > c</a>"},
        {"> <a/>", "FAIL [89]: > <a/>"},
        {"<?xml version='1.0'", "FAIL [94]: "},
        {"<!DOCTYPE config", "FAIL [98]: "},
        {"<a><!-- x > y --></a>", "FAIL [105]: > y --></a>"},
        {"<a><!-->", "FAIL [105]: >"},
        {"<a><!-- x", "FAIL [105]: "},
        {"<a></a", "FAIL [111]: "},
        {"<a", "FAIL [125]: "},
        {"<a/ ", "FAIL [125]: "},
        {"<a x>", "FAIL [133]: >"},
        {"<a x", "FAIL [133]: "},
        {"<a x=1>", "FAIL [136]: >"},
        {"<a x='1>", "FAIL [138]: >"},
        {"<a x=\"1'>", "FAIL [138]: >"},
        {"<a x='1", "FAIL [138]: "},
    };
    for (const auto& [text, expected] : cases) {
        // A fresh document per case keeps the nodes of an earlier partial read from affecting the
        // next one.
        XmlDocument document;
        const Loaded loaded = loadCapturing(document, text);
        EXPECT_FALSE(loaded.ok) << text;
        EXPECT_EQ(loaded.output, expected) << text;
    }
}

// Unmatched or crossed end tags, an unclosed root and text with no root element all return false
// but print nothing, so the output cannot tell these apart.
TEST(XmlDocument, StructuralFailuresPrintNothing)
{
    const char* cases[] = {
        "<a></b>",            // end tag of another element
        "<a><b></a></b>",     // crossed
        "</a>",               // end tag with nothing open
        "<a>",                // the root never ends
        "<a><b/>",
        "<!-- no root -->",
        "<?xml version='1.0'?>",
        "plain text",
    };
    for (const char* text : cases) {
        XmlDocument document;
        const Loaded loaded = loadCapturing(document, text);
        EXPECT_FALSE(loaded.ok) << text;
        EXPECT_EQ(loaded.output, "") << text;
    }
}

// Once the root is closed, nothing after it is read or checked. A self-closing root closes at
// once, and a "<![" section ends the reading with success and adds no child.
TEST(XmlDocument, ReadingStopsAtTheEndOfTheRoot)
{
    const char* cases[] = {
        "<a></a> > < trailing junk",
        "<a/><b/>",              // a self-closing root is the whole document
        "<a><![CDATA[ x ]]></a>", // any other declaration ends the reading, with success
    };
    for (const char* text : cases) {
        XmlDocument document;
        const Loaded loaded = loadCapturing(document, text);
        EXPECT_TRUE(loaded.ok) << text;
        EXPECT_EQ(loaded.output, "") << text;
        EXPECT_STREQ(document.name, "a") << text;
        EXPECT_TRUE(document.children.empty()) << text;
    }
}

// Loading "<old/>" first shows that a load of empty or blank text still clears the earlier
// contents: the name becomes nullptr and both lists end up empty.
TEST(XmlDocument, EmptyOrBlankTextIsAnEmptyDocument)
{
    for (const char* text : {"", " \t\r\n "}) {
        XmlDocument document;
        document.loadString("<old/>");
        EXPECT_TRUE(document.loadString(text)) << '"' << text << '"';
        EXPECT_EQ(document.name, nullptr);
        EXPECT_TRUE(document.children.empty());
        EXPECT_TRUE(document.attributes.empty());
    }
}

// A carriage return counts as a blank between attributes and tags, so the CRLF text gives the same
// tree as the LF text.
TEST(XmlDocument, CarriageReturnsReadAsBlanks)
{
    const std::string lf = "<root\n  a='1'\n  b=\"2\"\n>\n  <child\n    c='3'\n  />\n  <leaf\n/>\n</root>\n";
    std::string crlf;
    // Every '\n' becomes "\r\n", and every other character is copied unchanged.
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);

    XmlDocument unix;
    XmlDocument dos;
    ASSERT_TRUE(unix.loadString(lf.c_str()));
    ASSERT_TRUE(dos.loadString(crlf.c_str()));
    for (const XmlDocument* document : {&unix, &dos}) {
        EXPECT_STREQ(document->name, "root");
        EXPECT_EQ(attributeNames(*document), (std::vector<std::string>{"a", "b"}));
        ASSERT_EQ(document->children.size(), 2u);
        EXPECT_STREQ(document->children[0].name, "child");
        EXPECT_EQ(document->children[0].getInt("c", 0), 3);
        EXPECT_STREQ(document->children[1].name, "leaf");
    }
}

// A failing read keeps everything completed before the failure: the root with its attribute, b,
// and c with its comment. The unfinished "<d" adds no node, so c has one child.
TEST(XmlDocument, FailureKeepsTheNodesReadSoFar)
{
    XmlDocument document;
    const Loaded loaded = loadCapturing(document, "<a k='v'><b x='1'/><c><!--kept--><d");
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.output, "FAIL [125]: ");
    EXPECT_STREQ(document.name, "a");
    EXPECT_STREQ(document.getString("k", ""), "v");
    ASSERT_EQ(document.children.size(), 2u);
    EXPECT_EQ(document.children[0].getInt("x", 0), 1);
    ASSERT_EQ(document.children[1].children.size(), 1u);
    EXPECT_STREQ(document.children[1].children[0].name, "kept");
}

// The original is destroyed before any check, so every name and attribute read afterwards must
// come from the copy's own text and lists.
TEST(XmlDocument, CopyOwnsItsTextAndLists)
{
    const std::string source = "<a x='1'><b y='2'><c/></b><!--c--></a>";
    auto original = std::make_unique<XmlDocument>();
    ASSERT_TRUE(original->loadString(source.c_str()));
    XmlDocument copy(*original);
    XmlDocument assigned;
    assigned = *original;
    original.reset();

    for (const XmlDocument* document : {&copy, &assigned}) {
        // The root's name points into the copy's own text, at the character after its '<'.
        EXPECT_EQ(document->name, document->text() + 1);
        EXPECT_EQ(document->getInt("x", 0), 1);
        ASSERT_EQ(document->children.size(), 2u);
        EXPECT_EQ(document->children[0].getInt("y", 0), 2);
        EXPECT_STREQ(document->children[0].children[0].name, "c");
        // find gives the index of "<!--c", and adding 4 skips "<!--", so the comment's name must
        // start at the 'c' inside the copy's own text.
        EXPECT_EQ(document->children[1].name, document->text() + source.find("<!--c") + 4);
    }
}

// 100000 elements nested one in another, each with a comment before the next element. Reading,
// copying and freeing must all cope with that depth.
TEST(XmlDocument, DeepNestingReadsCopiesAndFrees)
{
    constexpr int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e d='" + std::to_string(i) + "'><!--c-->";
    for (int i = 0; i < depth; ++i) text += "</e>";

    auto document = std::make_unique<XmlDocument>();
    ASSERT_TRUE(document->loadString(text.c_str()));
    XmlDocument copy(*document);
    document.reset(); // the original's tree is freed; the copy must not depend on it

    const XmlNode* node = &copy;
    int levels = 1;
    // Every level above the innermost has two children, the comment and the next element. The walk
    // follows children[1] and counts levels until the innermost element, which has only its
    // comment; its d is depth - 1.
    while (node->children.size() == 2) {
        EXPECT_EQ(node->children[0].type, XmlNode::Comment);
        node = &node->children[1];
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(node->getInt("d", -1), depth - 1);

    const XmlNode subtree = copy.children[1]; // a view into the copy's storage
    const XmlDocument moved(std::move(copy)); // the storage changes hands without moving
    // After the move, the moved-from document is left with no children.
    EXPECT_TRUE(copy.children.empty());
    // The subtree still reads d = 1 and d = 2 after the move, so the storage it points into
    // survived the change of owner.
    EXPECT_EQ(subtree.getInt("d", -1), 1);
    EXPECT_EQ(subtree.children[1].getInt("d", -1), 2);
}

// 100000 siblings under one root, each with two children of its own.
TEST(XmlDocument, WideDocumentKeepsEverySibling)
{
    constexpr int count = 100000;
    std::string text = "<list>";
    for (int i = 0; i < count; ++i) text += "<item n='" + std::to_string(i) + "'><x/><y/></item>";
    text += "</list>";

    XmlDocument document;
    ASSERT_TRUE(document.loadString(text.c_str()));
    ASSERT_EQ(document.children.size(), static_cast<size_t>(count));
    // The step 9973 samples 11 items, at indices 0, 9973 and so on up to 99730; the last item is
    // checked after the loop.
    for (int i = 0; i < count; i += 9973) {
        const XmlNode& item = document.children[static_cast<size_t>(i)];
        EXPECT_EQ(item.getInt("n", -1), i);
        ASSERT_EQ(item.children.size(), 2u);
        EXPECT_STREQ(item.children[1].name, "y");
    }
    EXPECT_EQ(document.children.back().getInt("n", -1), count - 1);
}

using XmlFiles = testing_support::TempDirFixture;

// loadFile looks the name up in the locations added to the fixture. The hexadecimal attribute
// "0x40" reads as 64, and a name that no location holds gives false.
TEST_F(XmlFiles, LoadsTheFileThatTheResourceLocationsFind)
{
    fs::create_directories(root / "data");
    write(root / "data" / "level.xml", "<level size='0x40'/>");
    addLocation(ResourceLocation{(root / "data").string(), false, {}});

    XmlDocument document;
    ASSERT_TRUE(document.loadFile("level.xml"));
    EXPECT_STREQ(document.name, "level");
    EXPECT_EQ(document.getInt("size", 0), 64);
    EXPECT_FALSE(document.loadFile("missing.xml"));
}

// A full path that matches no location is opened as it stands, and the CRLF line ends of the file
// are read as blanks.
TEST_F(XmlFiles, FallsBackToTheNameItself)
{
    const fs::path path = root / "direct.xml";
    write(path, "<direct a='b'>\r\n</direct>\r\n");
    XmlDocument document;
    ASSERT_TRUE(document.loadFile(path.string().c_str()));
    EXPECT_STREQ(document.getString("a", ""), "b");
}

// The file's text ends at its first zero byte, so only "<a>" is read: the root never closes and
// the read fails, but the node a is kept.
TEST_F(XmlFiles, TextEndsAtItsFirstZeroByte)
{
    const fs::path path = root / "zero.xml";
    // The explicit length of 8 keeps the zero byte and "</a>", which a plain literal would cut off
    // at the zero.
    write(path, std::string("<a>\0</a>", 8));
    XmlDocument document;
    EXPECT_FALSE(document.loadFile(path.string().c_str()));
    EXPECT_STREQ(document.name, "a");
}

// The mods location comes first and holds a folder named level.xml. That folder is passed over,
// and the file in data is loaded instead.
TEST_F(XmlFiles, AFolderNamedLikeTheDocumentIsPassedOver)
{
    fs::create_directories(root / "mods" / "level.xml");
    fs::create_directories(root / "data");
    write(root / "data" / "level.xml", "<level size='3'/>");
    addLocation(ResourceLocation{(root / "mods").string(), false, {}});
    addLocation(ResourceLocation{(root / "data").string(), false, {}});

    XmlDocument document;
    ASSERT_TRUE(document.loadFile("level.xml"));
    EXPECT_EQ(document.getInt("size", 0), 3);

    // Opened by its own name, a folder is refused and the loaded document stays as it was.
    EXPECT_FALSE(document.loadFile((root / "mods" / "level.xml").string().c_str()));
    EXPECT_STREQ(document.name, "level");
}
