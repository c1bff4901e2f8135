// Reading a generated ~10 MB document of typical elements and attributes, beside pugixml's in-place parse
// of the same text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <malloc.h>
#include <pugixml.hpp>

#include "base/XmlDocument.h"

namespace {

// Zones are added until the text reaches 10,000,000 bytes, so the final size slightly exceeds
// this.
constexpr size_t TargetSize = 10 * 1000 * 1000;

class Generator {
public:
    std::string document()
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- generated scene -->\n"
                           "<world name=\"bench\" version=\"2\">\n";
        // The size is checked before each zone, and each zone holds 50 entities, so the overshoot
        // is at most one zone.
        for (int zone = 0; text.size() < TargetSize; ++zone) {
            text += "  <zone id=\"" + std::to_string(zone) + "\" name=\"zone" + std::to_string(zone) +
                    "\" bounds=\"0 0 1024 768\">\n";
            for (int entity = 0; entity < 50; ++entity) appendEntity(text, zone * 50 + entity);
            text += "  </zone>\n";
        }
        text += "</world>\n";
        return text;
    }

private:
    void appendEntity(std::string& text, int id)
    {
        static const char* const types[] = {"turret", "crate", "light", "spawn", "door"};
        // next() % 5 picks one of the five types, which also names the mesh file and texture.
        const std::string type = types[next() % 5];
        text += "    <entity id=\"" + std::to_string(id) + "\" type=\"" + type + "\" x=\"" + decimal() +
                "\" y=\"" + decimal() + "\" angle=\"" + decimal() + "\" colour=\"" + hex() + "\">\n";
        // Single-quoted attributes give the parser both quoting styles.
        text += "      <mesh file='models/" + type + std::to_string(next() % 10) + ".x' scale='" + decimal() + "'/>\n";
        text += "      <material diffuse=\"" + decimal() + " " + decimal() + " " + decimal() +
                " 1\" shininess=\"" + std::to_string(next() % 128) + "\" texture=\"textures/" + type + ".png\"/>\n";
        // Roughly one entity in three gets a comment.
        if (next() % 3 == 0) text += "      <!-- " + type + " placed by hand -->\n";
        text += "      <spawn delay=\"" + std::to_string(next() % 30) + "\" count=\"" + std::to_string(next() % 8) +
                "\" radius=\"" + decimal() + "\"/>\n";
        text += "    </entity>\n";
    }

    uint32_t next()
    {
        // Uses the same wrapping 32-bit generator and seed as the model generator, so the document
        // is the same on every run.
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    std::string decimal()
    {
        char buffer[32];
        // Values span −1,000.000 to 999.990, printed to three places.
        std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(next() % 200000) / 100.0 - 1000.0);
        return buffer;
    }
    std::string hex()
    {
        char buffer[16];
        // The low 24 bits are printed as six hex digits.
        std::snprintf(buffer, sizeof buffer, "0x%06x", next() & 0xffffffu);
        return buffer;
    }

    uint32_t state_ = 12345u;
};

const std::string& documentText()
{
    // Generated once, on the first call, outside any timed loop.
    static const std::string text = Generator().document();
    return text;
}

size_t countElements(const base::XmlNode& root)
{
    size_t count = 0;
    // An explicit stack walks the tree depth first, so deep documents cannot overflow the call
    // stack. The root itself is counted if it is an element.
    std::vector<const base::XmlNode*> work{&root};
    while (!work.empty()) {
        const base::XmlNode* node = work.back();
        work.pop_back();
        count += node->type == base::XmlNode::Element;
        for (const base::XmlNode& child : node->children) work.push_back(&child);
    }
    return count;
}

size_t countElements(const pugi::xml_node& root)
{
    size_t count = 0;
    // Starting at the document element counts the root world element as well.
    std::vector<pugi::xml_node> work{root};
    while (!work.empty()) {
        const pugi::xml_node node = work.back();
        work.pop_back();
        count += node.type() == pugi::node_element;
        for (pugi::xml_node child : node.children()) work.push_back(child);
    }
    return count;
}

// Freed memory stays with the process, so every round parses into memory that is already mapped. On a
// virtual machine a page fault can cost more than the parsing, and whether glibc hands freed pages back
// depends on what was allocated before, which made either parser's figure swing by up to eight times.
void keepFreedMemory()
{
    // Below 32 MiB, blocks come from the heap, so the roughly 10 MB buffers are reused from round
    // to round. A 1 GiB trim threshold keeps freed pages mapped.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

void reportThroughput(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(bytes) / 1e6,
                                              benchmark::Counter::kIsRate);
}

// loadString copies the text into the document and reads it; the document is freed each round.
void ArvexLoadString(benchmark::State& state)
{
    keepFreedMemory();
    const std::string& text = documentText();
    // Elements are counted on the first round only, with timing paused, so the count adds nothing
    // to the figure.
    size_t elements = 0;
    for (auto _ : state) {
        base::XmlDocument document;
        // loadString reads the text through c_str, up to its terminating NUL.
        if (!document.loadString(text.c_str())) state.SkipWithError("the document did not read");
        state.PauseTiming();
        // The count is taken while the document is still alive, before it is freed at the end of
        // the round.
        if (elements == 0) elements = countElements(document);
        state.ResumeTiming();
        benchmark::DoNotOptimize(document.children.begin());
    }
    state.counters["elements"] = static_cast<double>(elements);
    reportThroughput(state, text.size());
}

// The same work for pugixml: copy the text into a buffer, then parse it in place.
void PugixmlInPlace(benchmark::State& state)
{
    keepFreedMemory();
    const std::string& text = documentText();
    // Sized exactly to the text with no terminator, since load_buffer_inplace is given the length.
    std::vector<char> buffer(text.size());
    size_t elements = 0;
    for (auto _ : state) {
        // In-place parsing writes into the buffer, so fresh text is copied in each round. The copy
        // is timed, just as loadString's copy is.
        std::memcpy(buffer.data(), text.data(), text.size());
        pugi::xml_document document;
        if (!document.load_buffer_inplace(buffer.data(), buffer.size())) state.SkipWithError("pugixml failed");
        state.PauseTiming();
        if (elements == 0) elements = countElements(document.document_element());
        state.ResumeTiming();
        benchmark::DoNotOptimize(document.first_child().internal_object());
    }
    state.counters["elements"] = static_cast<double>(elements);
    reportThroughput(state, text.size());
}

} // namespace

BENCHMARK(ArvexLoadString)->Unit(benchmark::kMillisecond);
BENCHMARK(PugixmlInPlace)->Unit(benchmark::kMillisecond);
