// The attribute getters of XML nodes.
#include "base/XmlNode.h"

#include <cstdlib>
#include <cstring>

#include "base/ParseInt.h"

namespace base {

const char* XmlNode::attribute(const char* key) const
{
    for (const char* attributeName : attributes) {
        if (std::strcmp(attributeName, key) != 0) continue;
        // The value opens at the first quote after the name and was NUL-terminated at its closing quote.
        const char* value = attributeName + std::strlen(attributeName) + 1;
        while (*value != '\'' && *value != '"') ++value;
        return value + 1;
    }
    return nullptr;
}

bool XmlNode::hasAttribute(const char* key) const
{
    return attribute(key) != nullptr;
}

const char* XmlNode::getString(const char* key, const char* fallback) const
{
    const char* value = attribute(key);
    return value ? value : fallback;
}

int32_t XmlNode::getInt(const char* key, int32_t fallback) const
{
    const char* value = attribute(key);
    return value ? parseInt(value) : fallback;
}

float XmlNode::getFloat(const char* key, float fallback) const
{
    const char* value = attribute(key);
    return value ? std::strtof(value, nullptr) : fallback;
}

double XmlNode::getDouble(const char* key, double fallback) const
{
    const char* value = attribute(key);
    return value ? std::strtod(value, nullptr) : fallback;
}

} // namespace base
