#pragma once

#include <QString>

// The words the host device and this program exchange over the link.
namespace HostProtocol {

// Sent once the host has accepted the link: who is speaking, and that no
// handshake of the host's own game follows.
inline constexpr char Announce[] = "HOST";
inline constexpr char NoHandshake[] = "HSFALSE";

// The answer judged right ("OK" sound) or wrong ("NO" sound).
inline constexpr char Right[] = "RIGHT";
inline constexpr char Wrong[] = "WRONG";

// A player pressed a button ("Player 1", "Player 2"); UTF-8.
inline constexpr char PlayerOne[] = "Игрок 1";
inline constexpr char PlayerTwo[] = "Игрок 2";

// Only the whole, exact text of a player message counts.
inline bool isPlayerMessage(const QString& text)
{
    return text == QString::fromUtf8(PlayerOne) || text == QString::fromUtf8(PlayerTwo);
}

} // namespace HostProtocol
