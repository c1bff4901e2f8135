// Reads little-endian values from a peer's bytes, checking the remaining length before every read.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace net {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "wire values are little-endian and read as they lie");
static_assert(std::numeric_limits<float>::is_iec559, "wire floats are IEEE 754 single precision");

// A read past the end fails, leaves the value untouched and keeps failing: a caller may read a whole
// record and test ok() once instead of after every field.
class ByteReader {
public:
    ByteReader(const uint8_t* data, uint32_t length) : data_(data), remaining_(length) {}

    bool readU8(uint8_t& value) { return take(&value, sizeof value); }
    bool readU32(uint32_t& value) { return take(&value, sizeof value); }
    bool readI32(int32_t& value) { return take(&value, sizeof value); }
    bool readFloat(float& value) { return take(&value, sizeof value); }
    bool skip(uint32_t count) { return take(nullptr, count); }
    // A whole wire record, copied as its bytes lie.
    template <class Record>
    bool readRecord(Record& record)
    {
        static_assert(std::is_trivially_copyable<Record>::value, "records are copied as raw bytes");
        return take(&record, sizeof record);
    }

    uint32_t remaining() const { return remaining_; }
    bool ok() const { return ok_; }

private:
    bool take(void* out, uint32_t count)
    {
        if (!ok_ || count > remaining_) {
            ok_ = false;
            return false;
        }
        if (out) std::memcpy(out, data_, count);
        data_ += count;
        remaining_ -= count;
        return true;
    }

    const uint8_t* data_;
    uint32_t remaining_;
    bool ok_ = true;
};

} // namespace net
