// The discovery socket on ENet's socket layer and clock, and the service that the program builds on it.
#include <enet/enet.h>

#include <cerrno>

#include "game/net/DatagramPort.h"
#include "game/net/DiscoveryService.h"
#include "game/net/LocalInterfaces.h"

namespace net {

namespace {

class EnetDatagramPort : public DatagramPort {
public:
    explicit EnetDatagramPort(ENetSocket socket) : socket_(socket) {}
    // The port owns the socket: destroying it closes the socket, and copying is deleted so it is
    // closed once.
    ~EnetDatagramPort() override { enet_socket_destroy(socket_); }
    EnetDatagramPort(const EnetDatagramPort&) = delete;
    EnetDatagramPort& operator=(const EnetDatagramPort&) = delete;

    void sendTo(const Endpoint& to, const uint8_t* bytes, size_t length) override
    {
        // ENet's address takes the network-order host and host-order port as Endpoint holds them.
        ENetAddress address{to.host, to.port};
        ENetBuffer buffer;
        buffer.data = const_cast<uint8_t*>(bytes);
        buffer.dataLength = length;
        // The send's result is dropped, as sendTo promises not to report failures.
        enet_socket_send(socket_, &address, &buffer, 1);
    }

    Received receive(uint8_t* bytes, size_t capacity) override
    {
        // One byte beyond the caller's buffer tells a datagram that just fits from one that is longer;
        // ENet itself refuses (without an errno) a datagram that overflows both.
        uint8_t overflow = 0;
        ENetBuffer buffers[2];
        buffers[0].data = bytes;
        buffers[0].dataLength = capacity;
        buffers[1].data = &overflow;
        buffers[1].dataLength = 1;
        ENetAddress from{};
        // Cleared first so a stale errno is not read as this receive's cause; a failure with errno
        // still 0 is ENet's own refusal and becomes EMSGSIZE.
        errno = 0;
        const int length = enet_socket_receive(socket_, &from, buffers, 2);
        Received result;
        // ENet returns 0 when nothing waits on the non-blocking socket; the default result is
        // Empty.
        if (length == 0) return result;
        if (length < 0) {
            // A refused or reset connection reports an earlier send that failed, and EAGAIN means
            // nothing waits; none of these is a receive error.
            if (errno == ECONNREFUSED || errno == ECONNRESET || errno == EAGAIN) return result;
            result.status = Received::Error;
            result.error = errno != 0 ? errno : EMSGSIZE;
            return result;
        }
        // A 513-byte datagram into a 512-byte buffer fills the overflow byte and returns 513: it
        // is consumed and reported as too long.
        if (static_cast<size_t>(length) > capacity) {
            result.status = Received::Error;
            result.error = EMSGSIZE;
            return result;
        }
        result.status = Received::Datagram;
        result.length = static_cast<size_t>(length);
        result.sender = Endpoint{from.host, from.port};
        return result;
    }

    int waitReadable(uint32_t milliseconds) override
    {
        enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
        // condition is both request and answer: ENet clears the receive bit when the wait times
        // out.
        if (enet_socket_wait(socket_, &condition, milliseconds) < 0) return -1;
        return (condition & ENET_SOCKET_WAIT_RECEIVE) ? 1 : 0;
    }

    uint32_t now() override { return enet_time_get(); }

private:
    ENetSocket socket_;
};

} // namespace

std::unique_ptr<DatagramPort> openEnetDatagramPort(const Endpoint* bindTo)
{
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return nullptr;
    if (bindTo) {
        const ENetAddress address{bindTo->host, bindTo->port};
        if (enet_socket_bind(socket, &address) < 0) {
            // The socket is closed on a failed bind, so nothing is left open when null is
            // returned.
            enet_socket_destroy(socket);
            return nullptr;
        }
    }
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    return std::make_unique<EnetDatagramPort>(socket);
}

std::unique_ptr<DiscoveryService> createDiscoveryService(const Endpoint* address, const DiscoveryProtocol& protocol)
{
    auto port = openEnetDatagramPort(address);
    if (!port) return nullptr;
    // Without an address the socket stays unbound and probes go to port 0.
    return std::make_unique<DiscoveryService>(std::move(port), address ? address->port : 0, protocol,
                                              listLocalInterfaces(DiscoveryService::InterfaceCapacity));
}

} // namespace net
