// One bot's account of the numbered chat lines it received: which were lost, repeated or came out of order.
#include "tools/bot/ChatLedger.h"

#include <cstdio>

namespace {

// Reads the decimal digits at `at`; false when there are none or the value passes 32 bits.
bool readNumber(const char* text, uint32_t length, uint32_t& at, uint32_t& value)
{
    // The value is built in 64 bits, so passing 32 bits is caught before it is cut. at stops on
    // the first non-digit, where the next expect goes on reading.
    const uint32_t start = at;
    uint64_t number = 0;
    while (at < length && text[at] >= '0' && text[at] <= '9') {
        number = number * 10 + static_cast<uint32_t>(text[at] - '0');
        if (number > UINT32_MAX) return false;
        ++at;
    }
    value = static_cast<uint32_t>(number);
    return at > start;
}

bool expect(const char* text, uint32_t length, uint32_t& at, const char* literal)
{
    // at moves forward even on a partial match, but every caller gives up as soon as this returns
    // false.
    for (; *literal; ++literal, ++at) {
        if (at >= length || text[at] != *literal) return false;
    }
    return true;
}

} // namespace

uint32_t formatChatLine(char* out, uint32_t capacity, ChatSender sender, uint32_t sequence)
{
    if (capacity == 0) return 0;
    const int written = std::snprintf(out, capacity, "bot %u.%u #%u", sender.process, sender.bot, sequence);
    if (written < 0) return 0;
    // snprintf returns the length it would have written. When the text is cut, only capacity - 1
    // bytes were stored. Example: capacity 8 with "bot 1.2 #15" (11 bytes) returns 7.
    return static_cast<uint32_t>(written) < capacity ? static_cast<uint32_t>(written) : capacity - 1;
}

bool parseChatLine(const char* text, uint32_t length, ChatSender& sender, uint32_t& sequence)
{
    uint32_t at = 0;
    ChatSender read;
    uint32_t number = 0;
    if (!expect(text, length, at, "bot ") || !readNumber(text, length, at, read.process) ||
        !expect(text, length, at, ".") || !readNumber(text, length, at, read.bot) ||
        !expect(text, length, at, " #") || !readNumber(text, length, at, number) || at != length) {
        return false;
    }
    sender = read;
    sequence = number;
    return true;
}

uint32_t ChatLedger::holes(const Account& account)
{
    // The span is taken in 64 bits so that first 0 and highest UINT32_MAX cannot overflow.
    // Example: first 5, highest 9, distinct 4 gives 1 hole.
    const uint64_t span = uint64_t(account.highest) - account.first + 1;
    // A repeat older than the window is taken for a late first arrival, so distinct may pass the span.
    return span > account.distinct ? static_cast<uint32_t>(span - account.distinct) : 0;
}

void ChatLedger::close(Account& account)
{
    // The holes of a closed account move into closedLost_, so lost() still counts them after the
    // slot is reused.
    if (account.open) closedLost_ += holes(account);
    account = Account{};
}

void ChatLedger::received(uint32_t slot, const char* text, uint32_t length)
{
    ChatSender sender;
    uint32_t sequence = 0;
    if (slot >= net::SlotCount || !parseChatLine(text, length, sender, sequence)) return;
    Account& account = accounts_[slot];
    // A different sender showing up in the slot closes the old account even without playerLeft.
    if (!account.open || account.sender != sender) {
        close(account);
        account.open = true;
        account.sender = sender;
        account.first = account.highest = sequence;
        account.distinct = 1;
        account.seen = 1;
        return;
    }
    if (sequence > account.highest) {
        const uint32_t step = sequence - account.highest;
        // Shifts the window up by step. A step of 64 or more would be an invalid shift and leaves
        // no old bit in range anyway. Example: highest 10 with seen 0b1, then 12 arrives: seen
        // becomes 0b100 | 1 = 0b101.
        account.seen = step >= Window ? 0 : account.seen << step;
        account.seen |= 1;
        account.highest = sequence;
        ++account.distinct;
        return;
    }
    // Here sequence <= highest. Repeating the highest gives below 0, whose bit is always set, so
    // it counts as a duplicate.
    const uint32_t below = account.highest - sequence;
    // A number older than the window cannot be told from a repeat. It counts as a late arrival,
    // which is why holes() guards distinct passing the span.
    if (below < Window) {
        const uint64_t bit = uint64_t(1) << below;
        if (account.seen & bit) {
            ++duplicated_;
            return;
        }
        account.seen |= bit;
    }
    ++reordered_;
    ++account.distinct;
    // A late line below first widens the span, so holes() counts from the new lowest.
    if (sequence < account.first) account.first = sequence;
}

void ChatLedger::playerLeft(uint32_t slot)
{
    if (slot < net::SlotCount) close(accounts_[slot]);
}

uint32_t ChatLedger::missingAtEnds(ChatSender sender, uint32_t first, uint32_t last) const
{
    if (last < first) return 0;
    for (const Account& account : accounts_) {
        if (!account.open || account.sender != sender) continue;
        uint32_t missing = 0;
        if (account.first > first) missing += account.first - first;
        if (last > account.highest) missing += last - account.highest;
        return missing;
    }
    // With no open account from this sender, every line in the range is missing.
    return last - first + 1;
}

uint32_t ChatLedger::lost() const
{
    uint32_t total = closedLost_;
    for (const Account& account : accounts_) {
        if (account.open) total += holes(account);
    }
    return total;
}
