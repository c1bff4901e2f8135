// One bot's account of the numbered chat lines it received: which were lost, repeated or came out of order.
#pragma once

#include <cstdint>

#include "game/net/MessageTable.h"

// Who sent a bot's chat line: the sending process and the bot's index in it.
struct ChatSender {
    uint32_t process = 0;
    uint32_t bot = 0;
};

inline bool operator==(const ChatSender& a, const ChatSender& b)
{
    return a.process == b.process && a.bot == b.bot;
}
inline bool operator!=(const ChatSender& a, const ChatSender& b)
{
    return !(a == b);
}

// The text of a bot's chat line: "bot P.B #S". Returns its length (without the zero written after it).
uint32_t formatChatLine(char* out, uint32_t capacity, ChatSender sender, uint32_t sequence);
// Reads a chat text of exactly length bytes; false for any text that is not a bot's numbered line.
bool parseChatLine(const char* text, uint32_t length, ChatSender& sender, uint32_t& sequence);

class ChatLedger {
public:
    static constexpr uint32_t Window = 64; // numbers below the highest that are remembered one by one

    // A chat message from the player in slot. Texts that are not numbered bot lines are not counted.
    void received(uint32_t slot, const char* text, uint32_t length);
    // The player in slot left: its account is closed, and a newcomer in the slot starts a new one.
    void playerLeft(uint32_t slot);

    // Of the lines sender numbered first to last, how many lie outside what arrived from it: before the
    // first or after the highest number received, or all of them when nothing arrived. Holes between
    // those are already in lost().
    uint32_t missingAtEnds(ChatSender sender, uint32_t first, uint32_t last) const;

    // Numbers skipped between the lowest and highest received from each sender and never filled in.
    uint32_t lost() const;
    uint32_t duplicated() const { return duplicated_; }
    uint32_t reordered() const { return reordered_; }

private:
    struct Account {
        bool open = false;
        ChatSender sender;
        uint32_t first = 0;   // lowest number received
        uint32_t highest = 0; // highest number received
        uint32_t distinct = 0;
        uint64_t seen = 0;    // bit k: number highest - k arrived
    };
    static uint32_t holes(const Account& account);
    void close(Account& account);

    Account accounts_[net::SlotCount];
    uint32_t closedLost_ = 0;
    uint32_t duplicated_ = 0;
    uint32_t reordered_ = 0;
};
