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

// A player pressed a button: only the whole, exact text counts.
inline bool isPlayerMessage(const QString& text)
{
    return text == QStringLiteral("Игрок 1") || text == QStringLiteral("Игрок 2");
}

} // namespace HostProtocol
