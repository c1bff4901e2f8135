// A plain UDP socket for tests that speak raw datagrams, bound on the machine the thread is in when it is made.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class UdpSocket {
public:
    // Port 0 takes any free port; flags adds socket type flags such as SOCK_NONBLOCK.
    explicit UdpSocket(uint16_t port = 0, int flags = 0) : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | flags, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~UdpSocket()
    {
        if (fd_ >= 0) close(fd_);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool ok() const { return bound_; }
    int fd() const { return fd_; }
    uint16_t port() const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    // True when the whole datagram went out.
    bool sendTo(const std::string& ip, uint16_t port, const void* bytes, size_t length) const
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
        return sendto(fd_, bytes, length, 0, reinterpret_cast<sockaddr*>(&address), sizeof address) ==
               static_cast<ssize_t>(length);
    }
    bool sendTo(const std::string& ip, uint16_t port, const std::vector<uint8_t>& bytes) const
    {
        return sendTo(ip, port, bytes.data(), bytes.size());
    }
    // The next datagram within the time, or false.
    bool receive(std::vector<uint8_t>& bytes, int milliseconds) const
    {
        pollfd ready{fd_, POLLIN, 0};
        if (poll(&ready, 1, milliseconds) != 1) return false;
        uint8_t buffer[2048];
        const ssize_t length = recv(fd_, buffer, sizeof buffer, 0);
        if (length < 0) return false;
        bytes.assign(buffer, buffer + length);
        return true;
    }

private:
    int fd_;
    bool bound_ = false;
};

} // namespace testing_support
