// How the test LAN's link program impairs frames, read from netem's own option words.
#include "tests/support/LinkImpairment.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

// A plain decimal number followed by exactly the suffix; false for anything else.
bool numberWithSuffix(const std::string& word, const std::string& suffix, double& value)
{
    if (word.size() <= suffix.size() || word.compare(word.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string digits = word.substr(0, word.size() - suffix.size());
    // Only digits and dots reach strtod, so signs, exponents, spaces and words like "inf" are
    // rejected; "1.2.3" passes here but strtod stops at the second dot and the end check below
    // fails it.
    if (digits.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    value = std::strtod(digits.c_str(), &end);
    return end == digits.c_str() + digits.size() && std::isfinite(value);
}

bool percent(const std::string& word, double& value)
{
    // No sign can get through, so the range is 0 to 100.
    return numberWithSuffix(word, "%", value) && value <= 100.0;
}

// A time in milliseconds; the unit must be given, since netem's default (microseconds) surprises.
bool milliseconds(const std::string& word, double& value)
{
    static const struct {
        const char* suffix;
        double scale;
    } units[] = {{"ms", 1.0}, {"us", 0.001}, {"s", 1000.0}};
    for (const auto& unit : units) {
        if (numberWithSuffix(word, unit.suffix, value)) {
            // For example "250us" gives 250 x 0.001 = 0.25 ms.
            value *= unit.scale;
            // A suffix that matches but gives more than a minute fails outright, without trying
            // the other units.
            return value <= 60000.0;
        }
    }
    return false;
}

} // namespace

bool parseNetemWords(const std::string& words, LinkImpairment& impairment, std::string& error)
{
    std::istringstream stream(words);
    std::vector<std::string> word;
    for (std::string w; stream >> w;) word.push_back(w);

    // Filled separately so the caller's impairment is left untouched when parsing fails.
    LinkImpairment result;
    bool seenLoss = false, seenDelay = false, seenReorder = false;
    for (size_t i = 0; i < word.size();) {
        const std::string& option = word[i];
        const bool hasValue = i + 1 < word.size();
        // A repeated option or a bad value falls through to the error branch naming that option.
        if (option == "loss" && !seenLoss && hasValue && percent(word[i + 1], result.lossPercent)) {
            seenLoss = true;
            i += 2;
        } else if (option == "reorder" && !seenReorder && hasValue && percent(word[i + 1], result.reorderPercent)) {
            seenReorder = true;
            i += 2;
        } else if (option == "delay" && !seenDelay && hasValue && milliseconds(word[i + 1], result.delayMs)) {
            seenDelay = true;
            i += 2;
            // A jitter is taken only when the next word parses as a time: "delay 100ms 10ms loss
            // 5%" gives delayMs 100 and jitterMs 10, and "loss" is left for the next pass.
            if (i < word.size() && milliseconds(word[i], result.jitterMs)) ++i;
        } else {
            error = "unsupported netem option at \"" + option + "\" (supported: loss P%, delay D [J], reorder R%)";
            return false;
        }
    }
    if (word.empty()) {
        error = "no netem options";
        return false;
    }
    impairment = result;
    return true;
}

} // namespace testing_support
