// Reading of the integers written in XML attribute values, decimal or "0x" hexadecimal.
#pragma once

#include <cstdint>

namespace base {

// Text beginning with "0x": the hexadecimal digits that follow, of which only the low 28 bits count,
// sign-extended from bit 27 (up to six digits this is the plain value). Otherwise the leading decimal
// integer (leading blanks and a sign allowed, 0 without digits), clamped to the 32-bit range.
int32_t parseInt(const char* text);

} // namespace base
